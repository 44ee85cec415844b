# SPDX-License-Identifier: MIT
# What song-demo installs beside its executable, the binary archive made of that install (target
# binary-archive: a .tar.gz, or a .zip for Windows), and the source release, made by `git archive`
# (target dist). The Debian package is built by Debian's own tools from debian/.

# A static song-demo carries, besides its own code, the runtime libraries that its link copies in:
# NOTICES names each, with its copyright and licence. A dynamic song-demo carries none of them.
set(notices "")
set(notices_file "")
set(embedded "")
if(SONG_DEMO_LINKED_STATICALLY)
  check_cxx_source_compiles("#include <cstdio>\n#ifndef __GLIBC__\n#error not glibc\n#endif\nint main() {}"
                            SONG_DEMO_WITH_GLIBC)
  separate_arguments(compiler_flags NATIVE_COMMAND "${CMAKE_CXX_FLAGS}")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${compiler_flags} -print-libgcc-file-name
                  OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(MINGW)
    # The runtime's strtod and printf, which libstdc++'s number formatting calls, are gdtoa's.
    list(APPEND embedded mingw-w64 gdtoa)
    # libstdc++ takes its threads from winpthreads only where GCC was built for the posix thread model.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${compiler_flags} -v ERROR_VARIABLE compiler_version)
    if(compiler_version MATCHES "\nThread model: posix")
      list(APPEND embedded winpthreads)
    endif()
  elseif(SONG_DEMO_WITH_GLIBC)
    list(APPEND embedded glibc)
  else()
    message(WARNING "song-demo: NOTICES cannot name the C library that this static build embeds")
  endif()
  if(SONG_DEMO_WITH_LIBCXX)
    list(APPEND embedded llvm)
  endif()
  # libgcc, and libstdc++ where it is the standard library, and libssp on Windows.
  if(libgcc MATCHES "libgcc\\.a$")
    list(APPEND embedded gcc)
    set(gcc_parts libgcc)
    if(NOT SONG_DEMO_WITH_LIBCXX)
      list(PREPEND gcc_parts libstdc++)
    endif()
    if(MINGW)
      list(APPEND gcc_parts libssp)
    endif()
    list(JOIN gcc_parts ", " gcc_parts)
  endif()
  string(APPEND notices "song-demo is linked statically: besides its own code (see LICENSE), it carries parts of\n")
  set(texts "")
  foreach(library IN LISTS embedded)
    file(READ ${PROJECT_SOURCE_DIR}/packaging/notices/${library} text)
    string(REGEX MATCH "^[^\n]*" name "${text}")
    if(library STREQUAL "gcc")
      string(APPEND name " (${gcc_parts})")
    endif()
    string(APPEND notices "  - ${name}\n")
    string(APPEND texts "\n--------------------------------------------------------------------------------\n\n${text}")
  endforeach()
  if(SONG_DEMO_WITH_GLIBC)
    # The LGPL asks that the library's source go with the program, or be offered: where it is, and
    # the licence's full text.
    include(${CMAKE_CURRENT_LIST_DIR}/GlibcSource.cmake)
    song_demo_glibc_source(glibc_source ${CMAKE_CXX_COMPILER} ${compiler_flags})
    file(READ ${PROJECT_SOURCE_DIR}/packaging/licenses/LGPL-2.1 lgpl)
    string(APPEND texts "\n--------------------------------------------------------------------------------\n\n"
                        "${glibc_source}"
                        "\n--------------------------------------------------------------------------------\n\n${lgpl}")
  endif()
  string(APPEND notices "${texts}")
  set(notices_file ${PROJECT_BINARY_DIR}/NOTICES)
  file(WRITE ${notices_file} "${notices}")

  # The linker's map of song-demo names every archive member that the link copies in: a test checks
  # NOTICES against it.
  set(CMAKE_REQUIRED_LINK_OPTIONS -static "-Wl,-Map=${PROJECT_BINARY_DIR}/CMakeFiles/map-probe.map")
  check_cxx_source_compiles("int main() {}" SONG_DEMO_LINKER_WRITES_MAP)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(SONG_DEMO_LINKER_WRITES_MAP)
    set(SONG_DEMO_LINK_MAP $<TARGET_FILE:song-demo>.map)
    target_link_options(song-demo PRIVATE -Wl,-Map=${SONG_DEMO_LINK_MAP})
  endif()
endif()

# The binary archive's README says how this build is linked, and lists NOTICES only where the
# archive holds it.
if(WIN32 AND SONG_DEMO_LINKED_STATICALLY)
  string(CONCAT SONG_DEMO_ARCHIVE_LINKING
    "It is linked statically: it needs no DLL beyond Windows' own, and no\n"
    "installation. Copy the folder anywhere.")
