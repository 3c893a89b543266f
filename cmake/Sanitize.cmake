# KIVORA_SANITIZE=ON builds everything that follows with AddressSanitizer
# and UndefinedBehaviorSanitizer. Undefined behaviour aborts the run like a
# memory error does, so a test suite cannot pass over it.
# scripts/test-sanitized.sh builds this into build-asan/ and runs the tests
# with the leak suppressions of tests/toolkit-leaks.supp.
option(KIVORA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(KIVORA_SANITIZE)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    message(FATAL_ERROR "KIVORA_SANITIZE needs gcc or clang")
  endif()
  set(kivora_sanitize_flags
      -fsanitize=address,undefined
      -fno-sanitize-recover=all
      -fno-omit-frame-pointer)
  add_compile_options(${kivora_sanitize_flags})
  add_link_options(${kivora_sanitize_flags})
endif()
