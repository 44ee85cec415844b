# SPDX-License-Identifier: MIT
# Run by CPack on its staged install, before it archives it. CMake 3.25 creates install directories
# with the modes that the umask leaves (0700 under umask 077), even with
# CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS, and CPack archives them so. Each staged directory is
# set to 0755 here, so that the archive is the same under any umask.
file(GLOB_RECURSE directories LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(path IN ITEMS "${CPACK_TEMPORARY_INSTALL_DIRECTORY}" ${directories})
  if(IS_DIRECTORY "${path}")
    file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                     WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
