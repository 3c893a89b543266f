#!/usr/bin/env bash
# Unpacks the Debian package into a scratch root and checks what its user
# gets: the toolkit's package among the dependencies, every file in its
# place under one desktop id, and a `kivora --help` that works without a
# display.
# Usage: check-deb.sh DEB APP_ID
set -euo pipefail
deb=$1
id=$2

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

dpkg-deb -I "$deb"

depends=$(dpkg-deb -f "$deb" Depends)
tr ',' '\n' <<<"$depends" | sed 's/^ *//' | grep -Eq '^libwxgtk3\.2-[0-9]+( |$)' ||
    fail "Depends names no wxGTK library package: $depends"

root=$scratch/root
dpkg -x "$deb" "$root"
for file in usr/bin/kivora \
            "usr/share/applications/$id.desktop" \
            "usr/share/icons/hicolor/scalable/apps/$id.svg" \
            "usr/share/metainfo/$id.metainfo.xml" \
            usr/share/man/man1/kivora.1.gz \
            usr/share/systemd/user/kivora-set-clock.path \
            usr/share/systemd/user/kivora-set-clock.service \
            usr/share/doc/kivora/copyright \
            usr/share/doc/kivora/changelog.Debian.gz \
            usr/share/lintian/overrides/kivora; do
    [ -s "$root/$file" ] || fail "$file is missing from the package"
done
[ -x "$root/usr/bin/kivora" ] || fail "usr/bin/kivora is not executable"
gzip -t "$root/usr/share/man/man1/kivora.1.gz" || fail "the manual page is not a gzip file"
grep -qx "Exec=kivora %f" "$root/usr/share/applications/$id.desktop" || fail "the desktop entry does not start kivora"
grep -qx "Icon=$id" "$root/usr/share/applications/$id.desktop" || fail "the desktop entry names another icon"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$root/usr/share/metainfo/$id.metainfo.xml" ||
    fail "the metainfo launches another desktop entry"
grep -qx "ExecStart=/usr/bin/kivora --set-clock" "$root/usr/share/systemd/user/kivora-set-clock.service" ||
    fail "the clock's user service does not start the packaged kivora"

# No display at all: a run that needed one would fail with status 255.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY GDK_BACKEND=x11 "$root/usr/bin/kivora" --help >"$scratch/out.txt" 2>"$scratch/err.txt" ||
    status=$?
cat "$scratch/out.txt" "$scratch/err.txt"
[ "$status" -eq 0 ] || fail "the installed kivora --help exited with $status"
[ ! -s "$scratch/err.txt" ] || fail "the installed kivora --help wrote to standard error"
[ "$(head -n 1 "$scratch/out.txt")" = "Usage: kivora [-h] [-v] [-n] [-l <str>] [--show] [--json] [--set-clock]" ] || fail "no usage on standard output"
echo "PASS: $(basename "$deb")"
