#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test suite. Exits
# non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" test
# The suites (not the end-to-end ones) under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a short run of each fuzzer.
"$root/scripts/test-sanitized.sh"
"$root/scripts/fuzz.sh" 10
# The Windows build under Wine (scripts/test-windows.sh). KIVORA_SKIP_WINDOWS=1
# skips it for quick local loops; CI always runs it.
if [ "${KIVORA_SKIP_WINDOWS:-0}" != 1 ]; then
    "$root/scripts/test-windows.sh"
fi
# Every suite on the normal build, the end-to-end ones among them, last so
# that its summary closes the run.
"$root/scripts/build.sh" -DKIVORA_TESTS=ON
cd "${KIVORA_BUILD_DIR:-$root/build}"
ctest --output-on-failure
