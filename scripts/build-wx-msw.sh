#!/usr/bin/env bash
# Builds a static wxWidgets 3.2 for Windows (MinGW-w64) from Debian's own
# wxwidgets3.2 source package and installs it into
# ~/.cache/kivora/wx-msw-<version>-<key>. The last line on stdout is that
# prefix (the folder holding bin/wx-config):
#     prefix=$(scripts/build-wx-msw.sh | tail -1)
# With the build already in the cache it only prints the prefix. Progress
# goes to stderr; a cold build takes 10 to 15 minutes on 2 cores.
#
# The machine's apt sources are never changed: the source comes through a
# private sources folder and private lists in the cache. Those lists are
# fetched once, and again when the machine's sources change or with
# KIVORA_WX_REFRESH=1 (which picks up a newer Debian revision of the source).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/lib/jobs.sh
. "$root/scripts/lib/jobs.sh"
host=x86_64-w64-mingw32
cc=$host-gcc-posix
cxx=$host-g++-posix
cache_name=wx-msw
. "$root/scripts/lib/cache.sh"

"$root/scripts/install-windows-deps.sh" >&2
cache_lock

# --- Private apt setup ---------------------------------------------------
apt_dir=$cache/apt
apt_opts=(-o Dir::Etc::SourceList=/dev/null
          -o Dir::Etc::SourceParts="$apt_dir/sources.list.d"
          -o Dir::State::Lists="$apt_dir/lists"
          -o Dir::Cache="$apt_dir/cache"
          # apt's _apt download user cannot enter a private $HOME.
          -o APT::Sandbox::User="$(id -un)")
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"

