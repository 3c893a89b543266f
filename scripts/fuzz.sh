#!/usr/bin/env bash
# Fuzzes what kivora reads from a camera drive, the mount table, the
# command line and the requests on the socket of a drive it holds: builds the libFuzzer targets of fuzz/ with clang into
# build-fuzz/ (or $KIVORA_FUZZ_BUILD_DIR) and runs each for SECONDS (default
# 600), starting from its seed corpus in fuzz/corpus/<target>/. The build is
# the "fuzz" preset of CMakePresets.json. New inputs collect in build-fuzz/corpus/<target>/
# and are reused by the next run. An input that breaks a target is saved as
# build-fuzz/crashes/<target>-*, and the script fails; once the fault is
# fixed, the input belongs in fuzz/corpus/<target>/ as a regression input.
#   ./scripts/fuzz.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/lib/jobs.sh
. "$root/scripts/lib/jobs.sh"
seconds=${1:-600}
build=${KIVORA_FUZZ_BUILD_DIR:-$root/build-fuzz}

cmake -S "$root" --preset fuzz -B "$build" >/dev/null
cmake --build "$build" --target fuzzers

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
targets=(VersionRecordFuzzer ConfigRecordFuzzer MarkDecodeFuzzer MarkRoundTripFuzzer MountTableFuzzer
         CommandLineFuzzer ClaimMessageFuzzer)
mkdir -p "$build/crashes"
fuzz() {
    local target=$1 found=$build/corpus/$1
    mkdir -p "$found"
    "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 \
        -artifact_prefix="$build/crashes/$target-" "$found" "$root/fuzz/corpus/$target" >"$build/$target.log" 2>&1
}
# The targets side by side, CMAKE_BUILD_PARALLEL_LEVEL at a time, each on
# one core; their results in order.
declare -A pids
for target in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$CMAKE_BUILD_PARALLEL_LEVEL" ]; do wait -n || true; done
    fuzz "$target" &
    pids[$target]=$!
done
status=0
for target in "${targets[@]}"; do
    log=$build/$target.log
    if wait "${pids[$target]}"; then
        echo "$target: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log")"
    else
        status=1
        echo "$target FAILED (log: $log):"
        tail -n 40 "$log"
    fi
done
exit $status
