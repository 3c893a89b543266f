#!/usr/bin/env bash
# Benchmarks kivora.exe against the bare wx dialogs built for Windows, under
# Wine on a virtual display, and prints a table of medians; the
# "Benchmarks" section of docs/development.md says what each figure is and
# how it is taken. Not part of the tests.
#   ./scripts/bench-windows.sh [RUNS]   (default 11; each start keeps its
#                                        program open for a second, so 11
#                                        runs take about a minute)
# Builds into build-bench-windows/ (or $KIVORA_BENCH_WINDOWS_BUILD_DIR) as
# scripts/build-windows.sh builds the zip, with the benchmarks on; keeps a
# Wine prefix of its own and the raw figures there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/lib/jobs.sh
. "$root/scripts/lib/jobs.sh"
runs=${1:-11}
build=${KIVORA_BENCH_WINDOWS_BUILD_DIR:-$root/build-bench-windows}

if [ -z "${KIVORA_BENCH_ON_DISPLAY:-}" ]; then
    "$root/scripts/install-deps.sh" test
    KIVORA_WINDOWS_BUILD_DIR=$build "$root/scripts/build-windows.sh" -DKIVORA_BENCH=ON >/dev/null
    cmake --build "$build" --target benchmarks >/dev/null
    x86_64-w64-mingw32-strip "$build/bench/bare-dialog.exe"
    # The probe and the demo drive are Linux programs, outside the cross
    # build.
    c++ -std=c++17 -O2 -Wall -Wextra -o "$build/startup-probe" "$root/bench/StartupProbe.cpp" -lX11
    c++ -std=c++17 -O2 -Wall -Wextra -o "$build/make-demo-drive" "$root/tools/MakeDemoDrive.cpp"
    mkdir -p "$build/demo-drive"
    "$build/make-demo-drive" "$build/demo-drive"
    # A prefix of its own: the Wine server below stays up for the whole
    # run, and tests under Wine meanwhile must not join it.
    KIVORA_WINEPREFIX=$build/wine "$root/scripts/wine-prefix.sh" >/dev/null
    # -noreset: the X server keeps what one program leaves on the root
    # window for the next, also when a start finds no other client left.
    KIVORA_BENCH_ON_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1600x1200x24 -noreset" "$0" "$@"
fi

# Wine takes its locale from LANG: English (United States) for every program.
export LANG=en_US.UTF-8
export WINEPREFIX=$build/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
probe=$build/startup-probe
programs=("wine $build/kivora.exe" "wine $build/bench/bare-dialog.exe" "wine $build/bench/bare-dialog.exe --controls")
names=(kivora bare controls)
# shellcheck source=scripts/lib/bench.sh
. "$root/scripts/lib/bench.sh"
results=$build/bench-results
mkdir -p "$results"
# kivora starts in the demo drive, whose VER.BIN spares it the message box.
cd "$build/demo-drive"

# One Wine server for every start, kept up between them (-p), as Windows'
# own services are up before a program starts; ended with the run, and a
# server that a killed run left in this prefix before it.
wineserver -k 2>/dev/null || true
wineserver -p </dev/null >/dev/null 2>&1
trap 'wineserver -k' EXIT
# The first start sets up Wine's session (its services and the desktop
# process, which stay with the server) and warms the file cache; one
# start of each program before the measured ones.
warm_up

echo "Measuring start-up and memory under Wine, $runs runs of each program..." >&2
take_turns "$runs" 0 "$results/runs.txt"

# The reference packed as the zip packs kivora.exe and kivora.com.
rm -f "$results/bare-dialog.zip"
(cd "$build/bench" && zip -q "$results/bare-dialog.zip" bare-dialog.exe)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
python3 "$root/bench/report.py" --windows "$results/runs.txt" "$build/kivora-$version-win64.zip" \
    "$results/bare-dialog.zip"
