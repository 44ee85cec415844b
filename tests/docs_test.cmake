# SPDX-License-Identifier: MIT
# Checks every copy of song-demo's output, of its error line on a full device, of the project's
# version and of its date that a document keeps, and names each document that disagrees, with the
# line where it can. Each copy shows every line of the output, in its own format, and no line that
# the output lacks; each "<N> bytes" is the output's size (with LF, or CR LF on Windows); each error
# line is the full device's, and the manual page's DIAGNOSTICS shows the line's form with and without
# a reason; each version is the project's; the manual page is dated as debian/changelog's latest
# entry.
#
#   cmake -DEXPECTED_OUTPUT=<file> -DEXPECTED_WRITE_ERROR=<file> -DFULL_DEVICE_REASON=<its reason>
#         -DVERSION=<project version> -DSOURCE_DIR=<project> -P docs_test.cmake
cmake_minimum_required(VERSION 3.25)

file(READ ${EXPECTED_OUTPUT} output)
string(LENGTH "${output}" size)
string(REGEX MATCHALL "[^\n]*\n" lines "${output}")
list(TRANSFORM lines REPLACE "\n$" "")
list(LENGTH lines line_count)
math(EXPR crlf_size "${size} + ${line_count}")

# Each document that shows the output, and how it shows a line: plain, indented, as a Debian
# description's verbatim line, or in a manual page (a hyphen escaped).
set(copies
  "README.md|plain" "doc/song-demo.1|man" "debian/control|control" "packaging/unix/README.in|indented"
  "packaging/windows/README.txt.in|indented")
# The documents that give the output's size, those that show the error line, and those that name the
# version.
set(sized README.md doc/packaging.md doc/song-demo.1 packaging/unix/README.in packaging/windows/README.txt.in
    debian/control)
set(with_error_line "README.md|plain" "doc/song-demo.1|man" "packaging/unix/README.in|plain"
    "packaging/windows/README.txt.in|plain")
set(versioned README.md doc/packaging.md doc/song-demo.1)

# shown(<variable> <format> <line>): how a document in <format> shows <line>.
function(shown variable format line)
  if(format STREQUAL "man")
    string(REPLACE "\\" "\\e" line "${line}")
    string(REPLACE "-" "\\-" line "${line}")
  elseif(format STREQUAL "indented")
    set(line "    ${line}")
  elseif(format STREQUAL "control")
    set(line "  ${line}")
  endif()
  set(${variable} "${line}" PARENT_SCOPE)
endfunction()

