# shellcheck shell=bash disable=SC2154  # probe, programs, names: the caller's
# Shared by scripts/bench.sh and scripts/bench-windows.sh, which set
# `probe` (bench/startup-probe), `programs` (each a command with its
# arguments) and `names` (one per program) before sourcing this.

# One unmeasured start of each program.
warm_up() {
    local program
    for program in "${programs[@]}"; do
        # shellcheck disable=SC2086  # a program with its arguments
        "$probe" 0 $program </dev/null >/dev/null
    done
}

# take_turns COUNT IDLE_SECONDS FILE: COUNT starts of each program through
# the probe, one line each into FILE, the programs taking turns.
take_turns() {
    local count=$1 idle=$2 file=$3 turn offset index
    : >"$file"
    for turn in $(seq "$count"); do
        # A different program first each time, so that none is always first.
        for offset in $(seq 0 $((${#programs[@]} - 1))); do
            index=$(((turn + offset) % ${#programs[@]}))
            # shellcheck disable=SC2086
            echo "${names[$index]} $("$probe" "$idle" ${programs[$index]} </dev/null)" >>"$file"
        done
    done
}
