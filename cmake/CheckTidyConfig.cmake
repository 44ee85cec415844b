# SPDX-License-Identifier: MIT
# Fails unless CLANG_TIDY reads .clang-tidy without error and enables a check for every pattern
# that the file names. clang-tidy falls back to its defaults on a file it cannot parse and says so
# only on standard error, which a build's tidy wrapper does not show; this makes that a failure.
#
#   cmake -DCLANG_TIDY=clang-tidy-19 -P cmake/CheckTidyConfig.cmake     (from the source tree)
cmake_minimum_required(VERSION 3.25)

foreach(request IN ITEMS --dump-config --list-checks)
  execute_process(COMMAND ${CLANG_TIDY} ${request}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT result EQUAL 0 OR NOT errors STREQUAL "")
    message(FATAL_ERROR "${CLANG_TIDY} ${request} failed on .clang-tidy:\n${errors}")
  endif()
  set(output${request} "${output}")
endforeach()

# The effective Checks, quoted, comma-separated, possibly split across lines; clang-tidy's
# defaults come first, and the file's own list starts after its last "-*".
if(NOT output--dump-config MATCHES "\nChecks: *['\"]([^'\"]*)['\"]")
  message(FATAL_ERROR "${CLANG_TIDY} --dump-config shows no Checks:\n${output--dump-config}")
endif()
string(REGEX REPLACE "(\\\\n| |\n)" "" patterns "${CMAKE_MATCH_1}")
string(REPLACE "," ";" patterns "${patterns}")
list(FIND patterns "-*" reset)
while(NOT reset EQUAL -1)
  math(EXPR first "${reset} + 1")
  list(SUBLIST patterns ${first} -1 patterns)
  list(FIND patterns "-*" reset)
endwhile()

set(unmatched "")
foreach(pattern IN LISTS patterns)
  if(pattern MATCHES "^-")
    continue()
  endif()
  string(REPLACE "*" "[^\n]*" regex "${pattern}")
  if(NOT output--list-checks MATCHES "\n +${regex}\n")
    list(APPEND unmatched "${pattern}")
  endif()
endforeach()
if(unmatched)
  list(JOIN unmatched ", " unmatched)
  message(FATAL_ERROR "${CLANG_TIDY} enables no check for: ${unmatched}\n${output--list-checks}")
endif()
