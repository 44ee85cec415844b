# SPDX-License-Identifier: MIT
# Cross-builds for 64-bit Windows with MinGW-w64's GCC (Debian: g++-mingw-w64-x86-64-posix), and runs
# what it builds under Wine (Debian: wine64), in a Wine prefix of the build tree's own.
#
#   cmake -B build/windows --toolchain cmake/toolchains/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(SONG_DEMO_WINE NAMES wine wine64 PATHS /usr/lib/wine)
if(SONG_DEMO_WINE)
  # WINEDEBUG=-all keeps Wine's own diagnostics off the standard error that the tests compare.
  set(SONG_DEMO_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${CMAKE_COMMAND} -E env WINEPREFIX=${SONG_DEMO_WINE_PREFIX} WINEDEBUG=-all ${SONG_DEMO_WINE})
endif()
