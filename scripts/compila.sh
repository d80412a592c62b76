#!/usr/bin/env bash
# Configures and builds into build/; the program folder is build/Smistaturni/.
# Then the Windows build and its installer into build-windows/ (its tests run
# under Wine from build/'s tests), when the Qt for Windows is at hand.
# SM_WERROR=ON (or CI set) turns warnings in the program's own code into errors.
set -euo pipefail
cd "$(dirname "$0")/.."
# In CI (CI set, as .ci/run does) a warning in the program's own code stops the build.
if [ -n "${CI:-}" ]; then
  export SM_WERROR=ON
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DSMISTATURNI_WERROR="${SM_WERROR:-OFF}" >/dev/null
cmake --build build -j"$(nproc)"
if [ -n "${SM_QT_WINDOWS:-}" ] || [ -f "$(dirname "$PWD")/shared/windows/qt-6.4.2-mingw-w64-x86_64.tar.xz" ]; then
  SM_STRUMENTI="$PWD/build/programma" ./scripts/windows.sh
fi
