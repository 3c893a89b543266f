#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test suite. Exits
# non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" test
"$root/scripts/build.sh" -DKIVORA_TESTS=ON
cd "${KIVORA_BUILD_DIR:-$root/build}"
ctest --output-on-failure
# The same suites (not the end-to-end ones) under AddressSanitizer and
# UndefinedBehaviorSanitizer, then a short run of each fuzzer.
"$root/scripts/test-sanitized.sh"
"$root/scripts/fuzz.sh" 10
