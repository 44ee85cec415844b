# SPDX-License-Identifier: MIT
# Read by CPack once for each package it makes: the Debian package also installs the component that
# holds its lintian override.
if(CPACK_GENERATOR STREQUAL "DEB")
  list(SUBLIST CPACK_INSTALL_CMAKE_PROJECTS 0 2 build_tree_and_project)
  list(APPEND CPACK_INSTALL_CMAKE_PROJECTS ${build_tree_and_project} debian /)
endif()
