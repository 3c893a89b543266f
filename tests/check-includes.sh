#!/usr/bin/env bash
# Fails on an include that points up the floors of the source tree:
#   app/  >  dialog/  >  device/, i18n/
# Each folder may include its own headers and those of the floors below.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

declare -A allowed=(
    [app]="app dialog device i18n"
    [dialog]="dialog device i18n"
    [device]="device"
    [i18n]="i18n"
)
status=0
for folder in "${!allowed[@]}"; do
    while IFS= read -r line; do
        target=$(sed -E 's/^[^:]*:[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*"([^/"]+)\/.*/\1/' <<<"$line")
        [[ " ${allowed[$folder]} " == *" $target "* ]] && continue
        echo "upward include: $line"
        status=1
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"(app|dialog|device|i18n)/' "$folder" || true)
done
[ $status -eq 0 ] && echo "every include points down"
exit $status
