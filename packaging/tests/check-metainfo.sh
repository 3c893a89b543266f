#!/usr/bin/env bash
# Validates the metainfo as strictly as AppStream can without the network,
# pedantic hints included, and fails on any finding.
# Usage: check-metainfo.sh APPSTREAMCLI METAINFO
set -euo pipefail
report=$("$1" validate --pedantic --no-net --explain "$2") || { echo "$report"; exit 1; }
echo "$report"
findings=$(grep -E '^[EWIP]: ' <<<"$report" || true)
if [ -n "$findings" ]; then
    echo "FAIL: the metainfo has findings:" >&2
    echo "$findings" >&2
    exit 1
fi
