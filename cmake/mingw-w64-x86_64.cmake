# Cross build for 64-bit Windows with Debian's MinGW-w64 (see
# docs/windows-toolchain.md):
#   cmake -S . -B build-msw -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DwxWidgets_CONFIG_EXECUTABLE="$(scripts/build-wx-msw.sh | tail -1)/bin/wx-config"
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix thread model: GCC 12's default win32 one has no std::thread or
# std::mutex.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
# FindwxWidgets looks for wx/version.h in wx-config's include folders, which
# live in the cache, outside the MinGW root.
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
# Else config-mode find_package also takes the host's Linux packages from
# /usr/lib/cmake (clang-14's is there). Name a MinGW build with its
# <Package>_DIR, as GTest_DIR for build-gtest-msw.sh's.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The runtime DLLs of libgcc, libstdc++ and winpthread sit in no folder Wine
# or Windows searches: link them in, so every .exe runs on its own.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# try_run, add_test and custom commands that run a built .exe go through
# Wine in kivora's own prefix.
get_filename_component(_kivora_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${_kivora_root}/scripts/wine-run.sh")
