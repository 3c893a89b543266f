# Sourced by the scripts that build or run tests: how many jobs at once,
# in the variables that `cmake --build` and `ctest` read themselves.
# CMAKE_BUILD_PARALLEL_LEVEL (default: every core) sets both;
# CTEST_PARALLEL_LEVEL the tests' alone.
# shellcheck shell=bash
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$CMAKE_BUILD_PARALLEL_LEVEL}
