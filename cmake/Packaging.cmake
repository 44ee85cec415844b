# SPDX-License-Identifier: MIT
# What song-demo installs beside its executable, and the packages that CPack makes of it: a .deb
# and a .tar.gz, both byte for byte the same from any clone when SOURCE_DATE_EPOCH is set.

set(SONG_DEMO_DOC_DIR ${PROJECT_BINARY_DIR}/doc)

# gzip -n leaves the name and time out of the header, so the bytes depend on the contents alone.
find_program(GZIP gzip REQUIRED)
set(SONG_DEMO_GZIPPED "")
foreach(source IN ITEMS doc/song-demo.1 packaging/changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${SONG_DEMO_DOC_DIR}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${source} ${SONG_DEMO_DOC_DIR}/${name}
    COMMAND ${GZIP} -9nf ${SONG_DEMO_DOC_DIR}/${name}
    DEPENDS ${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
  list(APPEND SONG_DEMO_GZIPPED ${SONG_DEMO_DOC_DIR}/${name}.gz)
endforeach()
add_custom_target(song-demo-docs ALL DEPENDS ${SONG_DEMO_GZIPPED})

# Debian's machine-readable copyright file, with the license's text as that format lays it out:
# indented by a space, a blank line written as " .".
set(CPACK_PACKAGE_CONTACT "The song-demo authors <song-demo@example.org>")
file(READ LICENSE SONG_DEMO_LICENSE_TEXT)
string(STRIP "${SONG_DEMO_LICENSE_TEXT}" SONG_DEMO_LICENSE_TEXT)
string(REPLACE "\n\n" "\n.\n" SONG_DEMO_LICENSE_TEXT "${SONG_DEMO_LICENSE_TEXT}")
string(REPLACE "\n" "\n " SONG_DEMO_LICENSE_TEXT " ${SONG_DEMO_LICENSE_TEXT}")
configure_file(packaging/copyright.in ${SONG_DEMO_DOC_DIR}/copyright @ONLY)

install(FILES ${SONG_DEMO_DOC_DIR}/song-demo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${SONG_DEMO_DOC_DIR}/copyright ${SONG_DEMO_DOC_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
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
    "Each line leaves in a single write, so runs that share a pipe or a log never"
    "interleave, and a failed write or close of standard output is reported on"
    "standard error with exit status 1.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)
# The source package holds what the repository does: no Git metadata, no build tree.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "")
foreach(path IN ITEMS ${PROJECT_SOURCE_DIR}/.git ${PROJECT_SOURCE_DIR}/build ${PROJECT_BINARY_DIR})
  song_demo_escape_regex(path_regex "${path}")
  # Its backslashes doubled, as CPack reads the list back from a quoted string in CPackSourceConfig.cmake.
  string(REPLACE "\\" "\\\\" path_regex "${path_regex}")
  list(APPEND CPACK_SOURCE_IGNORE_FILES "^${path_regex}/")
endforeach()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
