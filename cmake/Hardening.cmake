# SPDX-License-Identifier: MIT
# The hardening that song-demo's own targets are built with. The wanted set for the target platform
# is defined here once; each compiler and linker option is probed, and taken only where the toolchain
# builds and links with it. The standard library's checks are a macro that the library reads, chosen
# by which library it is, and taken without a probe. Configure prints what it took and what it
# dropped, and writes both, with the wanted set as it appears on the compile and link lines, to
# song-demo-hardening.txt in the build tree.
#
# Sets SONG_DEMO_HARDENING_COMPILE, SONG_DEMO_HARDENING_LINK, SONG_DEMO_HARDENING_LIBRARIES and
# SONG_DEMO_LIBRARY_CHECKS (compile definitions), and SONG_DEMO_WITH_LIBCXX.

option(SONG_DEMO_REQUIRE_HARDENING
       "Fail configure unless the toolchain takes every option of the wanted hardening set" OFF)

set(SONG_DEMO_HARDENING_COMPILE "")
set(SONG_DEMO_HARDENING_LINK "")
set(SONG_DEMO_HARDENING_LIBRARIES "")

# The standard library's own checks, in its own spelling: libstdc++'s assertions, libc++'s fast
# hardening mode. Both trap a bad index or a bad iterator at a cost that a start-up cannot see.
check_cxx_source_compiles([[
  #include <version>
  #ifndef _LIBCPP_VERSION
  #error not libc++
  #endif
  int main() {}]] SONG_DEMO_WITH_LIBCXX)
if(SONG_DEMO_WITH_LIBCXX)
  set(SONG_DEMO_LIBRARY_CHECKS _LIBCPP_HARDENING_MODE=_LIBCPP_HARDENING_MODE_FAST)
else()
  set(SONG_DEMO_LIBRARY_CHECKS _GLIBCXX_ASSERTIONS)
endif()

if(MSVC)
  # Every option below is GCC's and Clang's spelling, which an MSVC-style compiler only warns about.
  message(STATUS "song-demo: no hardening probed: an MSVC-style compiler takes none of these options")
  return()
endif()

# The wanted set, in the spelling of the GCC and Clang drivers. Not PIE: a static PIE relocates itself
# at every start, and song-demo reads no input for address randomisation to protect against.
set(wanted_compile -fstack-protector-strong)
if(NOT WIN32)
  # GCC has no stack clash protection for Windows, whose own stack probes (___chkstk_ms) do that job.
  list(APPEND wanted_compile -fstack-clash-protection)
endif()
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86|x86)$")
  # Control-flow protection (Intel CET) exists on x86 alone.
  list(APPEND wanted_compile -fcf-protection)
endif()
if(WIN32)
  # MinGW-w64's headers implement levels 1 and 2 and cap a higher one at 2.
  set(wanted_fortify_level 2)
else()
  # glibc checks more calls at level 3, with the compiler's __builtin_dynamic_object_size.
  set(wanted_fortify_level 3)
endif()
list(APPEND wanted_compile -D_FORTIFY_SOURCE=${wanted_fortify_level})
# Each function and object in a section of its own, so that the linker drops what nothing uses.
list(APPEND wanted_compile -ffunction-sections -fdata-sections)
set(wanted_link "")
if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
  # RELRO, eager binding and a non-executable stack are ELF's.
  list(APPEND wanted_link -Wl,-z,relro -Wl,-z,now -Wl,-z,noexecstack)
endif()
list(APPEND wanted_link -Wl,--gc-sections)
# What song-demo's link line must carry: the linker's options, and the code generation options that
# it needs too, for the objects that the link makes itself.
set(on_link_line "")
foreach(option IN LISTS wanted_compile wanted_link)
  if(option MATCHES "^-(f(stack|cf)-|Wl,)")
    list(APPEND on_link_line ${option})
  endif()
endforeach()

# song_demo_check(<variable> [COMPILE <option>...] [LINK <option>...] [LIBRARIES <library>...]): sets
# <variable> when the toolchain builds and links the probe program of hardening_probe.h, without a
# warning, with the options and with the libraries after its objects. Warnings are fatal: an option
# that the compiler or linker takes with only a warning ("argument unused during compilation", "-z
# relro ignored") does nothing, and fails its probe. The program is a system header's, so that a
# warning which the user's flags turn on cannot fail it. COMPILE options go on the link line too, as
# some need a library that only the link line brings (MinGW's stack protector needs libssp).
set(SONG_DEMO_PROBE_LINK_OPTIONS "")
function(song_demo_check variable)
  cmake_parse_arguments(PARSE_ARGV 1 check "" "" "COMPILE;LINK;LIBRARIES")
  list(JOIN check_COMPILE " " CMAKE_REQUIRED_FLAGS)
  string(APPEND CMAKE_REQUIRED_FLAGS " -Werror")
  set(CMAKE_REQUIRED_LINK_OPTIONS ${SONG_DEMO_PROBE_LINK_OPTIONS} ${check_COMPILE} ${check_LINK})
  set(CMAKE_REQUIRED_LIBRARIES ${check_LIBRARIES})
  check_cxx_source_compiles("#include \"${CMAKE_CURRENT_FUNCTION_LIST_DIR}/probe/hardening_probe.h\"" ${variable})
