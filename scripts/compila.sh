#!/usr/bin/env bash
# Configures and builds into build/; the program folder is build/Smistaturni/.
# Then the Windows build and its installer into build-windows/ (its tests run
# under Wine from build/'s tests), when the Qt for Windows is at hand.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
if [ -n "${SM_QT_WINDOWS:-}" ] || [ -f "$(dirname "$PWD")/shared/windows/qt-6.4.2-mingw-w64-x86_64.tar.xz" ]; then
  SM_STRUMENTI="$PWD/build/programma" ./scripts/windows.sh
fi
