#!/usr/bin/env bash
# Installs what the Windows cross build and its tests under Wine need on
# Debian bookworm. Only missing packages are installed; run as root or with
# sudo available.
set -euo pipefail

# MinGW-w64 compilers and windres, its zlib (wx links it as a system
# library), Debian's GoogleTest source, and what apt-get source and the wx
# build need. Wine runs the tests; Xvfb, xauth and xdotool drive the GUI
# ones, and xprop (x11-utils) reads the windows' icons. Under Wine, text
# falls back on DejaVu Sans, which wine-prefix.sh links to WenQuanYi Zen Hei
# for CJK.
packages=(g++-mingw-w64-x86-64 mingw-w64-tools libz-mingw-w64-dev
          cmake make dpkg-dev xz-utils googletest
          wine wine64 xvfb xauth xdotool x11-utils fonts-dejavu-core fonts-wqy-zenhei zip)
# Wine's X11 driver loads these at run time, but wine only recommends them.
packages+=(libxrender1 libxi6 libxrandr2 libxcursor1 libxinerama1 libxcomposite1 libxfixes3)
# The icon of kivora.exe, drawn from the SVG at build time; the black-box
# run's screenshots.
packages+=(librsvg2-bin icoutils imagemagick python3)
# The installer: wixl makes the MSI; msitools' msiinfo reads it back in
# the installer's test.
packages+=(wixl msitools)

# wine's other recommends (GStreamer, Mesa, CUPS, wine32, ...) are not
# needed to run the tests.
"$(dirname "$0")/install-packages.sh" "${packages[@]}"
