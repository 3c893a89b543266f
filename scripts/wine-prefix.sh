#!/usr/bin/env bash
# Makes kivora's Wine prefix (~/.cache/kivora/wine, or $KIVORA_WINEPREFIX)
# if it is missing and sets the font key that Chinese and Japanese text
# needs. The last line on stdout is the prefix; once it is set up, only that.
# Needs no display: wineboot runs headless.
set -euo pipefail
cache=${XDG_CACHE_HOME:-$HOME/.cache}/kivora
prefix=${KIVORA_WINEPREFIX:-$cache/wine}
stamp=$prefix/.kivora-fonts
# Raise when the keys below change: existing prefixes then get them too.
keys_version=1

ready() { [ -e "$prefix/system.reg" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$keys_version" ]; }
if ready; then
    echo "$prefix"
    exit 0
fi

mkdir -p "$(dirname "$prefix")"
# CTest may start several tests at once; one of them sets the prefix up.
exec 9>"$prefix.lock"
flock 9
if ready; then
    echo "$prefix"
    exit 0
fi

export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
log() { echo "wine-prefix: $*" >&2; }
if [ ! -e "$prefix/system.reg" ]; then
    log "creating $prefix"
    rm -rf "$prefix"
    wineboot -i >&2
    # The registry reaches the disk only when wineserver ends.
    wineserver -w
fi

log "writing the font key"
# Wine has no CJK glyphs of its own. Text in the controls' default font and
# in wxFONTFAMILY_SWISS, and faces it cannot find (SimSun asked by name),
# all end up in DejaVu Sans, so linking that to WenQuanYi Zen Hei covers
# them. Replacements mapping SimSun, MS UI Gothic and the like to WenQuanYi
# also show CJK, but make the whole 8-pt default font WenQuanYi, Latin
# included, and poorly drawn.
wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
    /v "DejaVu Sans" /t REG_MULTI_SZ /d "wqy-zenhei.ttc,WenQuanYi Zen Hei" /f >/dev/null
wineserver -w

echo "$keys_version" >"$stamp"
echo "$prefix"
