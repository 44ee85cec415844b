# SPDX-License-Identifier: MIT
# `cmake --install --strip` and the binary archive run CMAKE_STRIP on song-demo. With Clang, CMake
# picks LLVM's strip, and LLVM 14's cannot read a static binary that GNU ld links ("Link field value
# 29 in section .rela.plt is not a symbol table"). So, for a static song-demo, the strip is tried
# first on a static probe; where it fails, GNU binutils' strip for the same target takes its place.
if(NOT SONG_DEMO_LINKED_STATICALLY OR NOT CMAKE_STRIP)
  return()
endif()

set(probe ${PROJECT_BINARY_DIR}/CMakeFiles/strip-probe)
# NO_CACHE: the probe is linked at every configure, so that its copy is there to strip.
try_compile(SONG_DEMO_STRIP_PROBE_LINKED
  SOURCE_FROM_CONTENT strip_probe.cpp "#include <iostream>\nint main() { std::cout << 1 << std::endl; }"
  LINK_OPTIONS -static
  COPY_FILE ${probe}
  NO_CACHE)
if(NOT SONG_DEMO_STRIP_PROBE_LINKED)
  message(FATAL_ERROR "song-demo: the static link that succeeded a moment ago failed for the strip probe")
endif()

# song_demo_strips(<variable> <strip>): sets <variable> when <strip> strips a copy of the probe.
function(song_demo_strips variable strip)
  file(COPY_FILE ${probe} ${probe}-stripped)
  execute_process(COMMAND ${strip} ${probe}-stripped RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  file(REMOVE ${probe}-stripped)
  if(status EQUAL 0)
    set(${variable} ON PARENT_SCOPE)
  else()
    set(${variable} OFF PARENT_SCOPE)
  endif()
endfunction()

song_demo_strips(strips ${CMAKE_STRIP})
if(NOT strips)
  find_program(gnu_strip NAMES ${CMAKE_CXX_LIBRARY_ARCHITECTURE}-strip strip NO_CACHE)
  if(gnu_strip)
    song_demo_strips(strips ${gnu_strip})
  endif()
  if(strips)
    message(STATUS "song-demo: ${CMAKE_STRIP} cannot strip a static binary; stripping with ${gnu_strip}")
    set(CMAKE_STRIP ${gnu_strip})
  else()
    message(WARNING "song-demo: ${CMAKE_STRIP} cannot strip a static binary, and no GNU strip was found "
                    "that can: `cmake --install --strip` and the binary-archive target will fail")
  endif()
endif()
