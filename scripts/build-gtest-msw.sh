#!/usr/bin/env bash
# Builds Debian's GoogleTest source (/usr/src/googletest) for Windows with
# cmake/mingw-w64-x86_64.cmake and installs it into
# ~/.cache/kivora/gtest-msw-<version>-<key>. The last line on stdout is that
# prefix; a cross build finds it with
#     -DGTest_DIR="$(scripts/build-gtest-msw.sh | tail -1)/lib/cmake/GTest"
# With the build already in the cache it only prints the prefix.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/lib/jobs.sh
. "$root/scripts/lib/jobs.sh"
toolchain_file=$root/cmake/mingw-w64-x86_64.cmake
cache_name=gtest-msw
. "$root/scripts/lib/cache.sh"

"$root/scripts/install-windows-deps.sh" >&2
cache_lock

version=$(dpkg-query -W -f='${Version}' googletest)
key_text="googletest $version"
for package in g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev; do
    key_text+=" $package=$(dpkg-query -W -f='${Version}' "$package" 2>/dev/null || true)"
done
# Its flags (-static, the compilers) shape the libraries too.
key_text+=" $(sha256sum <"$toolchain_file")"
key=$(echo "$key_text" | sha256sum | cut -c1-12)
upstream=${version%%-*}
prefix=$cache/gtest-msw-$upstream-$key
cache_hit "$prefix" && exit 0

cache_begin "$prefix"
log "building googletest $version into $prefix"
cmake -S /usr/src/googletest -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
      -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON >"$build_log" 2>&1 || fail "cmake configure"
cmake --build "$work/build" >>"$build_log" 2>&1 || fail "build"
cmake --install "$work/build" >>"$build_log" 2>&1 || fail "install"
[ -e "$prefix/lib/cmake/GTest/GTestConfig.cmake" ] || fail "no GTestConfig.cmake after install"
cache_finish "$prefix" "$key_text"
