# CTest's BUILD_TESTING switch, a time limit for every test, and the test
# tools: a test whose tool is missing is left out, with one line naming it,
# so that a build needs only the build's own tools.

# Seconds a test may run unless it sets a TIMEOUT of its own: a hung dialog
# or Wine process stops here, not at CI's own limit. CTest reads it from
# DartConfiguration.tcl; `ctest --timeout` overrides it.
set(DART_TESTING_TIMEOUT 180 CACHE STRING "Seconds a test may run unless it sets a TIMEOUT of its own")
# Without CTest's dashboard targets (Nightly, Experimental, ...), which
# kivora does not use.
set_property(GLOBAL PROPERTY CTEST_TARGETS_ADDED 1)
include(CTest)

option(KIVORA_REQUIRE_ALL_TESTS "Fail the configure when a missing tool leaves a test out" OFF)

# Leaves out the named tests, which need WHAT.
function(kivora_leave_out_tests what)
  list(JOIN ARGN " " tests)
  message(STATUS "${what} not found: leaving out ${tests}")
  set_property(GLOBAL APPEND PROPERTY KIVORA_LEFT_OUT_TESTS ${ARGN})
endfunction()

# find_program() for a test tool:
#   kivora_find_test_program(<var> <program> [<find_program options>] TESTS <test>...)
# Leaves out the tests when the program is not found; define them only
# if(<var>).
function(kivora_find_test_program var program)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" TESTS)
  find_program(${var} ${program} ${arg_UNPARSED_ARGUMENTS})
  if(NOT ${var})
    kivora_leave_out_tests(${program} ${arg_TESTS})
  endif()
endfunction()

# At the end of the configure: with KIVORA_REQUIRE_ALL_TESTS, a left-out
# test is an error (scripts/test.sh runs every test).
function(kivora_check_left_out_tests)
  get_property(left_out GLOBAL PROPERTY KIVORA_LEFT_OUT_TESTS)
  if(left_out AND KIVORA_REQUIRE_ALL_TESTS)
    list(JOIN left_out " " left_out)
    message(FATAL_ERROR "KIVORA_REQUIRE_ALL_TESTS: left out for a missing tool: ${left_out}. "
                        "scripts/install-deps.sh test installs every test tool.")
  endif()
endfunction()
