# SPDX-License-Identifier: MIT
# Checks every copy of song-demo's output and of the project's version that a document keeps, and
# names each document that disagrees. Each copy shows every line of the output, in its own format,
# and no line that the output lacks; each "<N> bytes" is the output's size (with LF, or CR LF on
# Windows); each version is the project's.
#
#   cmake -DEXPECTED_OUTPUT=<file> -DVERSION=<project version> -DSOURCE_DIR=<project> -P docs_test.cmake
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
  "README.md|plain" "doc/song-demo.1|man" "debian/control|control" "packaging/unix/README|indented"
  "packaging/windows/README.txt|indented")
# The documents that give the output's size, and those that name the version.
set(sized README.md doc/packaging.md doc/song-demo.1 packaging/unix/README packaging/windows/README.txt
    debian/control)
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

# expect_only(<regex> <allowed> <what is right> <document>...): every text that <regex> matches in
# each document is one of <allowed>, or the document is named, with <what is right>.
function(expect_only regex allowed right)
  foreach(document IN LISTS ARGN)
    file(READ ${SOURCE_DIR}/${document} text)
    string(REGEX MATCHALL "${regex}" found "${text}")
    foreach(match IN LISTS found)
      if(NOT match IN_LIST allowed)
        list(APPEND problems "${document} says \"${match}\", and ${right}")
      endif()
    endforeach()
  endforeach()
  set(problems "${problems}" PARENT_SCOPE)
endfunction()
expect_only("[0-9]+ bytes" "${size} bytes;${crlf_size} bytes"
            "the output is ${size} bytes (${crlf_size} with CR LF)" ${sized})
expect_only("[0-9]+\\.[0-9]+\\.[0-9]+(\\.[0-9]+)?" "${VERSION};${VERSION}.0" "the project is version ${VERSION}"
            ${versioned})

# The manual page's title line names the version.
file(STRINGS ${SOURCE_DIR}/doc/song-demo.1 title REGEX "^\\.TH ")
string(REPLACE "." "\\." escaped_version "${VERSION}")
if(NOT title MATCHES " \"song\\\\-demo ${escaped_version}\" ")
  list(APPEND problems "doc/song-demo.1's title line does not name version ${VERSION}: ${title}")
endif()

if(problems)
  list(REMOVE_DUPLICATES problems)
  list(JOIN problems "\n" problems)
  message("${problems}")
  message(FATAL_ERROR "These documents disagree with the output in ${EXPECTED_OUTPUT}, or with version "
                      "${VERSION} (debian/changelog's latest entry): update them.")
endif()
message(STATUS "Every document agrees with the output's ${line_count} lines, ${size} bytes, and version ${VERSION}")