# literal(<variable> <text>): <text> as a regular expression that matches it literally.
function(literal variable text)
  string(REGEX REPLACE "([][.^$|()*+?{}\\])" "\\\\\\1" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

set(problems "")
# A line of the output's shape, "... recorded in <year>": a stale copy's line has it too.
set(output_line_regex " recorded in -?[0-9]+")
foreach(copy IN LISTS copies)
  string(REPLACE "|" ";" copy "${copy}")
  list(GET copy 0 document)
  list(GET copy 1 format)
  file(STRINGS ${SOURCE_DIR}/${document} text)
  set(wanted "")
  foreach(line IN LISTS lines)
    shown(line "${format}" "${line}")
    list(APPEND wanted "${line}")
    if(NOT line IN_LIST text)
      list(APPEND problems "${document} does not show the output's line \"${line}\"")
    endif()
  endforeach()
  foreach(line IN LISTS text)
    if(line MATCHES "${output_line_regex}" AND NOT line IN_LIST wanted)
      list(APPEND problems "${document} shows a line that the output lacks: \"${line}\"")
    endif()
  endforeach()
endforeach()

# each_match(<document> <regex>): sets matches to each text that <regex> matches in <document>, with
# its line: "<line>|<text>".
function(each_match document regex)
  file(READ ${SOURCE_DIR}/${document} text)
  set(found "")
  set(line 1)
  while(text MATCHES "${regex}")
    set(match "${CMAKE_MATCH_0}")
    string(FIND "${text}" "${match}" at)
    string(SUBSTRING "${text}" 0 ${at} before)
    string(REGEX MATCHALL "\n" breaks "${before}")
    list(LENGTH breaks count)
    math(EXPR line "${line} + ${count}")
    list(APPEND found "${line}|${match}")
    string(LENGTH "${match}" length)
    math(EXPR after "${at} + ${length}")
    string(SUBSTRING "${text}" ${after} -1 text)
  endwhile()
  set(matches "${found}" PARENT_SCOPE)
endfunction()

# expect_only(<regex> <allowed> <what is right> <document>...): every text that <regex> matches in
# each document is one of <allowed>, or the document and line are named, with <what is right>.
function(expect_only regex allowed right)
  foreach(document IN LISTS ARGN)
    each_match(${document} "${regex}")
    foreach(match IN LISTS matches)
      string(REGEX MATCH "^[0-9]+" line "${match}")
      string(REGEX REPLACE "^[0-9]+\\|" "" match "${match}")
      if(NOT match IN_LIST allowed)
        list(APPEND problems "${document}:${line} says \"${match}\", and ${right}")
      endif()
    endforeach()
  endforeach()
  set(problems "${problems}" PARENT_SCOPE)
endfunction()
expect_only("[0-9]+ bytes" "${size} bytes;${crlf_size} bytes"
            "the output is ${size} bytes (${crlf_size} with CR LF)" ${sized})
expect_only("[0-9]+\\.[0-9]+\\.[0-9]+(\\.[0-9]+)?" "${VERSION};${VERSION}.0" "the project is version ${VERSION}"
            ${versioned})

# The error line on a full device: shown in each document that tells of a failed write, and no other
# error line with a reason; the line of every other failure has that failure's own reason in its place.
include(${CMAKE_CURRENT_LIST_DIR}/WriteErrorLine.cmake)
write_error_message(error_message ${EXPECTED_WRITE_ERROR} "${FULL_DEVICE_REASON}")
file(STRINGS ${EXPECTED_WRITE_ERROR} error_line)
string(FIND "${error_line}" "${FULL_DEVICE_REASON}" reason_at REVERSE)
string(SUBSTRING "${error_line}" 0 ${reason_at} error_lead)
foreach(copy IN LISTS with_error_line)
  string(REPLACE "|" ";" copy "${copy}")
  list(GET copy 0 document)
  list(GET copy 1 format)
  shown(wanted "${format}" "${error_line}")
  file(READ ${SOURCE_DIR}/${document} text)
  string(FIND "${text}" "${wanted}" found)
  if(found EQUAL -1)
    list(APPEND problems "${document} does not show the error line \"${wanted}\"")
  endif()
  shown(prefix "${format}" "${error_lead}")
  literal(prefix "${prefix}")
  expect_only("${prefix}[A-Z][a-z]*( [a-z]+)*" "${wanted}" "the error line on a full device is \"${wanted}\""
              ${document})
endforeach()

# The manual page's DIAGNOSTICS shows the error line's two forms in its examples, and nothing else:
# with the reason in italics, and the line where the system gives no reason, the message alone.
shown(form man "${error_lead}")
shown(reasonless man "${error_message}")
set(forms "${form}\\fIreason\\fP" "${reasonless}")
file(READ ${SOURCE_DIR}/doc/song-demo.1 page)
set(number 0)
set(section "")
set(in_example FALSE)
set(shown_forms "")
while(NOT page STREQUAL "")
  string(FIND "${page}" "\n" end)
  if(end EQUAL -1)
    set(line "${page}")
    set(page "")
  else()
    string(SUBSTRING "${page}" 0 ${end} line)
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${page}" ${end} -1 page)
  endif()
  math(EXPR number "${number} + 1")
  if(line MATCHES "^\\.SH (.*)")
    set(section "${CMAKE_MATCH_1}")
  elseif(line STREQUAL ".EX" OR line STREQUAL ".EE")
    string(COMPARE EQUAL "${line}" ".EX" in_example)
  elseif(in_example AND section STREQUAL "DIAGNOSTICS")
    if(line IN_LIST forms)
      list(APPEND shown_forms "${line}")
    else()
      list(APPEND problems "doc/song-demo.1:${number} says \"${line}\", which is neither form of the error line")
    endif()
  endif()
endwhile()
foreach(wanted IN LISTS forms)
  if(NOT wanted IN_LIST shown_forms)
    list(APPEND problems "doc/song-demo.1's DIAGNOSTICS does not show the error line's form \"${wanted}\"")
  endif()
endforeach()

# The manual page's title line names the version.
file(STRINGS ${SOURCE_DIR}/doc/song-demo.1 title REGEX "^\\.TH ")
string(REPLACE "." "\\." escaped_version "${VERSION}")
if(NOT title MATCHES " \"song\\\\-demo ${escaped_version}\" ")
  list(APPEND problems "doc/song-demo.1's title line does not name version ${VERSION}: ${title}")
endif()

# The manual page is dated as debian/changelog's latest entry, whose trailer line gives the date as
# RFC 5322 does ("Wed, 16 Dec 2026 00:00:00 +0000").
file(STRINGS ${SOURCE_DIR}/debian/changelog trailer REGEX "^ -- " LIMIT_COUNT 1)
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
if(NOT trailer MATCHES ">  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "debian/changelog's latest entry has no date: ${trailer}")
endif()
list(FIND months ${CMAKE_MATCH_2} month)
math(EXPR month "${month} + 1")
math(EXPR day "${CMAKE_MATCH_1}")
if(month LESS 10)
  set(month 0${month})
endif()
if(day LESS 10)
  set(day 0${day})
endif()
set(changelog_date "${CMAKE_MATCH_3}-${month}-${day}")
if(NOT title MATCHES "^\\.TH [^ ]+ [0-9]+ ${changelog_date} ")
  list(APPEND problems
       "doc/song-demo.1's title line is not dated ${changelog_date}, as debian/changelog's latest entry: ${title}")
endif()

if(problems)
  list(REMOVE_DUPLICATES problems)
  list(JOIN problems "\n" problems)
  message("${problems}")
  message(FATAL_ERROR "These documents disagree with the output in ${EXPECTED_OUTPUT}, the error line in "
                      "${EXPECTED_WRITE_ERROR}, or version ${VERSION} and the date of debian/changelog's "
                      "latest entry: update them.")
endif()
message(STATUS "Every document agrees with the output's ${line_count} lines, ${size} bytes, its error line, "
               "version ${VERSION} and date ${changelog_date}")