elseif(WIN32)
  string(CONCAT SONG_DEMO_ARCHIVE_LINKING
    "It is linked dynamically: it needs the DLLs of the C++ runtime that built it\n"
    "(the toolchain's libstdc++ and libgcc) beside it or on the PATH. Copy the\n"
    "folder anywhere that has them.")
elseif(SONG_DEMO_LINKED_STATICALLY)
  string(CONCAT SONG_DEMO_ARCHIVE_LINKING
    "It is linked statically: it needs no library of the system's. Copy the folder\n"
    "anywhere; nothing needs installing.")
else()
  string(CONCAT SONG_DEMO_ARCHIVE_LINKING
    "It is linked dynamically: it needs the system's C and C++ runtime libraries,\n"
    "as new as those that it was built against (ldd bin/song-demo lists them).\n"
    "Copy the folder anywhere that has them; nothing else needs installing.")
endif()
set(SONG_DEMO_ARCHIVE_NOTICES "")
if(notices AND WIN32)
  set(SONG_DEMO_ARCHIVE_NOTICES "    NOTICES.txt     the libraries that the program embeds, with their licences\n")
elseif(notices)
  string(CONCAT SONG_DEMO_ARCHIVE_NOTICES
    "    share/doc/song-demo/NOTICES        the libraries that the program embeds and\n"
    "                                       their licences; what must go with the\n"
    "                                       program when you pass it on, and where\n"
    "                                       those sources are\n")
endif()
# On Windows it goes beside the program, as README.txt (below); elsewhere at the archive's top.
if(WIN32)
  set(archive_readme ${PROJECT_BINARY_DIR}/packaging/README.txt)
  configure_file(packaging/windows/README.txt.in ${archive_readme} @ONLY)
  set(archive_top_readme "")
else()
  set(archive_readme ${PROJECT_BINARY_DIR}/packaging/README)
  configure_file(packaging/unix/README.in ${archive_readme} @ONLY)
  set(archive_top_readme ${archive_readme})
endif()

if(WIN32)
  # A Windows user unzips a folder and opens what is in it: the program and its texts side by side,
  # as .txt files with the platform's CR LF line ends. No manual page, which Windows cannot show: the
  # README says what it says.
  set(text_files ${archive_readme} ${PROJECT_SOURCE_DIR}/LICENSE)
  if(notices)
    list(APPEND text_files ${PROJECT_BINARY_DIR}/NOTICES)
  endif()
  foreach(text IN LISTS text_files)
    get_filename_component(name ${text} NAME_WE)
    file(READ ${text} content)
    string(REPLACE "\n" "\r\n" content "${content}")
    file(WRITE ${PROJECT_BINARY_DIR}/windows/${name}.txt "${content}")
    install(FILES ${PROJECT_BINARY_DIR}/windows/${name}.txt DESTINATION .)
  endforeach()
  install(TARGETS song-demo RUNTIME DESTINATION .)
else()
  install(TARGETS song-demo)
  install(FILES doc/song-demo.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
  if(notices)
    install(FILES ${PROJECT_BINARY_DIR}/NOTICES DESTINATION ${CMAKE_INSTALL_DOCDIR})
  endif()
endif()

# The binary archive: the stripped install in a folder named after the package, with a README at its
# top on Linux. Its bytes depend on the build alone, whoever makes it, where and when: see
# BinaryArchive.cmake.
if(WIN32)
  math(EXPR bits "8 * ${CMAKE_SIZEOF_VOID_P}")
  set(archive_name ${PROJECT_NAME}-${PROJECT_VERSION}-win${bits})
  set(archive ${archive_name}.zip)
else()
  string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" platform)
  set(archive_name ${PROJECT_NAME}-${PROJECT_VERSION}-${platform})
  set(archive ${archive_name}.tar.gz)
endif()
add_custom_target(${song_demo_target_prefix}binary-archive
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DCONFIG=$<CONFIG> -DNAME=${archive_name}
          -DREADME=${archive_top_readme} -DOUTPUT=${PROJECT_BINARY_DIR}/${archive}
          -P ${PROJECT_SOURCE_DIR}/cmake/BinaryArchive.cmake
  COMMENT "Writing ${archive} from the stripped install"
  VERBATIM)
add_dependencies(${song_demo_target_prefix}binary-archive song-demo)

# The source release: the files that Git tracks in HEAD under this project's directory, whether it is
# a repository's top or a directory that another repository vendors.
add_custom_target(${song_demo_target_prefix}dist
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DPREFIX=${PROJECT_NAME}-${PROJECT_VERSION}
          -DOUTPUT=${PROJECT_BINARY_DIR}/${PROJECT_NAME}-${PROJECT_VERSION}.tar.gz -P ${PROJECT_SOURCE_DIR}/cmake/Dist.cmake
  COMMENT "Writing ${PROJECT_NAME}-${PROJECT_VERSION}.tar.gz from the files that Git tracks in HEAD"
  VERBATIM)
