#!/usr/bin/env bash
# Installs what is missing, builds, and starts kivora in a camera drive
# folder: the one given, the camera's drive mounted, or the demo drive the
# build prepares. Arguments after the DRIVE go to kivora. The program
# alone, without its tests, in build-run/ (or $KIVORA_RUN_BUILD_DIR) with
# the "run" preset: the test framework need not be installed for it, and
# the tests' build/ is left as it is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/lib/jobs.sh
. "$root/scripts/lib/jobs.sh"
build=${KIVORA_RUN_BUILD_DIR:-$root/build-run}
"$root/scripts/install-deps.sh"
cmake -S "$root" --preset run -B "$build" >/dev/null
cmake --build "$build"
if [[ $# -gt 0 ]]; then
    exec "$build/kivora" "$@"
fi
# Without a DRIVE, kivora finds the camera as the installed program does
# from the desktop's menu, started in the home folder; only when it finds
# none mounted does the demo drive stand in. kivora itself is asked, so
# that the rule lives in one place: --show without a DRIVE says so in
# these words when no camera's drive is mounted.
said=$(cd "$HOME" && "$build/kivora" --show 2>&1 >/dev/null) || true
if [[ $said == *"No camera's drive is mounted; name its folder as DRIVE"* ]]; then
    exec "$build/kivora" "$build/demo-drive"
fi
cd "$HOME"
exec "$build/kivora"
