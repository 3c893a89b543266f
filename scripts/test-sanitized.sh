#!/usr/bin/env bash
# Builds kivora and its test suites with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/ (or $KIVORA_ASAN_BUILD_DIR)
# with the "asan" preset of CMakePresets.json, and runs every suite there
# except the end-to-end one, which drives the normal build. Exits non-zero
# on any failure or sanitizer report.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/lib/jobs.sh
. "$root/scripts/lib/jobs.sh"
build=${KIVORA_ASAN_BUILD_DIR:-$root/build-asan}
cmake -S "$root" --preset asan -B "$build" -DKIVORA_REQUIRE_ALL_TESTS=ON >/dev/null
cmake --build "$build"

# As the "asan" test preset runs them, with its options read from
# CMakePresets.json: CTest 3.25 takes a preset's own folder over --test-dir
# whenever that folder holds tests, so the preset itself cannot follow
# $KIVORA_ASAN_BUILD_DIR.
preset=$(python3 - "$root" <<'PY'
import json, shlex, sys
root = sys.argv[1]
with open(f"{root}/CMakePresets.json") as presets:
    asan = next(p for p in json.load(presets)["testPresets"] if p["name"] == "asan")
for name, value in asan["environment"].items():
    print(f"export {name}={shlex.quote(value.replace('${sourceDir}', root))}")
print(f"label_exclude={shlex.quote(asan['filter']['exclude']['label'])}")
PY
)
eval "$preset"
cd "$build"
ctest --output-on-failure --label-exclude "$label_exclude"
