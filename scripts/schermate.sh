#!/usr/bin/env bash
# Builds (in build/ unless a folder is given) and writes the screens of every
# window of the system as PNGs into <build>/schermate/, headless.
set -euo pipefail
cd "$(dirname "$0")/.."
cartella="${1:-build}"
if [ ! -f "$cartella/CMakeCache.txt" ]; then
  cmake -S . -B "$cartella" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$cartella" -j"$(nproc)"
(cd "$cartella" && QT_QPA_PLATFORM=offscreen ctest -R schermate --output-on-failure)
echo "Screens: $(cd "$cartella/schermate" && pwd)"
ls "$cartella/schermate"
