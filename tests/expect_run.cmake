# SPDX-License-Identifier: MIT
# What the test scripts share: checks of how song-demo ends and of the exact bytes that it writes.
# Bytes are compared as hex, because CMake drops a carriage return before a line feed when it reads a
# file or a pipe as text, and shown as text with C escapes for every byte that is not printable ASCII.
#
# EXPECTED_OUTPUT: the file that holds song-demo's output, each line ended by LF.
# WINDOWS: set where song-demo writes text-mode output, each line ended by CR LF.

if(WINDOWS)
  set(end_of_line "\r\n")
else()
  set(end_of_line "\n")
endif()
string(HEX "${end_of_line}" end_of_line_hex)

# printable(<variable> <hex>): the bytes of <hex> as text, each control byte, backslash or byte above
# 0x7e as a C escape (\n, \r, \t, \\, \xHH).
function(printable variable hex)
  string(REGEX MATCHALL ".." bytes "${hex}")
  set(text "")
  foreach(byte IN LISTS bytes)
    math(EXPR code "0x${byte}")
    if(byte STREQUAL "0a")
      string(APPEND text "\\n")
    elseif(byte STREQUAL "0d")
      string(APPEND text "\\r")
    elseif(byte STREQUAL "09")
      string(APPEND text "\\t")
    elseif(byte STREQUAL "5c")
      string(APPEND text "\\\\")
    elseif(code GREATER_EQUAL 32 AND code LESS 127)
      string(ASCII ${code} character)
      string(APPEND text "${character}")
    else()
      string(APPEND text "\\x${byte}")
    endif()
  endforeach()
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# Runs <command> with standard output into <output> and standard error into a file under SCRATCH;
# sets status, and err_hex to what standard error received, in the caller's scope.
macro(run_to output)
  file(MAKE_DIRECTORY ${SCRATCH})
  execute_process(COMMAND ${ARGN} OUTPUT_FILE ${output} ERROR_FILE ${SCRATCH}/err RESULT_VARIABLE status)
  file(READ ${SCRATCH}/err err_hex HEX)
endmacro()

# Fails unless <command> writes exactly the bytes of EXPECTED_OUTPUT (with the platform's end of
# line), nothing on standard error, and exits 0.
function(expect_demo_output)
  run_to(${SCRATCH}/out ${ARGN})
  file(READ ${SCRATCH}/out out_hex HEX)
  file(READ ${EXPECTED_OUTPUT} expected_text)
  string(REPLACE "\n" "${end_of_line}" expected_text "${expected_text}")
  string(HEX "${expected_text}" expected_hex)
  if(NOT status STREQUAL "0" OR NOT out_hex STREQUAL expected_hex OR NOT err_hex STREQUAL "")
    printable(out "${out_hex}")
    printable(expected "${expected_hex}")
    printable(err "${err_hex}")
    message(FATAL_ERROR "${ARGN}\ngave status ${status}\nstandard output: \"${out}\"\n"
                        "expected:        \"${expected}\"\nstandard error:  \"${err}\"")
  endif()
endfunction()

# Fails unless <command>, writing to a full device, reports it in one line on standard error,
# "song-demo: write error: " and a reason, and exits 1.
function(expect_write_error)
  run_to(/dev/full ${ARGN})
  string(HEX "song-demo: write error: " prefix)
  # Whole bytes, none of them a line feed (0a) or a carriage return (0d), then the end of line.
  if(NOT status STREQUAL "1" OR NOT err_hex MATCHES "^${prefix}(0[1-9bcef]|[1-9a-f][0-9a-f])+${end_of_line_hex}$")
    printable(err "${err_hex}")
    message(FATAL_ERROR "${ARGN} >/dev/full\ngave status ${status}\nstandard error: \"${err}\"")
  endif()
endfunction()
