#!/usr/bin/env bash
# The Windows installer as a practice uses it, under Wine on a private X
# server: installed silently into a fresh prefix, the program starts and
# shows the login, the initial password opens the start menu; an update
# while the program runs changes nothing; the uninstaller removes what it
# installed and leaves the practice's files. In the installed folder a probe
# built the same way finds the toolkit's Italian texts, and the guide, web
# site and mail links reach the Windows shell with the right targets.
#   installatore.sh INSTALLER.exe PROBE.exe
# Every server started here (Xvfb, openbox, the prefix's wineserver) is
# stopped by its own pid or prefix, also on failure. Results are read from
# the folder and the screen, never from Wine's exit codes.
set -uo pipefail
installatore="$(realpath "${1:?installer}")"
sonda="$(realpath "${2:?probe}")"
lavoro="$(mktemp -d)"
export WINEPREFIX="$lavoro/prefisso"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
xvfb=""
openbox=""
ferma() {
  wineserver -k 2>/dev/null
  [ -n "$openbox" ] && kill "$openbox" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$lavoro"
}
trap ferma EXIT
fallito=0
controlla() { # description, then the check
  local cosa="$1"
  shift
  if "$@"; then echo "PASS   : $cosa"; else echo "FAIL!  : $cosa"; fallito=1; fi
}
attendi() { # seconds, then the check
  local fino=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -ge $fino ] && return 1
    sleep 0.3
  done
}

