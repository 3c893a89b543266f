#!/usr/bin/env bash
# Installs what is missing, builds, and starts kivora in a camera drive
# folder: the one given, or the demo drive the build prepares.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
# The program alone: the test framework need not be installed for it.
"$root/scripts/build.sh" -DKIVORA_TESTS=OFF
drive=${1:-$root/build/demo-drive}
exec "$root/build/kivora" "$drive" "${@:2}"
