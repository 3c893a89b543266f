#!/usr/bin/env bash
# Packs the Windows build's kivora.exe and kivora.com for download, into
# OUTPUT: kivora-<version>-win64.zip, the portable programs with README.txt
# and LICENSE.txt, and kivora-<version>-win64.msi, the installer of the same
# files (packaging/kivora.wxs). The texts get Windows line ends for Notepad.
#   scripts/package-windows.sh BUILD OUTPUT [VERSION]
# VERSION defaults to the build's, from CMake; the tests give another to
# make an upgrade.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
mkdir -p "$2"
output=$(cd "$2" && pwd)
version=${3:-$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")}
[ -n "$version" ] || { echo "package-windows: no version in $build/CMakeCache.txt" >&2; exit 1; }

texts=$(mktemp -d)
trap 'rm -rf "$texts"' EXIT
sed -e "s/@VERSION@/$version/" -e 's/$/\r/' "$root/packaging/windows-readme.txt" >"$texts/README.txt"
sed 's/$/\r/' "$root/LICENSE" >"$texts/LICENSE.txt"

zip_file=$output/kivora-$version-win64.zip
rm -f "$zip_file"
zip -q -j "$zip_file" "$build/kivora.exe" "$build/kivora.com" "$texts/README.txt" "$texts/LICENSE.txt"

msi_file=$output/kivora-$version-win64.msi
wixl --arch x64 -D Version="$version" -D ProgramDir="$build" -D TextDir="$texts" \
     -o "$msi_file" "$root/packaging/kivora.wxs"
echo "$zip_file"
echo "$msi_file"
