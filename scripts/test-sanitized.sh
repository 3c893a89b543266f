#!/usr/bin/env bash
# Builds kivora and its test suites with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/ (or $KIVORA_ASAN_BUILD_DIR)
# with the "asan" preset of CMakePresets.json, and runs every suite there
# except the end-to-end one, which drives the normal build. Exits non-zero
# on any failure or sanitizer report.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KIVORA_ASAN_BUILD_DIR:-$root/build-asan}
cmake -S "$root" --preset asan -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)"

# As the "asan" test preset runs them. CTest 3.25 takes a preset's own
# folder over --test-dir whenever that folder holds tests, so a test preset
# cannot follow $KIVORA_ASAN_BUILD_DIR.
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
export LSAN_OPTIONS=suppressions=$root/tests/toolkit-leaks.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$build"
ctest --output-on-failure --label-exclude e2e
