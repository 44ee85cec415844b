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
list(LENGTH sources count)
if(MODE STREQUAL "check")
  execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${sources} WORKING_DIRECTORY ${root} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "clang-format found sources out of format; `cmake -DMODE=fix -P cmake/Format.cmake` "
                        "or the fix-format target rewrites them")
  endif()
  message(STATUS "clang-format: checked ${count} sources, all in format")
elseif(MODE STREQUAL "fix")
  # clang-format's own report names each source and line out of format; then it rewrites them.
  execute_process(COMMAND ${CLANG_FORMAT} --dry-run ${sources} WORKING_DIRECTORY ${root} ERROR_VARIABLE report)
  execute_process(COMMAND ${CLANG_FORMAT} -i ${sources} WORKING_DIRECTORY ${root} COMMAND_ERROR_IS_FATAL ANY)
  if(report)
    message("${report}")
    message(STATUS "clang-format: rewrote the places named above, of ${count} sources")
  else()
    message(STATUS "clang-format: ${count} sources, all in format already; none rewritten")
  endif()
else()
  message(FATAL_ERROR "MODE must be check or fix, not '${MODE}'")
endif()
