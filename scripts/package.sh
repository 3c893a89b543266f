#!/usr/bin/env bash
# Installs what is missing and builds the Debian package of debian/ with
# dpkg-buildpackage, as Debian builds its own, in a copy of the source
# under build-package/ (or $KIVORA_PACKAGE_DIR), so that the checkout stays
# clean. The package, kivora_<version>_<architecture>.deb, lands there
# beside its .changes and .buildinfo. DEB_BUILD_OPTIONS is passed on:
# nocheck leaves out the build-time tests. Prints the package's path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/lib/jobs.sh
. "$root/scripts/lib/jobs.sh"
output=${KIVORA_PACKAGE_DIR:-$root/build-package}
"$root/scripts/install-deps.sh"

profiles=()
case " ${DEB_BUILD_OPTIONS:-} " in
    *" nocheck "*) profiles=(-Pnocheck) ;;
esac

# The files git tracks or would track, as they are now: no build folders.
source=$output/source
rm -rf "$source"
mkdir -p "$source"
git -C "$root" ls-files -z --cached --others --exclude-standard |
    tar -C "$root" --null --ignore-failed-read -T - -cf - | tar -C "$source" -xf -

if ! dpkg-checkbuilddeps "${profiles[@]}" "$source/debian/control" 2>/dev/null; then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get build-dep -y -qq --no-install-recommends "${profiles[@]}" "$source" >/dev/null
fi

rm -f "$output"/kivora_* "$output"/kivora-dbgsym_*
(cd "$source" && dpkg-buildpackage -us -uc -b "${profiles[@]}" -j"$CMAKE_BUILD_PARALLEL_LEVEL" >"$output/build.log" 2>&1) || {
    tail -n 60 "$output/build.log" >&2
    echo "package.sh: dpkg-buildpackage failed; the whole log is $output/build.log" >&2
    exit 1
}
ls "$output"/kivora_*.deb
