#!/usr/bin/env bash
# Installs what is missing, builds kivora without its tests into
# build-package/ (or $KIVORA_PACKAGE_DIR), and makes the Debian package
# there: kivora_<version>_<architecture>.deb, with the "package" preset of
# CMakePresets.json. Prints the package's path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KIVORA_PACKAGE_DIR:-$root/build-package}
"$root/scripts/install-deps.sh"
cmake -S "$root" --preset package -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/kivora_*.deb
(cd "$build" && cpack >/dev/null)
ls "$build"/kivora_*.deb
