# SPDX-License-Identifier: MIT
# Reads song-demo.exe's version resource, as Explorer shows it in the file's Details, back with GNU
# windres: the FileVersion string spells out the fixed FILEVERSION, the ProductVersion string is the
# project's version, and the product, file name, description and copyright are there.
#
#   cmake -DWINDRES=<windres> -DPROGRAM=<song-demo.exe> -DVERSION=<project version>
#         -P version_resource_test.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${WINDRES} -i ${PROGRAM} -O rc OUTPUT_VARIABLE resource COMMAND_ERROR_IS_FATAL ANY)
# value(<variable> <name>): the string that the resource gives <name>, or empty.
function(value variable name)
  string(REGEX MATCH "VALUE \"${name}\", \"([^\"]*)\"" found "${resource}")
  set(${variable} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

if(NOT resource MATCHES "FILEVERSION ([0-9]+), ([0-9]+), ([0-9]+), ([0-9]+)")
  message(FATAL_ERROR "${PROGRAM} has no fixed FILEVERSION:\n${resource}")
endif()
set(fixed "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}.${CMAKE_MATCH_4}")
set(problems "")
if(NOT fixed STREQUAL "${VERSION}.0")
  list(APPEND problems "the fixed FILEVERSION is ${fixed}, not ${VERSION}.0")
endif()
value(file_version FileVersion)
if(NOT file_version STREQUAL fixed)
  list(APPEND problems "the FileVersion string is \"${file_version}\", the fixed FILEVERSION ${fixed}")
endif()
value(product_version ProductVersion)
if(NOT product_version STREQUAL VERSION)
  list(APPEND problems "the ProductVersion string is \"${product_version}\", not ${VERSION}")
endif()
foreach(field IN ITEMS "ProductName=^song-demo$" "OriginalFilename=^song-demo\\.exe$" "FileDescription=."
                       "LegalCopyright=^Copyright ")
  string(REGEX MATCH "^[^=]*" name "${field}")
  string(REGEX REPLACE "^[^=]*=" "" pattern "${field}")
  value(text ${name})
  if(NOT text MATCHES "${pattern}")
    list(APPEND problems "${name} is \"${text}\"")
  endif()
endforeach()
if(problems)
  list(JOIN problems "\n" problems)
  message(FATAL_ERROR "${PROGRAM}'s version resource:\n${problems}")
endif()
message(STATUS "${PROGRAM}: FileVersion ${file_version}, ProductVersion ${product_version}")
