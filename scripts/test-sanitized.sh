#!/usr/bin/env bash
# Builds kivora and its test suites with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/ (or $KIVORA_ASAN_BUILD_DIR)
# and runs every suite there except the end-to-end one, which drives the
# normal build: the "asan" presets of CMakePresets.json, which also hold the
# sanitizers' options. Exits non-zero on any failure or sanitizer report.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KIVORA_ASAN_BUILD_DIR:-$root/build-asan}
cmake -S "$root" --preset asan -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$root"
ctest --preset asan --test-dir "$build"
