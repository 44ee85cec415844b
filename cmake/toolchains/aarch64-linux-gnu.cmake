# SPDX-License-Identifier: MIT
# Cross-builds for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu, and runs what it builds
# under qemu's user-mode emulator (Debian: qemu-user).
#
#   cmake -B build/aarch64 --toolchain cmake/toolchains/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(SONG_DEMO_QEMU qemu-aarch64)
if(SONG_DEMO_QEMU)
  # -L: where the emulated program's loader and libraries are, for a dynamically linked build.
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SONG_DEMO_QEMU} -L ${CMAKE_FIND_ROOT_PATH})
endif()
