#!/usr/bin/env bash
# Installs what is missing, builds, and starts kivora in a camera drive
# folder: the one given, or the demo drive the build prepares. The program
# alone, without its tests, in build-run/ (or $KIVORA_RUN_BUILD_DIR) with
# the "run" preset: the test framework need not be installed for it, and
# the tests' build/ is left as it is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KIVORA_RUN_BUILD_DIR:-$root/build-run}
"$root/scripts/install-deps.sh"
cmake -S "$root" --preset run -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)"
drive=${1:-$build/demo-drive}
exec "$build/kivora" "$drive" "${@:2}"
