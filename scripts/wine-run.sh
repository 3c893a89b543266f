#!/usr/bin/env bash
# Runs a Windows program under Wine in kivora's own prefix (made on first
# use by wine-prefix.sh) and exits with the program's exit status. The
# toolchain file names it as CTest's emulator. GUI programs need a display:
# run under xvfb-run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
WINEPREFIX=$("$root/scripts/wine-prefix.sh" | tail -1)
# -all also silences the wine32 hint Debian's wine prints on every start
# (WINEDEBUG=err+all tells why a program will not start: a missing DLL
# otherwise shows only as exit status 53). Empty overrides skip the Mono
# and Gecko install prompts. Without winemenubuilder, a Start-menu shortcut
# that a test installs does not become a menu entry of this machine.
export WINEPREFIX WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine's session processes (wineserver, services, explorer) inherit the
# first program's stdout and stderr and stay 3 s after it ends; CTest waits
# for those pipes to close, so every test would take 3 s more. A first
# program on /dev/null starts the session, and the real one joins it.
wine cmd.exe /c exit 0 </dev/null >/dev/null 2>&1 || true
exec wine "$@"
