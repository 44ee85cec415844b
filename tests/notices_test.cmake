# SPDX-License-Identifier: MIT
# Checks NOTICES against the linker's map of a static song-demo: each third-party component that the
# link copies in is named in NOTICES, and NOTICES names none that it leaves out. A component is a file
# of packaging/notices, named in NOTICES by that file's first line; GCC's is followed by the parts of
# it that the link takes; where glibc is one, NOTICES carries its licence and where its source is. An
# archive that no rule below places fails the test, so that a component new to the link cannot ship
# without its notice.
#
#   cmake -DMAP=<song-demo's link map> -DNOTICES=<NOTICES> -DNOTICES_DIR=<packaging/notices>
#         -P notices_test.cmake
cmake_minimum_required(VERSION 3.25)

# What each archive member or object comes from: a regular expression over "<path>(<member>)", or
# over the path of an object linked whole, then the component and, for GCC, the part. The first rule
# that matches places the input. Debian's copyright files of the packages that ship these files give
# the components and their licences.
set(rules
  # mingw-w64-crt/gdtoa/* and stdio/mingw_pformat.c: the Lucent and David Gay licences.
  "mingw32/lib/libmingwex\\.a\\([^)]*[-_](dmisc|dtoa|g__fmt|g_dfmt|g_ffmt|g_xfmt|gdtoa|gethex|gmisc|hd_init|hexnan|misc|qnan|smisc|strtodg|strtodnrp|strtof|strtopx|sum|ulp|mingw_pformat)\\.o\\)$" gdtoa ""
  "mingw32/lib/lib(win)?pthread\\.a\\(" winpthreads ""
  "mingw32/lib/(lib[^/]+\\.a\\(|(dll)?crt2\\.o$)" mingw-w64 ""
  "/(libc|libpthread|libdl|librt)\\.a\\(" glibc ""
  "/(crt1|crti|crtn|Scrt1|rcrt1)\\.o$" glibc ""
  "/lib(std|sup)c\\+\\+\\.a\\(" gcc libstdc++
  "/libgcc(_eh)?\\.a\\(" gcc libgcc
  "/crt(begin|end)[^/]*\\.o$" gcc libgcc
  "/libssp(_nonshared)?\\.a\\(" gcc libssp
  "/libc\\+\\+(abi)?\\.a\\(" llvm "")

# Every archive member and whole object that the link took from outside the build tree, whose own
# inputs the map names by relative paths.
file(READ ${MAP} map)
string(REGEX MATCHALL "[ \t\n]([A-Za-z]:)?/[^ \t\n(]+\\.a\\([^)\n]+\\)" members "${map}")
file(STRINGS ${MAP} objects REGEX "^LOAD ([A-Za-z]:)?/.*\\.o$")
set(inputs "")
foreach(input IN LISTS members objects)
  string(REGEX REPLACE "^(LOAD |[ \t\n])" "" input "${input}")
  list(APPEND inputs "${input}")
endforeach()
list(REMOVE_DUPLICATES inputs)
list(LENGTH inputs count)
if(count EQUAL 0)
  message(FATAL_ERROR "${MAP} names no library that the link took: is it a linker map?")
endif()

set(components "")
set(gcc_parts "")
set(unplaced "")
foreach(input IN LISTS inputs)
  set(rest "${rules}")
  set(placed OFF)
  while(rest)
    list(POP_FRONT rest pattern component part)
    if(input MATCHES "${pattern}")
      list(APPEND components ${component})
      if(part)
        list(APPEND gcc_parts ${part})
      endif()
      set(placed ON)
      break()
    endif()
  endwhile()
  if(NOT placed)
    list(APPEND unplaced "${input}")
  endif()
endforeach()
if(unplaced)
  list(JOIN unplaced "\n  " unplaced)
  message(FATAL_ERROR "song-demo links what no notice covers; find its licence in Debian's copyright file of "
                      "the package that ships it, add its notice to packaging/notices and a rule here:\n  ${unplaced}")
endif()
list(REMOVE_DUPLICATES components)
list(REMOVE_DUPLICATES gcc_parts)

# The list at the top of NOTICES: a line "  - <component>" each.
file(STRINGS ${NOTICES} listed REGEX "^  - ")
set(expected "")
foreach(component IN LISTS components)
  file(STRINGS ${NOTICES_DIR}/${component} name LIMIT_COUNT 1)
  if(component STREQUAL "gcc")
    # In the order that NOTICES gives them.
    set(parts "")
    foreach(part IN ITEMS libstdc++ libgcc libssp)
      if(part IN_LIST gcc_parts)
        list(APPEND parts ${part})
      endif()
    endforeach()
    list(JOIN parts ", " parts)
    string(APPEND name " (${parts})")
  endif()
  list(APPEND expected "  - ${name}")
endforeach()
list(SORT expected)
list(SORT listed)
if(NOT expected STREQUAL listed)
  list(JOIN expected "\n" expected)
  list(JOIN listed "\n" listed)
  message(FATAL_ERROR "NOTICES names\n${listed}\nand the link takes\n${expected}")
endif()

# Where the link takes glibc, the LGPL asks that its licence go with the program and its source be
# offered: NOTICES holds the licence's text and where the source is, Debian's source package of the
# toolchain's libc.a (glibc, or cross-toolchain-base for a cross compiler) or elsewhere GNU's release.
if("glibc" IN_LIST components)
  file(STRINGS ${NOTICES} lines)
  foreach(line IN ITEMS "What goes with song-demo, and where the sources are"
                        "                  GNU LESSER GENERAL PUBLIC LICENSE"
                        "                       Version 2.1, February 1999")
    if(NOT line IN_LIST lines)
      message(FATAL_ERROR "the link takes glibc, and NOTICES lacks the line '${line}'")
    endif()
  endforeach()
  list(FILTER lines INCLUDE REGEX
       "^  https://(snapshot\\.debian\\.org/package/[^/]+/[^/]+/|ftp\\.gnu\\.org/gnu/glibc/glibc-[0-9.]+\\.tar\\.xz)$")
  if(NOT lines)
    message(FATAL_ERROR "the link takes glibc, and NOTICES does not say where glibc's source is")
  endif()
endif()

list(JOIN components ", " components)
message(STATUS "NOTICES names what the link takes from ${count} inputs: ${components}")
