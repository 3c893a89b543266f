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

files=$(mktemp -d)
trap 'rm -rf "$files"' EXIT
cp "$build/kivora.exe" "$build/kivora.com" "$files/"
sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' "$root/packaging/windows-readme.txt" >"$files/README.txt"
sed 's/$/\r/' "$root/LICENSE" >"$files/LICENSE.txt"
names=(kivora.exe kivora.com README.txt LICENSE.txt)

zip_file=$output/kivora-$version-win64.zip
rm -f "$zip_file"
(cd "$files" && zip -q "$zip_file" "${names[@]}")

# wixl finds the files by name in the folder it runs in; the icon is the
# uninstall entry's.
cp "$build/app/kivora.ico" "$files/"
msi_file=$output/kivora-$version-win64.msi
(cd "$files" && wixl --arch x64 -D Version="$version" -o "$msi_file" "$root/packaging/kivora.wxs")
# What wixl cannot write, added with msitools' msibuild: the root HKMU
# (HKLM for all users, else HKCU), which wixl stores as 4 instead of -1; the
# removal of an older version right after InstallValidate, where wixl puts
# it until the sequence has a custom action, and then after InstallFinalize,
# where Wine's removal of the older version takes the newer one's upgrade
# code with it, so that an older package no longer sees the newer; the
# per-user folder's condition; and the dialogs of an interactive install
# (packaging/msi-dialogs/, Windows Installer's own tables): where kivora
# goes before it does, and how it ended.
dialogs=$root/packaging/msi-dialogs
ui_sequence="INSERT INTO InstallUISequence (Action, Condition, Sequence)"
msibuild "$msi_file" \
    -q "UPDATE Registry SET Root = -1 WHERE Root = 4" \
    -q "UPDATE InstallExecuteSequence SET Sequence = 1401 WHERE Action = 'RemoveExistingProducts'" \
    -q "UPDATE Component SET Condition = 'NOT ALLUSERS' WHERE Component = 'ProgramsFolder'" \
    -i "$dialogs/TextStyle.idt" -i "$dialogs/Dialog.idt" -i "$dialogs/Control.idt" -i "$dialogs/ControlEvent.idt" \
    -q "INSERT INTO Property (Property, Value) VALUES ('DefaultUIFont', 'KivoraText')" \
    -q "$ui_sequence VALUES ('WelcomeDialog', 'NOT Installed', 1100)" \
    -q "$ui_sequence VALUES ('ExitDialog', 'NOT REMOVE', -1)" \
    -q "$ui_sequence VALUES ('FatalErrorDialog', '', -3)"
echo "$zip_file"
echo "$msi_file"