exec 3>"$lavoro/schermo"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
attendi 10 test -s "$lavoro/schermo" || { echo "FAIL!  : Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -1 "$lavoro/schermo")"
openbox --sm-disable >/dev/null 2>&1 &
openbox=$!
attendi 10 xdotool get_num_desktops >/dev/null 2>&1

wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
wineserver -w
cartella="$WINEPREFIX/drive_c/Studio"

# Installed silently where /D= says.
wine "$installatore" /S '/D=C:\Studio' >/dev/null 2>&1
wineserver -w
for file in Smistaturni.exe Qt6Core.dll Qt6Widgets.dll libstdc++-6.dll qt.conf plugins/platforms/qwindows.dll \
  plugins/styles/qwindowsvistastyle.dll translations/qtbase_it.qm Avviso.mp3 Guida.pdf unins000.dll Uninstall.exe; do
  controlla "installed: $file" test -s "$cartella/$file"
done
controlla "Start-menu shortcut" test -n "$(find "$WINEPREFIX/drive_c" -path '*Start Menu*' -name Smistaturni.lnk)"
controlla "desktop shortcut" test -n "$(find "$WINEPREFIX/drive_c" -path '*Desktop*' -name Smistaturni.lnk)"
controlla "stripped DLLs" test -z "$(x86_64-w64-mingw32-objdump -h "$cartella/Qt6Core.dll" | grep debug)"
store="$(md5sum <"$cartella/unins000.dll")"

# The toolkit's texts are Italian through the installed translations/; the
# shell's "open" goes, in this prefix, to the probe itself standing in for
# the PDF reader, the browser and the mail program.
cp "$sonda" "$cartella/sonda.exe"
mkdir "$cartella/aperture"
apri='"C:\Studio\sonda.exe" --registra "%1"'
wine reg add 'HKCR\.pdf' /ve /d SmistaturniProva.pdf /f >/dev/null 2>&1
for chiave in 'SmistaturniProva.pdf' https http mailto; do
  wine reg add "HKCR\\$chiave\\shell\\open\\command" /ve /d "$apri" /f >/dev/null 2>&1
done
(cd "$cartella" && wine 'C:\Studio\sonda.exe' 'C:\Studio\sonda.txt' >/dev/null 2>&1)
testi="$(tr -d '\r' <"$cartella/sonda.txt" 2>/dev/null)"
for atteso in 'Yes=Sì' 'No=No' 'Cancel=Annulla' 'Close=Chiudi' 'Traduzioni=C:/Studio/translations'; do
  controlla "toolkit text $atteso" grep -qxiF "$atteso" <<<"$testi"
done
tre() { [ "$(find "$cartella/aperture" -name '*.txt' | wc -l)" = 3 ]; }
controlla "one opening per link" attendi 20 tre
aperture="$(cat "$cartella"/aperture/*.txt 2>/dev/null | tr -d '\r')"
echo "$aperture"
controlla "guide opened by the shell" grep -qxiF 'C:\Studio\Guida.pdf' <<<"$aperture"
controlla "web site opened by the shell" grep -qxF 'https://www.smistaturni.it' <<<"$aperture"
controlla "mail opened by the shell" \
  grep -qxF 'mailto:assistenza@smistaturni.it?subject=Software%20Smistaturni%20Pro%203.0&body=Salve,%20desidererei%20avere%20le%20seguenti%20informazioni%20sul%20software%20in%20oggetto:' <<<"$aperture"
wineserver -w
rm -rf "$cartella/sonda.exe" "$cartella/sonda.txt" "$cartella/aperture"

# The program starts and shows the login; the initial password opens the start menu.
(cd "$cartella" && wine 'C:\Studio\Smistaturni.exe' >/dev/null 2>&1 &)
trovata() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
controlla "login shown" attendi 60 trovata '^ Smistaturni Pro 3.0 - Autenticazione$'
finestra="$(xdotool search --onlyvisible --name '^ Smistaturni Pro 3.0 - Autenticazione$' | head -1)"
xdotool windowactivate --sync "$finestra" >/dev/null 2>&1 || xdotool windowfocus --sync "$finestra" >/dev/null 2>&1
sleep 0.5
xdotool type --delay 60 SMISTATURNI
xdotool key Return
controlla "start menu opened by the password" attendi 30 trovata '^ Smistaturni Pro 3.0$'
[ -n "${SM_SCHERMATA:-}" ] && import -window root "$SM_SCHERMATA" 2>/dev/null

# The practice's files, as a running installation has them.
printf '[Sportelli]\r\nNumero=2\r\n' >"$cartella/Smistaturni.ini"
printf 'archivio' >"$cartella/2026.A"
printf 'logo' >"$cartella/Logo.jpg"

# An update while the program runs writes nothing.
cp "$cartella/Qt6Core.dll" "$lavoro/Qt6Core.prima"
printf 'segno' >>"$cartella/Qt6Core.dll"
wine "$installatore" /S '/D=C:\Studio' >/dev/null 2>&1
controlla "update refused while the program runs" grep -q segno "$cartella/Qt6Core.dll"
wineserver -k
wineserver -w

# Updated once nothing runs: the files are the installer's again, the store stays.
wine "$installatore" /S '/D=C:\Studio' >/dev/null 2>&1
wineserver -w
controlla "update once the program is closed" cmp -s "$cartella/Qt6Core.dll" "$lavoro/Qt6Core.prima"
controlla "password store kept by the update" test "$(md5sum <"$cartella/unins000.dll")" = "$store"

# The uninstaller removes what it installed and leaves the practice's files.
wine 'C:\Studio\Uninstall.exe' /S >/dev/null 2>&1
attendi 30 test ! -e "$cartella/Smistaturni.exe"
wineserver -w
for file in Smistaturni.exe Qt6Core.dll plugins/platforms/qwindows.dll Avviso.mp3 Guida.pdf Uninstall.exe; do
  controlla "uninstalled: $file" test ! -e "$cartella/$file"
done
for file in Smistaturni.ini 2026.A Logo.jpg unins000.dll; do
  controlla "left by the uninstaller: $file" test -s "$cartella/$file"
done
controlla "desktop shortcut removed" test -z "$(find "$WINEPREFIX/drive_c" -path '*Desktop*' -name Smistaturni.lnk)"
exit $fallito
