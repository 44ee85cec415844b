# SPDX-License-Identifier: MIT
# Sets SONG_DEMO_GLIBC_SOURCE: a paragraph for NOTICES that says which GNU C Library a static
# song-demo embeds and where its source is to be had. On Debian, dpkg knows the source package and
# version that the toolchain's libc.a came from, and Debian keeps every version's source; elsewhere,
# the version that the headers give, and GNU's release of it.

execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${compiler_flags} -print-file-name=libc.a
                OUTPUT_VARIABLE libc OUTPUT_STRIP_TRAILING_WHITESPACE)
file(REAL_PATH "${libc}" libc)
find_program(SONG_DEMO_DPKG_QUERY dpkg-query)
set(source_package "")
if(SONG_DEMO_DPKG_QUERY)
  execute_process(COMMAND ${SONG_DEMO_DPKG_QUERY} --search ${libc}
                  OUTPUT_VARIABLE owner RESULT_VARIABLE status ERROR_QUIET)
  if(status EQUAL 0 AND owner MATCHES "^([^:, ]+(:[a-z0-9]+)?): ")
    execute_process(COMMAND ${SONG_DEMO_DPKG_QUERY} --show "--showformat=\${source:Package}\n\${source:Version}"
                            ${CMAKE_MATCH_1}
                    OUTPUT_VARIABLE source_package RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0)
      set(source_package "")
    endif()
  endif()
endif()

if(source_package MATCHES "^([^\n]+)\n([^\n]+)$")
  set(package ${CMAKE_MATCH_1})
  set(version ${CMAKE_MATCH_2})
  string(REPLACE "+" "%2B" url_version "${version}")
  string(CONCAT where
    "song-demo embeds the GNU C Library as Debian builds it: Debian's source package\n"
    "${package}, version ${version}. Debian keeps that source at\n"
    "https://snapshot.debian.org/package/${package}/${url_version}/\n"
    "and, on Debian, `apt-get source ${package}=${version}` fetches it.\n")
else()
  file(WRITE ${PROJECT_BINARY_DIR}/CMakeFiles/glibc-version.cpp
       "#include <cstdio>\nsong_demo_glibc_version __GLIBC__.__GLIBC_MINOR__\n")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${compiler_flags} -E -P ${PROJECT_BINARY_DIR}/CMakeFiles/glibc-version.cpp
                  OUTPUT_VARIABLE preprocessed ERROR_QUIET)
  string(REGEX MATCH "song_demo_glibc_version ([0-9]+) *\\. *([0-9]+)" found "${preprocessed}")
  set(version "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}")
  string(CONCAT where
    "song-demo embeds version ${version} of the GNU C Library, as the toolchain that built it\n"
    "provides it. GNU keeps that release's source at\n"
    "https://ftp.gnu.org/gnu/glibc/glibc-${version}.tar.xz\n"
    "and the toolchain's vendor has the source of any changes that it made.\n")
endif()
string(CONCAT SONG_DEMO_GLIBC_SOURCE
  "Where the source of the GNU C Library is\n\n"
  "${where}\n"
  "song-demo's own source is its source release, ${PROJECT_NAME}-${PROJECT_VERSION}.tar.gz, under the\n"
  "MIT licence: with the two, song-demo can be rebuilt against a changed library, as\n"
  "section 6 of the licence below provides.\n")
