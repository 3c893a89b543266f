#!/usr/bin/env bash
# Builds kivora.exe and the test suites for Windows (scripts/build-windows.sh)
# and runs every suite through CTest under Wine on a virtual display: the
# device, i18n, app and in-process GUI suites, and a black-box run of
# kivora.exe. Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/lib/jobs.sh
. "$root/scripts/lib/jobs.sh"
build=${KIVORA_WINDOWS_BUILD_DIR:-$root/build-windows}
"$root/scripts/build-windows.sh" -DBUILD_TESTING=ON -DKIVORA_REQUIRE_ALL_TESTS=ON >/dev/null
cmake --build "$build"
# The prefix is made once here, not by the first test under a time limit.
"$root/scripts/wine-prefix.sh" >/dev/null
cd "$build"
# The tests under Wine share its prefix and hold the lock "wine" one at a
# time (RESOURCE_LOCK); the others run beside them.
xvfb-run -a -s "-screen 0 1600x1200x24" ctest --output-on-failure
