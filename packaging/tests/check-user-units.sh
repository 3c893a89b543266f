#!/usr/bin/env bash
# Checks the user units that set a camera's clock on mount as the user's
# service manager loads them, with the program just built in the place of
# the installed one. systemd-analyze needs no running manager for that, only
# a runtime folder of its own; it exits 0 on warnings, so any output fails.
# Usage: check-user-units.sh KIVORA PACKAGING_SOURCE_DIR
set -euo pipefail
kivora=$1
source=$2

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/runtime" "$scratch/units"
cp "$source/kivora-set-clock.path" "$scratch/units/"
sed "s|@kivora_program@|$kivora|g" "$source/kivora-set-clock.service.in" >"$scratch/units/kivora-set-clock.service"

# The manual page the units name has a check of its own.
status=0
output=$(XDG_RUNTIME_DIR=$scratch/runtime systemd-analyze --user --man=no verify "$scratch"/units/* 2>&1) || status=$?
if [ "$status" -ne 0 ] || [ -n "$output" ]; then
    echo "$output"
    echo "FAIL: systemd-analyze --user verify (status $status)" >&2
    exit 1
fi
echo "PASS: the user units load"
