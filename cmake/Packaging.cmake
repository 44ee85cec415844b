# SPDX-License-Identifier: MIT
# What song-demo installs beside its executable, the binary archive that CPack makes of an install
# (a .tar.gz, or a .zip for Windows), and the source release, made by `git archive` (target dist).
# The Debian package is built by Debian's own tools from debian/.

install(FILES doc/song-demo.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

# A static song-demo carries, besides its own code, the runtime libraries that its link copies in:
# NOTICES names each, with its copyright and licence. A dynamic song-demo carries none of them.
set(SONG_DEMO_EMBEDDED "")
if(SONG_DEMO_LINKED_STATICALLY)
  check_cxx_source_compiles("#include <cstdio>\n#ifndef __GLIBC__\n#error not glibc\n#endif\nint main() {}"
                            SONG_DEMO_WITH_GLIBC)
  separate_arguments(compiler_flags NATIVE_COMMAND "${CMAKE_CXX_FLAGS}")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${compiler_flags} -print-libgcc-file-name
                  OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(MINGW)
    list(APPEND SONG_DEMO_EMBEDDED mingw-w64 winpthreads)
  elseif(SONG_DEMO_WITH_GLIBC)
    list(APPEND SONG_DEMO_EMBEDDED glibc)
  else()
    message(WARNING "song-demo: NOTICES cannot name the C library that this static build embeds")
  endif()
  if(SONG_DEMO_WITH_LIBCXX)
    list(APPEND SONG_DEMO_EMBEDDED llvm)
  endif()
  # libgcc, and libstdc++ where it is the standard library, and libssp on Windows.
  if(libgcc MATCHES "libgcc\\.a$")
    list(APPEND SONG_DEMO_EMBEDDED gcc)
    set(gcc_parts libgcc)
    if(NOT SONG_DEMO_WITH_LIBCXX)
      list(PREPEND gcc_parts libstdc++)
    endif()
    if(MINGW)
      list(APPEND gcc_parts libssp)
    endif()
    list(JOIN gcc_parts ", " gcc_parts)
  endif()
  set(notices "song-demo is linked statically: besides its own code (see LICENSE), it carries parts of\n")
  set(texts "")
  foreach(library IN LISTS SONG_DEMO_EMBEDDED)
    file(READ ${PROJECT_SOURCE_DIR}/packaging/notices/${library} text)
    string(REGEX MATCH "^[^\n]*" name "${text}")
    if(library STREQUAL "gcc")
      string(APPEND name " (${gcc_parts})")
    endif()
    string(APPEND notices "  - ${name}\n")
    string(APPEND texts "\n--------------------------------------------------------------------------------\n\n${text}")
  endforeach()
  file(WRITE ${PROJECT_BINARY_DIR}/NOTICES "${notices}${texts}")
  install(FILES ${PROJECT_BINARY_DIR}/NOTICES DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# The binary archive: the stripped install, byte for byte the same from any clone and under any umask
# when SOURCE_DATE_EPOCH is set.
set(CPACK_PACKAGE_VENDOR "The song-demo authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "show a song record, handled by value, as two summary lines")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR TGZ)
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/CPackDirectoryModes.cmake)
include(CPack)

# The source release: the files that Git tracks in HEAD under this project's directory, whether it is
# a repository's top or a directory that another repository vendors.
add_custom_target(dist
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DPREFIX=${PROJECT_NAME}-${PROJECT_VERSION}
          -DOUTPUT=${PROJECT_BINARY_DIR}/${PROJECT_NAME}-${PROJECT_VERSION}.tar.gz -P ${PROJECT_SOURCE_DIR}/cmake/Dist.cmake
  COMMENT "Writing ${PROJECT_NAME}-${PROJECT_VERSION}.tar.gz from the files that Git tracks in HEAD"
  VERBATIM)