# deb-src twins of the machine's own Debian entries for this release (its
# -updates and -security suites included), whether written as deb822
# .sources or as one-line .list entries. Third-party repositories carry no
# wx source and often no deb-src, so they are left out.
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || { log "no VERSION_CODENAME in /etc/os-release"; exit 1; }
source_stanzas() {
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -e "$f" ] || continue
        # Records are split on blank lines; fields may continue on lines that
        # start with a space (an inline Signed-By key does).
        awk -v codename="$codename" '
            function suites_ok(s,   n, i, a, out) {
                n = split(s, a, /[ \t]+/); out = ""
                for (i = 1; i <= n; i++)
                    if (a[i] == codename || a[i] == codename "-updates" || a[i] == codename "-security")
                        out = out (out == "" ? "" : " ") a[i]
                return out
            }
            function flush(   i, s) {
                if (nf > 0 && tolower(enabled) != "no" && types ~ /(^|[ \t])deb([ \t]|$)/ && (s = suites_ok(suites)) != "") {
                    print "Types: deb-src"
                    print "Suites: " s
                    for (i = 1; i <= nf; i++) print field[i]
                    print ""
                }
                nf = 0; types = ""; suites = ""; enabled = ""; skip = 0
            }
            /^#/ { next }
            /^[ \t]*$/ { flush(); next }
            /^[ \t]/ { if (!skip) field[nf] = field[nf] "\n" $0; next }
            {
                name = $0; sub(/:.*/, "", name); value = $0; sub(/^[^:]*:[ \t]*/, "", value)
                skip = 0
                if (tolower(name) == "types") { types = value; skip = 1 }
                else if (tolower(name) == "suites") { suites = value; skip = 1 }
                else if (tolower(name) == "enabled") { enabled = value; skip = 1 }
                else field[++nf] = $0
            }
            END { flush() }' "$f"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -e "$f" ] || continue
        awk -v codename="$codename" '
            $1 != "deb" { next }
            {
                i = 2; signed = ""
                if ($2 ~ /^\[/) {
                    opts = ""
                    for (; i <= NF; i++) { opts = opts " " $i; if ($i ~ /\]$/) { i++; break } }
                    gsub(/[][]/, "", opts)
                    n = split(opts, o, /[ \t]+/)
                    for (j = 1; j <= n; j++) if (o[j] ~ /^signed-by=/) { signed = o[j]; sub(/^signed-by=/, "", signed) }
                }
                uri = $i; suite = $(i + 1); comps = ""
                for (k = i + 2; k <= NF && $k !~ /^#/; k++) comps = comps (comps == "" ? "" : " ") $k
                if (suite != codename && suite != codename "-updates" && suite != codename "-security") next
                print "Types: deb-src"; print "URIs: " uri; print "Suites: " suite; print "Components: " comps
                if (signed != "") print "Signed-By: " signed
                print ""
            }' "$f"
    done
}
sources_file=$apt_dir/sources.list.d/kivora-wx-src.sources
new_sources=$(source_stanzas)
[ -n "$new_sources" ] || { log "no Debian $codename entry in the machine's apt sources"; exit 1; }
if [ "${KIVORA_WX_REFRESH:-}" = 1 ] || [ ! -e "$sources_file" ] ||
   [ "$new_sources" != "$(cat "$sources_file")" ] || ! ls "$apt_dir"/lists/*Sources* >/dev/null 2>&1; then
    log "fetching the deb-src lists for $codename"
    printf '%s\n' "$new_sources" >"$sources_file"
    apt-get "${apt_opts[@]}" update -qq >&2
fi

# The version apt-get source would fetch: the highest one in the lists.
src_version=$(apt-cache "${apt_opts[@]}" showsrc --only-source wxwidgets3.2 2>/dev/null |
              sed -n 's/^Version: //p' | sort -V | tail -1 || true)
[ -n "$src_version" ] || { log "wxwidgets3.2 is in none of the deb-src lists"; exit 1; }

# --- Cache key -----------------------------------------------------------
flags=("--host=$host" --build=x86_64-pc-linux-gnu
       "CC=$cc" "CXX=$cxx"
       --with-msw --disable-shared --enable-unicode
       # The +dfsg tarball has none of these bundled; kivora needs none.
       --without-libpng --without-libjpeg --without-libtiff --without-expat
       --without-regex --without-liblzma --without-nanosvg --without-opengl
       --with-zlib=sys
       # Parts kivora does not use; they cost build time only.
       --disable-html --disable-webview --disable-stc --disable-richtext
       --disable-aui --disable-propgrid --disable-ribbon --disable-xrc --disable-mediactrl
       --disable-sockets --disable-webrequest --disable-debugreport --disable-svg
       # The GUI tests click and type through wxUIActionSimulator.
       --enable-uiactionsim)

# The compiler's own word for its version says "12-posix" only, so the
# Debian versions of the compiler, the MinGW runtime and zlib go in too.
toolchain=$("$cxx" --version | head -1)
for package in g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev libz-mingw-w64-dev; do
    toolchain+=" $package=$(dpkg-query -W -f='${Version}' "$package" 2>/dev/null || true)"
done
key=$(printf '%s\n' "wxwidgets3.2 $src_version" "$toolchain" "${flags[*]}" | sha256sum | cut -c1-12)
upstream=${src_version#*:}
upstream=${upstream%%+*}
upstream=${upstream%%-*}
prefix=$cache/wx-msw-$upstream-$key
cache_hit "$prefix" && exit 0

# --- Build ---------------------------------------------------------------
cache_begin "$prefix"
mkdir -p "$work/src" "$work/build"

log "fetching the wxwidgets3.2 $src_version source"
(cd "$work/src" && apt-get "${apt_opts[@]}" source -qq --only-source "wxwidgets3.2=$src_version") >"$build_log" 2>&1 ||
    fail "apt-get source"
srcdir=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'wxwidgets3.2-*' | head -1)
[ -x "$srcdir/configure" ] || fail "no configure in the unpacked source"

log "configuring into $prefix"
(cd "$work/build" && "$srcdir/configure" --prefix="$prefix" "${flags[@]}") >>"$build_log" 2>&1 ||
    fail "configure"
log "building with $CMAKE_BUILD_PARALLEL_LEVEL jobs (log: $build_log)"
make -C "$work/build" -j"$CMAKE_BUILD_PARALLEL_LEVEL" >>"$build_log" 2>&1 || fail "make"
# wx-config hard-codes the prefix, so the tree is installed where it stays.
make -C "$work/build" install >>"$build_log" 2>&1 || fail "make install"
[ -x "$prefix/bin/wx-config" ] || fail "no bin/wx-config after install"

cache_finish "$prefix" "$(printf 'source wxwidgets3.2 %s\ntoolchain %s\nflags %s' "$src_version" "$toolchain" "${flags[*]}")"
