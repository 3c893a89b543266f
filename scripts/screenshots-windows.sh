#!/usr/bin/env bash
# Photographs kivora.exe's dialog under Wine in English and in Chinese into
# docs/screenshots/kivora-windows-en.png and -zh.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KIVORA_WINDOWS_BUILD_DIR:-$root/build-windows}
# On a virtual display of its own.
if [ -z "${KIVORA_SCREENSHOT_DISPLAY:-}" ]; then
    KIVORA_SCREENSHOT_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
"$root/scripts/build-windows.sh" >/dev/null
"$root/scripts/wine-prefix.sh" >/dev/null
drive=$(mktemp -d)/CAM
mkdir -p "$drive"
trap 'rm -rf "$(dirname "$drive")"' EXIT
# Camera settings: VGA, 30 fps, 3 minutes, timestamp on, light on.
printf '\x00\x02\x01\x01\x01' >"$drive/VER.BIN"
truncate -s 32 "$drive/VER.BIN"

shoot() {  # language option, picture
    "$root/scripts/wine-run.sh" "$build/kivora.exe" -l "$1" "Z:${drive//\//\\}" &
    local run=$! window=""
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --name " - CAM$" 2>/dev/null | head -1) && [ -n "$window" ] && break
        sleep 0.2
    done
    [ -n "$window" ] || { echo "no dialog for -l $1" >&2; kill "$run"; return 1; }
    sleep 1  # the first paint
    eval "$(xdotool getwindowgeometry --shell "$window")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$2"
    xdotool windowclose "$window" 2>/dev/null || true
    kill "$run" 2>/dev/null || true
    wait "$run" 2>/dev/null || true
}
mkdir -p "$root/docs/screenshots"
shoot en "$root/docs/screenshots/kivora-windows-en.png"
shoot 44 "$root/docs/screenshots/kivora-windows-zh.png"
ls -l "$root"/docs/screenshots/kivora-windows-*.png
