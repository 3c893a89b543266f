#!/usr/bin/env bash
# Configures and builds kivora into build/ (or $KIVORA_BUILD_DIR) with the
# "default" preset of CMakePresets.json. Extra arguments go to CMake's
# configure step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/lib/jobs.sh
. "$root/scripts/lib/jobs.sh"
build=${KIVORA_BUILD_DIR:-$root/build}
cmake -S "$root" --preset default -B "$build" "$@" >/dev/null
# A build preset cannot be pointed at another folder: the folder is named.
cmake --build "$build"
