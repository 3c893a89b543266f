#!/usr/bin/env bash
# Cross-builds the portable kivora.exe and its console twin kivora.com for
# 64-bit Windows into build-windows/ (or $KIVORA_WINDOWS_BUILD_DIR) and packs
# kivora-<version>-win64.zip there: both programs, README.txt (the Windows
# use) and LICENSE.txt, with Windows line ends for Notepad. Installs what is
# missing and builds wxWidgets for MSW once (cached under ~/.cache/kivora/).
# Extra arguments go to CMake's configure step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KIVORA_WINDOWS_BUILD_DIR:-$root/build-windows}

"$root/scripts/install-windows-deps.sh"
wx_prefix=$("$root/scripts/build-wx-msw.sh" | tail -1)
gtest_prefix=$("$root/scripts/build-gtest-msw.sh" | tail -1)

# The "windows" preset of CMakePresets.json finds both through these.
export KIVORA_WX_MSW_PREFIX=$wx_prefix KIVORA_GTEST_MSW_PREFIX=$gtest_prefix
cmake -S "$root" --preset windows -B "$build" "$@" >/dev/null
cmake --build "$build" -j"$(nproc)" --target kivora kivora_console
# Linked with -s already; this also drops what the linker keeps.
x86_64-w64-mingw32-strip "$build/kivora.exe" "$build/kivora.com"

version=$(sed -n 's/^project(kivora VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
zip_file=$build/kivora-$version-win64.zip
rm -f "$zip_file"
texts=$build/zip-texts
rm -rf "$texts"
mkdir -p "$texts"
sed 's/$/\r/' "$root/packaging/windows-readme.txt" >"$texts/README.txt"
sed 's/$/\r/' "$root/LICENSE" >"$texts/LICENSE.txt"
zip -q -j "$zip_file" "$build/kivora.exe" "$build/kivora.com" "$texts/README.txt" "$texts/LICENSE.txt"
echo "$zip_file"
