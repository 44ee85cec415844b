# SPDX-License-Identifier: MIT
# Checks what the README and doc/packaging.md say of song-demo against the program and the project:
# the README shows each line that song-demo writes, each "<N> bytes" is the size of its output (with
# LF, or CR LF on Windows), and each version, in a package's name or the version resource's four
# parts, is the project's.
#
#   cmake [-DLAUNCHER=<command>] -DPROGRAM=<song-demo> -DVERSION=<project version>
#         -DSOURCE_DIR=<project> -P docs_test.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${LAUNCHER} ${PROGRAM} OUTPUT_VARIABLE output ERROR_QUIET RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "${PROGRAM} exited ${status}")
endif()
string(REPLACE "\r" "" output "${output}")
string(LENGTH "${output}" size)
string(REGEX MATCHALL "[^\n]*\n" lines "${output}")
list(LENGTH lines line_count)
math(EXPR crlf_size "${size} + ${line_count}")

set(problems "")
foreach(document IN ITEMS README.md doc/packaging.md)
  file(READ ${SOURCE_DIR}/${document} text)
  string(REGEX MATCHALL "[0-9]+ bytes" counts "${text}")
  foreach(count IN LISTS counts)
    if(NOT count STREQUAL "${size} bytes" AND NOT count STREQUAL "${crlf_size} bytes")
      list(APPEND problems "${document} says \"${count}\"; song-demo writes ${size} (${crlf_size} with CR LF)")
    endif()
  endforeach()
  string(REGEX MATCHALL "[0-9]+\\.[0-9]+\\.[0-9]+(\\.[0-9]+)?" versions "${text}")
  foreach(version IN LISTS versions)
    if(NOT version STREQUAL VERSION AND NOT version STREQUAL "${VERSION}.0")
      list(APPEND problems "${document} names version ${version}; the project is ${VERSION}")
    endif()
  endforeach()
endforeach()

file(STRINGS ${SOURCE_DIR}/README.md readme)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "\n$" "" line "${line}")
  if(NOT line IN_LIST readme)
    list(APPEND problems "README.md does not show the line song-demo writes: \"${line}\"")
  endif()
endforeach()

if(problems)
  list(JOIN problems "\n" problems)
  message(FATAL_ERROR "${problems}")
endif()
message(STATUS "README.md and doc/packaging.md agree with song-demo's ${size} bytes and version ${VERSION}")
