# SPDX-License-Identifier: MIT
# What song-demo installs beside its executable, and the packages that CPack makes of it: a .deb
# and a .tar.gz, both byte for byte the same from any clone when SOURCE_DATE_EPOCH is set.

set(SONG_DEMO_DOC_DIR ${PROJECT_BINARY_DIR}/doc)

# The manual page and the changelog, compressed where gzip is found (gzip -n leaves the name and time
# out of the header, so the bytes depend on the contents alone), and as they are where it is not,
# as on a Windows machine outside MSYS2: man reads either.
find_program(GZIP gzip)
if(GZIP)
  set(SONG_DEMO_DOC_SUFFIX .gz)
else()
  message(STATUS "song-demo: gzip not found; the manual page and the changelog are installed uncompressed")
  set(SONG_DEMO_DOC_SUFFIX "")
endif()
set(SONG_DEMO_DOCS "")
foreach(source IN ITEMS doc/song-demo.1 packaging/changelog)
  get_filename_component(name ${source} NAME)
  if(GZIP)
    add_custom_command(OUTPUT ${SONG_DEMO_DOC_DIR}/${name}.gz
      COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${source} ${SONG_DEMO_DOC_DIR}/${name}
      COMMAND ${GZIP} -9nf ${SONG_DEMO_DOC_DIR}/${name}
      DEPENDS ${source}
      COMMENT "Compressing ${name}"
      VERBATIM)
    list(APPEND SONG_DEMO_DOCS ${SONG_DEMO_DOC_DIR}/${name}.gz)
  else()
    list(APPEND SONG_DEMO_DOCS ${PROJECT_SOURCE_DIR}/${source})
  endif()
endforeach()
add_custom_target(song-demo-docs ALL DEPENDS ${SONG_DEMO_DOCS})
list(GET SONG_DEMO_DOCS 0 SONG_DEMO_MANUAL)
list(GET SONG_DEMO_DOCS 1 SONG_DEMO_CHANGELOG)

# What a static song-demo carries besides its own code: the runtime libraries that its link copies
# in, each named in the copyright file with its licence, and its archives kept for the Debian
# package's Built-Using field. A dynamic song-demo carries none of them.
set(SONG_DEMO_EMBEDDED "")
set(SONG_DEMO_EMBEDDED_HOLDERS "")
set(SONG_DEMO_EMBEDDED_LICENSES "")
set(SONG_DEMO_EMBEDDED_LICENSE_TEXTS "")
set(SONG_DEMO_EMBEDDED_ARCHIVES "")
separate_arguments(song_demo_compiler_flags NATIVE_COMMAND "${CMAKE_CXX_FLAGS}")
# song_demo_embeds(<what> <holder> <license> <license file> <archive>...): records one embedded library.
function(song_demo_embeds what holder license license_file)
  set(archives ${SONG_DEMO_EMBEDDED_ARCHIVES})
  foreach(archive IN LISTS ARGN)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${song_demo_compiler_flags} -print-file-name=${archive}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    # A compiler that does not find the archive prints its name back.
    if(IS_ABSOLUTE "${path}" AND EXISTS "${path}")
      file(REAL_PATH "${path}" path)
      list(APPEND archives "${path}")
    endif()
  endforeach()
  file(READ ${PROJECT_SOURCE_DIR}/packaging/copyright/${license_file} text)
  set(SONG_DEMO_EMBEDDED ${SONG_DEMO_EMBEDDED} "${what}" PARENT_SCOPE)
  set(SONG_DEMO_EMBEDDED_HOLDERS ${SONG_DEMO_EMBEDDED_HOLDERS} "${holder}" PARENT_SCOPE)
  set(SONG_DEMO_EMBEDDED_LICENSES ${SONG_DEMO_EMBEDDED_LICENSES} "${license}" PARENT_SCOPE)
  set(SONG_DEMO_EMBEDDED_LICENSE_TEXTS "${SONG_DEMO_EMBEDDED_LICENSE_TEXTS}\n${text}" PARENT_SCOPE)
  set(SONG_DEMO_EMBEDDED_ARCHIVES ${archives} PARENT_SCOPE)
endfunction()
if(SONG_DEMO_LINKED_STATICALLY)
  check_cxx_source_compiles("#include <cstdio>\n#ifndef __GLIBC__\n#error not glibc\n#endif\nint main() {}"
                            SONG_DEMO_WITH_GLIBC)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${song_demo_compiler_flags} -print-libgcc-file-name
                  OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(MINGW)
    song_demo_embeds("MinGW-w64's runtime (mingw32, mingwex) and winpthreads"
                     "the mingw-w64 project" "ZPL-2.1 and public-domain" mingw-w64
                     libmingw32.a libmingwex.a libpthread.a)
  elseif(SONG_DEMO_WITH_GLIBC)
    song_demo_embeds("the GNU C Library" "Free Software Foundation, Inc. and others" "LGPL-2.1+" glibc libc.a)
  else()
    message(WARNING "song-demo: the copyright file cannot name the C library that this static build embeds")
  endif()
  if(SONG_DEMO_WITH_LIBCXX)
    song_demo_embeds("LLVM's libc++ and libc++abi" "the LLVM project's contributors"
                     "Apache-2.0 with LLVM-exception" llvm libc++.a libc++abi.a)
  endif()
  if(libgcc MATCHES "libgcc\\.a$")
    set(parts libgcc)
    set(archives libgcc.a libgcc_eh.a)
    if(NOT SONG_DEMO_WITH_LIBCXX)
      list(PREPEND parts libstdc++)
      list(APPEND archives libstdc++.a)
    endif()
    if(MINGW)
      list(APPEND parts libssp)
      list(APPEND archives libssp.a)
    endif()
    list(JOIN parts ", " parts)
    song_demo_embeds("GCC's runtime libraries (${parts})" "Free Software Foundation, Inc. and others"
                     "GPL-3+ with GCC-exception-3.1" gcc ${archives})
  endif()
