#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test suite. Exits
# non-zero on any failure. Prints each stage's start and length, and all of
# them at the end. The builds and CTest run CMAKE_BUILD_PARALLEL_LEVEL jobs
# at once (scripts/lib/jobs.sh: every core unless set).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/lib/jobs.sh
. "$root/scripts/lib/jobs.sh"

# Where a run stopped from outside had got to, and where the time went.
stages=()
stage() {
    local name=$1 start=$SECONDS status=0
    shift
    echo "==> $name: started at $(date +%T)"
    "$@" || status=$?
    local result="$((SECONDS - start)) s"
    [ $status = 0 ] || result+=", FAILED with status $status"
    echo "==> $name: $result"
    stages+=("$(printf '  %-16s %s' "$name" "$result")")
    return $status
}
trap 'printf "%s\n" "Stage times:" "${stages[@]}"' EXIT

stage install "$root/scripts/install-deps.sh" test
# The suites (not the end-to-end ones) under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a short run of each fuzzer.
stage sanitized "$root/scripts/test-sanitized.sh"
stage fuzz "$root/scripts/fuzz.sh" 10
# The Windows build under Wine (scripts/test-windows.sh). KIVORA_SKIP_WINDOWS=1
# skips it for quick local loops; CI always runs it.
if [ "${KIVORA_SKIP_WINDOWS:-0}" != 1 ]; then
    stage windows "$root/scripts/test-windows.sh"
fi
# Every suite on the normal build, the end-to-end ones among them, last so
# that its summary closes the run. Every test is built: one left out for a
# missing tool fails the configure.
stage build "$root/scripts/build.sh" -DBUILD_TESTING=ON -DKIVORA_REQUIRE_ALL_TESTS=ON
stage suites ctest --test-dir "${KIVORA_BUILD_DIR:-$root/build}" --output-on-failure
