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
seconds=${1:-600}
build=${KIVORA_FUZZ_BUILD_DIR:-$root/build-fuzz}

cmake -S "$root" --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzzers

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for target in VersionRecordFuzzer ConfigRecordFuzzer WatermarkDecodeFuzzer WatermarkRoundTripFuzzer \
    MountTableFuzzer CommandLineFuzzer ClaimMessageFuzzer; do
    found=$build/corpus/$target
    mkdir -p "$found" "$build/crashes"
    log=$build/$target.log
    if "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 \
        -artifact_prefix="$build/crashes/$target-" "$found" "$root/fuzz/corpus/$target" >"$log" 2>&1; then
        echo "$target: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log")"
    else
        status=1
        echo "$target FAILED (log: $log):"
        tail -n 40 "$log"
    fi
done
exit $status
