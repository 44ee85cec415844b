# SPDX-License-Identifier: MIT
# write_error_message(<variable> <file> <reason>): <file> holds song-demo's error line on a full device
# and nothing more: a message, then ": " and <reason>, the full device's reason, which ends the line.
# Sets <variable> to the message, the whole line where the system gives no reason; stops, naming
# <file> and saying what it must hold, where it holds anything else. Configure and the documents'
# test both read the file through this.
function(write_error_message variable file reason)
  file(READ "${file}" line)
  set(ending ": ${reason}\n")
  string(LENGTH "${line}" line_length)
  string(LENGTH "${ending}" ending_length)
  math(EXPR message_length "${line_length} - ${ending_length}")
  set(text "")
  set(text_ending "")
  if(message_length GREATER 0)
    string(SUBSTRING "${line}" 0 ${message_length} text)
    string(SUBSTRING "${line}" ${message_length} -1 text_ending)
  endif()
  if(text STREQUAL "" OR text MATCHES "[\r\n]" OR NOT text_ending STREQUAL ending)
    message(FATAL_ERROR "${file} must hold song-demo's error line on a full device and nothing more: a "
                        "message, then \": \" and the full device's reason, \"${reason}\", which ends the line")
  endif()
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()
