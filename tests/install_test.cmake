# SPDX-License-Identifier: MIT
# Installs the build into a scratch DESTDIR, stripped as the packages are, and runs the installed
# song-demo: it must write its two lines and exit 0, with its manual page and documents beside it.
#
#   cmake -DBUILD_DIR=<build tree> -DSCRATCH=<scratch directory> -P install_test.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${SCRATCH})
set(ENV{DESTDIR} ${SCRATCH})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr --strip
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)

set(installed ${SCRATCH}/usr)
foreach(file IN ITEMS bin/song-demo share/man/man1/song-demo.1.gz share/doc/song-demo/copyright
                      share/doc/song-demo/changelog.gz)
  if(NOT EXISTS ${installed}/${file})
    message(FATAL_ERROR "not installed: /usr/${file}")
  endif()
endforeach()

execute_process(COMMAND ${installed}/bin/song-demo
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(expected "Stairway to Heaven by Led Zeppelin recorded in 1973\n by Led Zeppelin recorded in 0\n")
if(NOT status STREQUAL "0" OR NOT out STREQUAL expected OR NOT err STREQUAL "")
  message(FATAL_ERROR "the installed song-demo gave status ${status}\n"
                      "standard output:\n${out}\nstandard error:\n${err}")
endif()
