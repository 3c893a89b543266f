#!/usr/bin/env bash
# Configures the source tree as a machine with only the build's own tools
# would: no GoogleTest, and a PATH of links to every program but the test
# tools. The configure must succeed and name each test it leaves out, and
# fail with KIVORA_REQUIRE_ALL_TESTS=ON; BUILD_TESTING=OFF must leave no
# test and no unused variable.
#   check-without-test-tools.sh CMAKE CTEST SOURCE_DIR BUILD_DIR SCRATCH_DIR
# BUILD_DIR is a configured build with every tool, whose tests the scratch
# configure is compared with.
set -euo pipefail
cmake=$1 ctest=$2 source=$3 build=$4 scratch=$5
hidden=(python3 desktop-file-validate appstreamcli groff systemd-analyze lintian dpkg dpkg-shlibdeps strace xvfb-run
        clang-format-14 openbox xfwm4 metacity icewm fluxbox)

rm -rf "$scratch"
mkdir -p "$scratch/bin"
declare -A seen
for name in "${hidden[@]}"; do seen[$name]=1; done
links=()
IFS=: read -ra folders <<<"$PATH"
for folder in "${folders[@]}"; do
    for program in "$folder"/*; do
        name=${program##*/}
        [[ -x $program && -z ${seen[$name]:-} ]] || continue
        seen[$name]=1
        links+=("$program")
    done
done
ln -s -t "$scratch/bin" "${links[@]}"
# find_program also looks in the system's folders, PATH or not.
ignore="-DCMAKE_IGNORE_PATH=/usr/local/sbin;/usr/local/bin;/usr/sbin;/usr/bin;/sbin;/bin"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
configure() {
    local folder=$scratch/$1
    shift
    PATH=$scratch/bin "$cmake" -S "$source" -B "$folder" "$ignore" "$@" 2>&1
}
tests_of() { "$ctest" --test-dir "$1" -N | sed -n 's/^ *Test *#[0-9]*: //p' | sort; }

no_gtest=-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
output=$(configure plain "$no_gtest") || fail "the configure without the test tools: $output"
mapfile -t all < <(tests_of "$build")
mapfile -t kept < <(tests_of "$scratch/plain")
[ ${#kept[@]} -lt ${#all[@]} ] || fail "no test was left out"
status=0
for test in "${all[@]}"; do
    kept_test=0
    [[ " ${kept[*]} " == *" $test "* ]] && kept_test=1
    named=0
    grep -Eq "^-- [^ ]+ not found: leaving out (.* )?$test( |$)" <<<"$output" && named=1
    if [ $kept_test = 0 ] && [ $named = 0 ]; then
        echo "left out without a word: $test"
        status=1
    elif [ $kept_test = 1 ] && [ $named = 1 ]; then
        echo "named as left out, but kept: $test"
        status=1
    fi
done
[ $status = 0 ] || fail "the configure's output:"$'\n'"$output"
echo "${#kept[@]} of ${#all[@]} tests kept; each left-out one named"

output=$(configure required "$no_gtest" -DKIVORA_REQUIRE_ALL_TESTS=ON) && fail "KIVORA_REQUIRE_ALL_TESTS=ON configured without the test tools"
grep -q "KIVORA_REQUIRE_ALL_TESTS: left out" <<<"$output" || fail "KIVORA_REQUIRE_ALL_TESTS=ON failed otherwise: $output"
echo "KIVORA_REQUIRE_ALL_TESTS=ON fails"

output=$(configure off -DBUILD_TESTING=OFF) || fail "the configure with BUILD_TESTING=OFF: $output"
! grep -q "not used by the project" <<<"$output" || fail "BUILD_TESTING=OFF is unused: $output"
[ -z "$(tests_of "$scratch/off")" ] || fail "BUILD_TESTING=OFF still defines tests"
echo "BUILD_TESTING=OFF defines no test"
