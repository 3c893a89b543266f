# Sourced by the scripts that build a library once into ~/.cache/kivora/:
# one build at a time, a stamp written last, a fixed work folder.
#
#   cache_name=NAME; . scripts/lib/cache.sh
#   cache_lock                   # waits while another run builds NAME
#   cache_hit "$prefix" && exit 0   # prints the prefix of a finished build
#   cache_begin "$prefix"        # empty work folder $work, log $build_log
#   ... build, calling fail "what" on an error ...
#   cache_finish "$prefix" "$stamp_text"   # stamp, work folder gone, prefix printed

cache=${XDG_CACHE_HOME:-$HOME/.cache}/kivora

log() { echo "build-$cache_name: [${SECONDS}s] $*" >&2; }

cache_lock() {
    mkdir -p "$cache"
    exec 9>"$cache/$cache_name.lock"
    flock 9
}

# A tree without the stamp is a broken build.
cache_hit() {
    [ -e "$1/.kivora-stamp" ] || return 1
    echo "$1"
}

# A fixed work folder, so a failed run leaves one for a look and the next
# run clears it.
cache_begin() {
    work=$cache/$cache_name-work
    rm -rf "$work" "$1"
    mkdir -p "$work"
    build_log=$work/build.log
}

fail() {
    log "failed: $1; see $build_log"
    tail -25 "$build_log" >&2
    exit 1
}

cache_finish() {
    printf '%s\n' "$2" >"$1/.kivora-stamp"
    rm -rf "$work"
    log "done"
    echo "$1"
}
