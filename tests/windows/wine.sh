#!/usr/bin/env bash
# Runs one cross-built test program under Wine, in the tests' private prefix
# (SM_WINEPREFIX), with the Windows Qt's DLLs on its path (SM_WINEPATH).
#   wine.sh --prepara    makes the prefix (crash dialog off)
#   wine.sh --ferma      stops the prefix's wineserver
#   wine.sh PROGRAM.exe [ARGS]
# A program's result is told by QtTest's own totals, never by Wine's exit
# code: Wine may exit 0 for a program that never ran.
set -uo pipefail
export WINEPREFIX="${SM_WINEPREFIX:?}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
# MinGW's runtime DLLs beside Qt's.
runtime="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")"
export WINEPATH="$(winepath -w "${SM_WINEPATH:?}" 2>/dev/null);$(winepath -w "$runtime" 2>/dev/null);$(winepath -w /usr/x86_64-w64-mingw32/lib 2>/dev/null)"
unset DISPLAY

case "${1:-}" in
--prepara)
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  wineserver -w
  [ -f "$WINEPREFIX/system.reg" ] || { echo "Wine prefix not made: $WINEPREFIX"; exit 1; }
  exit 0
  ;;
--ferma)
  wineserver -k 2>/dev/null
  exit 0
  ;;
esac

esito="$(mktemp)"
trap 'rm -f "$esito"' EXIT
programma="$1"
shift
case "$programma" in *.exe) ;; *) programma="$programma.exe" ;; esac
wine "$programma" -o "$(winepath -w "$esito")",txt "$@" </dev/null
cat "$esito"
totali="$(grep -a '^Totals: ' "$esito" | tr -d '\r')"
if [ -z "$totali" ]; then
  echo "No totals from $programma: it did not run to the end under Wine"
  exit 1
fi
echo "$totali" | grep -Eq '^Totals: [0-9]+ passed, 0 failed' || exit 1
