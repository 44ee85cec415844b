# SPDX-License-Identifier: MIT
# CMake caches the result of every check (check_cxx_source_compiles and the like), and never runs a
# check again once it has a result. A result holds only for the toolchain that it was found with: a
# reconfigure with other flags (say -stdlib=libc++ added to CMAKE_CXX_FLAGS) links another standard
# library, and its old results would name the wrong one. So the toolchain and its flags are written
# down beside the results, and where they change, every result of song-demo's own checks (named
# SONG_DEMO_*) is dropped and found again; a project that vendors song-demo keeps its own.

set(toolchain "${CMAKE_CXX_COMPILER}" "${CMAKE_CXX_COMPILER_VERSION}" "${CMAKE_SYSROOT}"
    "${CMAKE_CXX_COMPILER_TARGET}" "${CMAKE_CXX_STANDARD_LIBRARIES}")
get_cmake_property(cached CACHE_VARIABLES)
list(SORT cached)
foreach(variable IN LISTS cached)
  if(variable MATCHES "^CMAKE_(CXX_FLAGS|EXE_LINKER_FLAGS|SHARED_LINKER_FLAGS|MODULE_LINKER_FLAGS)(_|$)")
    list(APPEND toolchain "${variable}=${${variable}}")
  endif()
endforeach()
string(SHA256 toolchain "${toolchain}")

if(DEFINED CACHE{SONG_DEMO_CHECKED_TOOLCHAIN} AND NOT SONG_DEMO_CHECKED_TOOLCHAIN STREQUAL toolchain)
  # CMake's check modules keep each result in an internal entry whose help string is "Test <name>".
  set(dropped "")
  foreach(variable IN LISTS cached)
    get_property(type CACHE ${variable} PROPERTY TYPE)
    get_property(help CACHE ${variable} PROPERTY HELPSTRING)
    if(variable MATCHES "^SONG_DEMO_" AND type STREQUAL "INTERNAL" AND help STREQUAL "Test ${variable}")
      unset(${variable} CACHE)
      list(APPEND dropped ${variable})
    endif()
  endforeach()
  list(LENGTH dropped count)
  message(STATUS "song-demo: the compiler or its flags changed since the last configure: "
                 "checking the toolchain again (${count} cached results dropped)")
endif()
set(SONG_DEMO_CHECKED_TOOLCHAIN "${toolchain}" CACHE INTERNAL
    "The compiler and flags that the cached check results were found with")
