# SPDX-License-Identifier: MIT
# Installs the build into a scratch DESTDIR, stripped as the packages are, and runs the installed
# song-demo: it must write its two lines and exit 0, with its manual page and documents beside it.
#
#   cmake [-DWINDOWS=ON] [-DLAUNCHER=<command>] -DBUILD_DIR=<build tree> -DCONFIG=<configuration>
#         -DPROGRAM=<file name of song-demo> -DDOC_SUFFIX=<.gz, or nothing where gzip was not found>
#         -DSTATIC=<ON where song-demo is linked statically>
#         -DSCRATCH=<scratch directory> -P install_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/expect_run.cmake)

file(REMOVE_RECURSE ${SCRATCH})
set(ENV{DESTDIR} ${SCRATCH}/root)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --config ${CONFIG} --prefix /usr --strip
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)

set(installed ${SCRATCH}/root/usr)
foreach(file IN ITEMS bin/${PROGRAM} share/man/man1/song-demo.1${DOC_SUFFIX} share/doc/song-demo/copyright
                      share/doc/song-demo/changelog${DOC_SUFFIX})
  if(NOT EXISTS ${installed}/${file})
    message(FATAL_ERROR "not installed: /usr/${file}")
  endif()
endforeach()

# The copyright file speaks of embedded libraries exactly when the link embeds some.
file(READ ${installed}/share/doc/song-demo/copyright copyright)
string(FIND "${copyright}" "is linked statically" embedded)
if(STATIC AND embedded EQUAL -1)
  message(FATAL_ERROR "song-demo is static, and its copyright file names nothing that it embeds")
elseif(NOT STATIC AND NOT embedded EQUAL -1)
  message(FATAL_ERROR "song-demo is linked dynamically, and its copyright file says that it embeds libraries")
endif()

# The Debian package alone carries the lintian override.
if(EXISTS ${installed}/share/lintian)
  message(FATAL_ERROR "installed: /usr/share/lintian")
endif()

expect_demo_output(${LAUNCHER} ${installed}/bin/${PROGRAM})
