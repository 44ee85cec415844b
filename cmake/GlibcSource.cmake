# SPDX-License-Identifier: MIT
# song_demo_glibc_source(<variable> <compiler> [<flag>...]): sets <variable> to the section of NOTICES
# that says what must go with a static song-demo, and where each source is. The compiler and its
# flags are those that link song-demo. On Debian, dpkg knows the source package and version that the
# toolchain's libc.a came from, and Debian keeps every version's source; elsewhere, the version that
# the headers give, and GNU's release of it.
function(song_demo_glibc_source variable)
  execute_process(COMMAND ${ARGN} -print-file-name=libc.a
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
      "- The GNU C Library, as Debian builds it: Debian's source package ${package},\n"
      "  version ${version}. Debian keeps every version's source at\n"
      "  https://snapshot.debian.org/package/${package}/${url_version}/\n"
      "  which a web browser opens; `dget` (Debian: devscripts) fetches and unpacks\n"
      "  the .dsc that the page links. `apt-get source ${package}=${version}` does the\n"
      "  same only where apt's sources hold a deb-src line, and only while Debian's\n"
      "  archive still holds that version.\n")
  else()
    file(WRITE ${PROJECT_BINARY_DIR}/CMakeFiles/glibc-version.cpp
         "#include <cstdio>\nsong_demo_glibc_version __GLIBC__.__GLIBC_MINOR__\n")
    execute_process(COMMAND ${ARGN} -E -P ${PROJECT_BINARY_DIR}/CMakeFiles/glibc-version.cpp
                    OUTPUT_VARIABLE preprocessed ERROR_QUIET)
    string(REGEX MATCH "song_demo_glibc_version ([0-9]+) *\\. *([0-9]+)" found "${preprocessed}")
    set(version "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}")
    string(CONCAT where
      "- The GNU C Library, version ${version}, as the toolchain that built song-demo\n"
      "  provides it. GNU keeps that release's source at\n"
      "  https://ftp.gnu.org/gnu/glibc/glibc-${version}.tar.xz\n"
      "  and the toolchain's vendor has the source of any changes that it made.\n")
  endif()
  string(CONCAT text
    "What goes with song-demo, and where the sources are\n\n"
    "song-demo carries the GNU C Library linked in, on the terms of section 6 of\n"
    "the library's licence, the LGPL version 2.1 below. Whoever passes song-demo on\n"
    "passes on with it these two sources, or a written offer of them valid for at\n"
    "least three years: with them, song-demo can be rebuilt against a changed\n"
    "library.\n\n"
    "${where}"
    "- song-demo's own source: its source release, ${PROJECT_NAME}-${PROJECT_VERSION}.tar.gz,\n"
    "  under the MIT licence, which a Git clone of song-demo makes with\n"
    "  `cmake --build --preset release --target dist`. It is published at no fixed\n"
    "  address: pass the file itself on.\n\n"
    "The licences of the other libraries that song-demo carries ask for no source\n"
    "to go with it.\n")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()
