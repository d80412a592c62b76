#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, run and test the program.
# GStreamer: MP3 decoding and the PulseAudio sink come with -good, the ALSA sink
# (machines without a sound server) with gstreamer1.0-alsa. xdg-utils: the shell
# "open" of the guide, the web site and the mail address. poppler-utils: the
# tests read the printed PDFs. cups, cups-client, printer-driver-cups-pdf: the
# printing tests run their own scheduler with PDF printer queues.
# pulseaudio, pulseaudio-utils: the sound tests start a private sound server
# with a null sink and record it (parec). The end-to-end test on real X
# servers: xvfb and openbox (screens with a window manager), xdotool (mouse
# and keyboard), imagemagick (screenshots), dbus, at-spi2-core and
# python3-pyatspi (controls found by their text). qt6-translations-l10n: the
# toolkit's dialogs and standard buttons in Italian.
# qt6-speech-*, speech-dispatcher, espeak-ng: the display says the calls aloud
# (Qt's text-to-speech headers need qt6-declarative-dev); the espeak-ng program
# renders the phrases the voice test compares its recording with. samba, smbnetfs,
# fuse3, smbclient: the tests on a real network share (a private Samba server
# mounted by two SMB clients). gvfs, gvfs-backends, gvfs-fuse, libglib2.0-bin:
# the same share opened as a GNOME desktop opens it (gvfsd, its SMB backend
# and FUSE bridge, "gio mount"), one D-Bus session per desktop. lintian: the
# Debian package is checked as it is built. qt6-charts-dev: the charts of the
# statistics window. libreoffice-calc-nogui: the statistics' CSV is opened by
# a real spreadsheet in the tests. qt6-base-dev brings QtNetwork for smistaturni-web;
# libqrencode-dev: the QR code on the tickets; chromium, chromium-driver,
# python3-selenium: the web pages tested in a real headless browser;
# zbar-tools: the printed QR code read back. vde2: a share behind a delaying
# link (virtual switches and wirefilter) for the tests and benchmarks of a far server.
# g++-mingw-w64-x86-64-posix, binutils-mingw-w64-x86-64,
# ninja-build, nsis: the Windows build and its installer (scripts/windows.sh);
# wine, wine64: its tests.
set -euo pipefail
pacchetti=(
  build-essential cmake
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev libqt6svg6 qt6-charts-dev
  gstreamer1.0-plugins-good gstreamer1.0-plugins-base gstreamer1.0-alsa
  fonts-liberation2 fonts-dejavu-core
  poppler-utils xdg-utils
  cups cups-client printer-driver-cups-pdf
  pulseaudio pulseaudio-utils
  xvfb openbox xdotool imagemagick dbus at-spi2-core python3-pyatspi
  qt6-translations-l10n
  qt6-speech-dev qt6-speech-speechd-plugin qt6-declarative-dev
  speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
  samba smbnetfs fuse3 smbclient vde2
  gvfs gvfs-backends gvfs-fuse libglib2.0-bin
  lintian
  libreoffice-calc-nogui
  libqrencode-dev chromium chromium-driver python3-selenium zbar-tools
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 ninja-build nsis wine wine64
)
mancanti=()
for p in "${pacchetti[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || mancanti+=("$p")
done
if [ ${#mancanti[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  # Through env: sudo would drop an exported variable.
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${mancanti[@]}"
fi
