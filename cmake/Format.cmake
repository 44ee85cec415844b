# SPDX-License-Identifier: MIT
# Checks or rewrites the format of every C and C++ source against .clang-format, with the
# clang-format that CI uses (14) where it is installed under its versioned name. Needs no configured
# build tree.
#
#   cmake -DMODE=check|fix -P cmake/Format.cmake
cmake_minimum_required(VERSION 3.25)
get_filename_component(root ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)

find_program(CLANG_FORMAT NAMES clang-format-14 clang-format REQUIRED)
execute_process(COMMAND ${CLANG_FORMAT} --version OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE)
message(STATUS "${version}")

file(GLOB_RECURSE sources RELATIVE ${root}
     ${root}/src/*.h ${root}/src/*.cpp ${root}/tests/*.h ${root}/tests/*.cpp ${root}/bench/*.c
     ${root}/bench/*.cpp ${root}/cmake/*.h)
list(SORT sources)
if(MODE STREQUAL "check")
  set(arguments --dry-run -Werror)
elseif(MODE STREQUAL "fix")
  set(arguments -i)
else()
  message(FATAL_ERROR "MODE must be check or fix, not '${MODE}'")
endif()
# In fix mode, each source's hash before the run, to name those that it rewrote.
if(MODE STREQUAL "fix")
  foreach(source IN LISTS sources)
    file(SHA256 ${root}/${source} "before_${source}")
  endforeach()
endif()
execute_process(COMMAND ${CLANG_FORMAT} ${arguments} ${sources} WORKING_DIRECTORY ${root}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "clang-format found sources out of format; `cmake -DMODE=fix -P cmake/Format.cmake` "
                      "or the fix-format target rewrites them")
endif()
list(LENGTH sources count)
if(MODE STREQUAL "check")
  message(STATUS "clang-format: checked ${count} sources, all in format")
else()
  set(rewritten "")
  foreach(source IN LISTS sources)
    file(SHA256 ${root}/${source} after)
    if(NOT after STREQUAL "${before_${source}}")
      list(APPEND rewritten ${source})
    endif()
  endforeach()
  list(LENGTH rewritten changed)
  list(JOIN rewritten ", " rewritten)
  if(changed EQUAL 0)
    message(STATUS "clang-format: ${count} sources, all in format already; none rewritten")
  else()
    message(STATUS "clang-format: rewrote ${changed} of ${count} sources: ${rewritten}")
  endif()
endif()
