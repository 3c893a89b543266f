#!/usr/bin/env bash
# Cross-builds the portable kivora.exe and its console twin kivora.com for
# 64-bit Windows into build-windows/ (or $KIVORA_WINDOWS_BUILD_DIR) and packs
# them there (scripts/package-windows.sh): kivora-<version>-win64.zip, both
# programs with README.txt (the Windows use) and LICENSE.txt, and
# kivora-<version>-win64.msi, their installer. Installs what is missing and
# builds wxWidgets for MSW once (cached under ~/.cache/kivora/).
# Extra arguments go to CMake's configure step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/lib/jobs.sh
. "$root/scripts/lib/jobs.sh"
build=${KIVORA_WINDOWS_BUILD_DIR:-$root/build-windows}

"$root/scripts/install-windows-deps.sh"
wx_prefix=$("$root/scripts/build-wx-msw.sh" | tail -1)
gtest_prefix=$("$root/scripts/build-gtest-msw.sh" | tail -1)

# The "windows" preset of CMakePresets.json finds both through these.
export KIVORA_WX_MSW_PREFIX=$wx_prefix KIVORA_GTEST_MSW_PREFIX=$gtest_prefix
cmake -S "$root" --preset windows -B "$build" "$@" >/dev/null
cmake --build "$build" --target kivora kivora_console
# Linked with -s already; this also drops what the linker keeps.
x86_64-w64-mingw32-strip "$build/kivora.exe" "$build/kivora.com"

"$root/scripts/package-windows.sh" "$build" "$build"
