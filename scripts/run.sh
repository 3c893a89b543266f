#!/usr/bin/env bash
# Installs what is missing, builds, and starts kivora in a camera drive
# folder: the one given, or the demo drive the build prepares.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
drive=${1:-$root/build/demo-drive}
cd "$drive"
exec "$root/build/kivora" "${@:2}"
