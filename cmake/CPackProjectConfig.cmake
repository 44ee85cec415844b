# SPDX-License-Identifier: MIT
# Read by CPack once for each package it makes.

# The Debian package also installs the component that holds its lintian override.
if(CPACK_GENERATOR STREQUAL "DEB")
  list(SUBLIST CPACK_INSTALL_CMAKE_PROJECTS 0 2 build_tree_and_project)
  list(APPEND CPACK_INSTALL_CMAKE_PROJECTS ${build_tree_and_project} debian /)
endif()

# The source package packs CPACK_SONG_DEMO_TRACKED_TREE (it alone sets CPACK_INSTALLED_DIRECTORIES):
# the files that Git tracks, as its index holds them, so that nothing untracked in the work tree,
# notes or an editor's settings, goes in.
if(CPACK_INSTALLED_DIRECTORIES)
  file(REMOVE_RECURSE ${CPACK_SONG_DEMO_TRACKED_TREE})
  execute_process(COMMAND git checkout-index --all --prefix=${CPACK_SONG_DEMO_TRACKED_TREE}/
                  WORKING_DIRECTORY ${CPACK_SONG_DEMO_SOURCE_DIR} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "The source package is made from a Git work tree's tracked files; "
                        "${CPACK_SONG_DEMO_SOURCE_DIR} is none.")
  endif()
endif()
