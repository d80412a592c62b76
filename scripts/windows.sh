#!/usr/bin/env bash
# Builds the program for Windows x86-64 and its installer, on Debian 12:
#   ./scripts/windows.sh
# Installs what it needs (as root, or through sudo), unpacks the ready Qt for
# Windows (SM_QT_WINDOWS, by default ../shared/windows/ beside the checkout)
# into build-windows/qt/, builds creastore and creaguida for this machine
# (they run at build time) unless SM_STRUMENTI names a folder holding them,
# cross-builds the program and its Wine tests into build-windows/win/, makes
# the installer and prints its path as the last line.
set -euo pipefail
cd "$(dirname "$0")/.."
radice="$PWD"

./scripts/prepara.sh

qt_archivio="${SM_QT_WINDOWS:-$(dirname "$radice")/shared/windows/qt-6.4.2-mingw-w64-x86_64.tar.xz}"
qt="$radice/build-windows/qt/qt-6.4.2-mingw-w64-x86_64"
if [ ! -f "$qt/.spacchettato" ]; then
  if [ ! -f "$qt_archivio" ]; then
    echo "Qt for Windows not found: $qt_archivio (set SM_QT_WINDOWS)" >&2
    exit 1
  fi
  rm -rf "$radice/build-windows/qt"
  mkdir -p "$radice/build-windows/qt"
  tar xJf "$qt_archivio" -C "$radice/build-windows/qt"
  touch "$qt/.spacchettato"
fi

strumenti="${SM_STRUMENTI:-}"
if [ -z "$strumenti" ]; then
  cmake -S . -B build-windows/host -DCMAKE_BUILD_TYPE=Release -DSMISTATURNI_BENCHMARK=OFF >/dev/null
  cmake --build build-windows/host -j"$(nproc)" --target creastore creaguida >/dev/null
  strumenti="$radice/build-windows/host/programma"
fi
strumenti="$(cd "$strumenti" && pwd)"

cmake -G Ninja -S . -B build-windows/win -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$qt/mingw-w64-x86_64.cmake" -DQT_HOST_PATH=/usr \
  -DSMISTATURNI_STRUMENTI="$strumenti" -DSMISTATURNI_WERROR="${SM_WERROR:-OFF}" >/dev/null
cmake --build build-windows/win -j"$(nproc)"
(cd build-windows/win && cpack >/dev/null)
ls "$radice"/build-windows/win/Smistaturni-*-win64.exe
