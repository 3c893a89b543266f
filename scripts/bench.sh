#!/usr/bin/env bash
# Benchmarks kivora against bare wx dialogs on a virtual display and prints
# a table of medians; the "Benchmarks" section of docs/development.md says
# what each figure is and how it is taken. Not part of the tests.
#   ./scripts/bench.sh [RUNS]   (default 11; each run keeps every program open
#                                for 11 s, then 20 x RUNS short starts of each:
#                                11 runs take about 10 minutes)
# Builds into build-bench/ (or $KIVORA_BENCH_BUILD_DIR) with the "bench"
# preset of CMakePresets.json, and leaves the raw figures there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/lib/jobs.sh
. "$root/scripts/lib/jobs.sh"
runs=${1:-11}
build=${KIVORA_BENCH_BUILD_DIR:-$root/build-bench}

if [ -z "${KIVORA_BENCH_ON_DISPLAY:-}" ]; then
    "$root/scripts/install-deps.sh" test
    "$root/scripts/install-packages.sh" libbenchmark-dev valgrind
    cmake -S "$root" --preset bench -B "$build" >/dev/null
    cmake --build "$build" --target benchmarks >/dev/null
    # -noreset: an X server resets whenever its last client has gone, and
    # with it the root window's properties that the first GTK program
    # leaves for the next (its GLX visuals, the accessibility bus); a
    # program that starts after such a gap pays their 40 ms again.
    KIVORA_BENCH_ON_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1600x1200x24 -noreset" "$0" "$@"
fi

export LANG=en_US.UTF-8
probe=$build/bench/startup-probe
programs=("$build/kivora" "$build/bench/bare-dialog" "$build/bench/bare-dialog --controls")
names=(kivora bare controls)
# shellcheck source=scripts/lib/bench.sh
. "$root/scripts/lib/bench.sh"
results=$build/bench-results
mkdir -p "$results"
# kivora starts in the demo drive, whose VER.BIN spares it the message box.
cd "$build/demo-drive"

# The first GTK program on a fresh X server sets up GLX to choose its
# visuals (Mesa loads LLVM: 50 MB more, twice the time) and the
# accessibility bus; it leaves both on the root window for the programs
# after it, as on a desktop that has been in use. One start of each
# program before the measured ones also warms the file cache.
warm_up

echo "Measuring start-up, memory and 10 s of idle CPU, $runs runs of each program..." >&2
take_turns "$runs" 10 "$results/runs.txt"

# A single start varies by a fifth from the next on this kind of machine,
# far more than the few per cent the start-up goal is about, so start-up
# has its own series: many starts, each program ended at its map, so that
# the programs' starts lie a fraction of a second apart.
starts=$((20 * runs))
echo "Measuring start-up alone, $starts starts of each program..." >&2
take_turns "$starts" -1 "$results/starts.txt"

# The work of a start, which no other program on the machine changes:
# callgrind counts every instruction of the program up to its map.
echo "Counting the instructions of a start of each program..." >&2
: >"$results/instructions.txt"
for index in "${!programs[@]}"; do
    out=$results/callgrind.${names[$index]}
    # shellcheck disable=SC2086
    "$probe" -2 valgrind --tool=callgrind --callgrind-out-file="$out" ${programs[$index]} </dev/null >/dev/null
    echo "${names[$index]} $(callgrind_annotate "$out" | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')" \
        >>"$results/instructions.txt"
done

echo "Measuring a keystroke and the WM.BIN codec, $runs repetitions..." >&2
"$build/bench/inprocess-bench" --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true \
    --benchmark_out="$results/inprocess.json" --benchmark_out_format=json >"$results/inprocess.log" 2>&1

python3 "$root/bench/report.py" "$results/runs.txt" "$results/inprocess.json" "$results/starts.txt" \
    "$results/instructions.txt"