endfunction()

# The linker's warnings made fatal as well. GNU ld and lld honour --fatal-warnings only for the
# warnings after it on the command line, so it goes first.
song_demo_check(SONG_DEMO_LINKER_HAS_FATAL_WARNINGS LINK -Wl,--fatal-warnings)
if(SONG_DEMO_LINKER_HAS_FATAL_WARNINGS)
  set(SONG_DEMO_PROBE_LINK_OPTIONS -Wl,--fatal-warnings)
else()
  message(STATUS "song-demo: the linker takes no --fatal-warnings; an option that it ignores with a "
                 "warning passes its probe")
endif()

set(taken -D${SONG_DEMO_LIBRARY_CHECKS})
set(dropped "")
foreach(option IN LISTS wanted_compile wanted_link)
  if(option MATCHES "^-D_FORTIFY_SOURCE=")
    # The highest level in effect, up to the wanted one: it needs the optimizer, and a C library that
    # implements it (glibc; MinGW-w64 through GCC's libssp, linked here in its own right).
    foreach(level RANGE ${wanted_fortify_level} 1 -1)
      set(fortify -O2 -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=${level} -DSONG_DEMO_PROBE_FORTIFY_LEVEL=${level})
      song_demo_check(SONG_DEMO_HAS_FORTIFY_SOURCE_${level} COMPILE ${fortify})
      if(NOT SONG_DEMO_HAS_FORTIFY_SOURCE_${level})
        song_demo_check(SONG_DEMO_HAS_FORTIFY_SOURCE_${level}_WITH_SSP COMPILE ${fortify} LIBRARIES ssp)
        if(SONG_DEMO_HAS_FORTIFY_SOURCE_${level}_WITH_SSP)
          set(SONG_DEMO_HARDENING_LIBRARIES ssp)
        endif()
      endif()
      if(SONG_DEMO_HAS_FORTIFY_SOURCE_${level} OR SONG_DEMO_HAS_FORTIFY_SOURCE_${level}_WITH_SSP)
        # -U first: a compiler may define a level of its own by default.
        list(APPEND SONG_DEMO_HARDENING_COMPILE -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=${level})
        list(APPEND taken -D_FORTIFY_SOURCE=${level})
        break()
      endif()
    endforeach()
    if(NOT option IN_LIST taken)
      list(APPEND dropped ${option})
    endif()
    continue()
  endif()
  # A compile option is probed on the compile and link lines, a link option on the link line alone.
  if(option IN_LIST wanted_link)
    set(kind LINK)
    string(MAKE_C_IDENTIFIER "SONG_DEMO_LINKER_HAS${option}" has_option)
  else()
    set(kind COMPILE)
    string(MAKE_C_IDENTIFIER "SONG_DEMO_HAS${option}" has_option)
  endif()
  song_demo_check(${has_option} ${kind} ${option})
  if(${has_option})
    if(kind STREQUAL "COMPILE")
      list(APPEND SONG_DEMO_HARDENING_COMPILE ${option})
    endif()
    if(option IN_LIST on_link_line)
      list(APPEND SONG_DEMO_HARDENING_LINK ${option})
    endif()
    list(APPEND taken ${option})
  else()
    list(APPEND dropped ${option})
  endif()
endforeach()

list(JOIN taken " " taken_line)
list(JOIN dropped " " dropped_line)
message(STATUS "song-demo: hardening taken: ${taken_line}")
if(dropped)
  message(STATUS "song-demo: hardening dropped: ${dropped_line}")
else()
  message(STATUS "song-demo: hardening dropped: none")
endif()

# What the compile and link lines of song-demo must carry, for CI and the benchmark to check against:
# the wanted set, never what a probe happened to take.
set(on_compile_line ${wanted_compile} -D${SONG_DEMO_LIBRARY_CHECKS})
list(JOIN on_compile_line " " on_compile_line)
list(JOIN on_link_line " " on_link_line)
file(WRITE ${PROJECT_BINARY_DIR}/song-demo-hardening.txt
     "wanted-compile: ${on_compile_line}\nwanted-link: ${on_link_line}\ntaken: ${taken_line}\ndropped: ${dropped_line}\n")

if(SONG_DEMO_REQUIRE_HARDENING AND dropped)
  message(FATAL_ERROR "song-demo: the toolchain failed the probe of wanted hardening options: ${dropped_line} "
                      "(each probe's output is in CMakeFiles/CMakeConfigureLog.yaml or CMakeError.log)")
endif()
