# SPDX-License-Identifier: MIT
# Cross-builds for Linux on another processor with Debian's cross compilers (crossbuild-essential-ARCH),
# and runs what it builds under qemu's user-mode emulator (Debian: qemu-user). SONG_DEMO_CROSS_ARCH
# names the target by its Debian architecture.
#
#   cmake -B build/armhf --toolchain cmake/toolchains/linux-cross.cmake -DSONG_DEMO_CROSS_ARCH=armhf

# One line a target: Debian's architecture, the GNU triplet, CMake's processor, qemu-user's name.
set(song_demo_cross_targets
  "arm64 aarch64-linux-gnu aarch64 aarch64"
  "armel arm-linux-gnueabi armv5tel arm"
  "armhf arm-linux-gnueabihf armv7l arm"
  "i386 i686-linux-gnu i686 i386"
  "mips64el mips64el-linux-gnuabi64 mips64el mips64el"
  "mipsel mipsel-linux-gnu mipsel mipsel"
  "ppc64el powerpc64le-linux-gnu ppc64le ppc64le"
  "s390x s390x-linux-gnu s390x s390x")

# try_compile reads this file again, in a project of its own: it needs the target there too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SONG_DEMO_CROSS_ARCH)
set(target "")
foreach(line IN LISTS song_demo_cross_targets)
  string(REPLACE " " ";" line "${line}")
  list(GET line 0 architecture)
  if(architecture STREQUAL "${SONG_DEMO_CROSS_ARCH}")
    set(target ${line})
  endif()
endforeach()
if(NOT target)
  string(REGEX REPLACE " [^;]*" "" known "${song_demo_cross_targets}")
  string(REPLACE ";" ", " known "${known}")
  message(FATAL_ERROR "SONG_DEMO_CROSS_ARCH is '${SONG_DEMO_CROSS_ARCH}': give one of ${known}")
endif()
list(GET target 1 triplet)
list(GET target 2 processor)
list(GET target 3 qemu)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${processor})
set(CMAKE_C_COMPILER ${triplet}-gcc)
set(CMAKE_CXX_COMPILER ${triplet}-g++)

# The cross packages' root, and the whole system's, where Debian's multiarch libraries for the target
# (libgtest-dev:ARCH, say) are in /usr/lib/TRIPLET.
set(CMAKE_FIND_ROOT_PATH /usr/${triplet} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The emulated program's loader and libraries come from one package, never mixed: the target's own
# multiarch libc6 where it is installed, as on a machine of that processor; otherwise the cross
# package's, through qemu's -L. A loader of one glibc build with a libc.so.6 of another may abort.
find_program(SONG_DEMO_QEMU qemu-${qemu})
find_program(SONG_DEMO_DPKG_QUERY dpkg-query)
if(SONG_DEMO_QEMU)
  set(multiarch_libc "")
  if(SONG_DEMO_DPKG_QUERY)
    execute_process(COMMAND ${SONG_DEMO_DPKG_QUERY} -W -f=\${Status} libc6:${SONG_DEMO_CROSS_ARCH}
                    OUTPUT_VARIABLE multiarch_libc ERROR_QUIET)
  endif()
  if(multiarch_libc MATCHES "ok installed")
    set(CMAKE_CROSSCOMPILING_EMULATOR ${SONG_DEMO_QEMU})
  else()
    set(CMAKE_CROSSCOMPILING_EMULATOR ${SONG_DEMO_QEMU} -L /usr/${triplet})
  endif()
endif()