endif()

# Debian's machine-readable copyright file, with each license's text as that format lays it out:
# indented by a space, a blank line written as " .".
set(CPACK_PACKAGE_CONTACT "The song-demo authors <song-demo@example.org>")
file(READ LICENSE SONG_DEMO_LICENSE_TEXT)
string(STRIP "${SONG_DEMO_LICENSE_TEXT}" SONG_DEMO_LICENSE_TEXT)
string(REPLACE "\n\n" "\n.\n" SONG_DEMO_LICENSE_TEXT "${SONG_DEMO_LICENSE_TEXT}")
string(REPLACE "\n" "\n " SONG_DEMO_LICENSE_TEXT " ${SONG_DEMO_LICENSE_TEXT}")
set(SONG_DEMO_EMBEDDED_PARAGRAPH "")
if(SONG_DEMO_EMBEDDED)
  # Holders and licenses once each: GCC's runtime and the GNU C Library share a holder.
  list(REMOVE_DUPLICATES SONG_DEMO_EMBEDDED_HOLDERS)
  list(JOIN SONG_DEMO_EMBEDDED_HOLDERS "\n " holders)
  list(JOIN SONG_DEMO_EMBEDDED_LICENSES " and " licenses)
  list(JOIN SONG_DEMO_EMBEDDED "\n  - " embedded)
  if(WIN32)
    set(program bin/song-demo.exe)
  else()
    set(program usr/bin/song-demo)
  endif()
  string(CONCAT SONG_DEMO_EMBEDDED_PARAGRAPH "\n"
    "Files: ${program}\n"
    "Copyright: 2026 The song-demo authors\n ${holders}\n"
    "License: MIT and ${licenses}\n"
    "Comment: song-demo is linked statically: besides its own code, it carries parts of\n"
    "  - ${embedded}\n")
  string(APPEND SONG_DEMO_LICENSE_TEXT "\n${SONG_DEMO_EMBEDDED_LICENSE_TEXTS}")
endif()
configure_file(packaging/copyright.in ${SONG_DEMO_DOC_DIR}/copyright @ONLY)

install(FILES ${SONG_DEMO_MANUAL} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${SONG_DEMO_DOC_DIR}/copyright ${SONG_DEMO_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The lintian override is for the Debian package alone: outside every install but that of its own
# component, which the DEB generator adds (cmake/CPackProjectConfig.cmake).
install(FILES packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME song-demo
        COMPONENT debian EXCLUDE_FROM_ALL)
set(CPACK_INSTALL_CMAKE_PROJECTS ${PROJECT_BINARY_DIR} ${PROJECT_NAME} ALL /)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/CPackProjectConfig.cmake)

# A stripped ELF song-demo keeps the compilers' .comment notes, which nothing reads at run time.
if(CMAKE_OBJCOPY AND CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:song-demo>\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endif()

set(CPACK_PACKAGE_VENDOR "The song-demo authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "show a song record, handled by value, as two summary lines")
# Debian's tools show the description as it is, so its lines are kept short.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "song-demo builds a song record from fixed values and writes a one-line summary"
    "of it, then builds a second record with the default values and writes its line."
    "It reads no arguments, environment, input or files."
    ""
    "Each line leaves in a single write, so runs that share a pipe, or a file on a"
    "local file system that each opens for appending, never interleave mid-line"
    "(O_APPEND is not atomic over NFS). A failed write or close of standard output"
    "is reported on standard error with exit status 1.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)
# The source package holds the tracked files and nothing else: CPack packs a tree that
# cmake/CPackProjectConfig.cmake fills with them from Git's index at packaging time.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SONG_DEMO_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_SONG_DEMO_TRACKED_TREE ${PROJECT_BINARY_DIR}/tracked-files)
set(CPACK_SOURCE_INSTALLED_DIRECTORIES ${CPACK_SONG_DEMO_TRACKED_TREE} /)
set(CPACK_SOURCE_IGNORE_FILES "")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# A static song-demo's Debian package names in Built-Using the source packages of what it embeds.
set(CPACK_SONG_DEMO_EMBEDDED_ARCHIVES ${SONG_DEMO_EMBEDDED_ARCHIVES})
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebianBuiltUsing.cmake)
include(CPack)
