# SPDX-License-Identifier: MIT
# Installs the build into a scratch DESTDIR, stripped as the packages are, and runs the installed
# song-demo with tests/check-program, with its manual page or README, licence and notices beside it.
#
#   cmake [-DWINDOWS=ON] -DCHECK_PROGRAM=<the checker's command> -DBUILD_DIR=<build tree>
#         -DCONFIG=<configuration> -DBUILT=<the built song-demo>
#         -DSTATIC=<ON where song-demo is linked statically>
#         -DPLATFORM=<linux+elf or windows+pe> [-DOBJDUMP=<objdump, which reads a Windows executable>]
#         -DSCRATCH=<scratch directory> -P install_test.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${SCRATCH})
set(ENV{DESTDIR} ${SCRATCH}/root)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --config ${CONFIG} --prefix /usr --strip
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)

# On Windows, a folder that a user opens: the program beside its texts, as .txt files. Elsewhere, the
# usual tree, with a manual page.
set(installed ${SCRATCH}/root/usr)
if(WINDOWS)
  set(program song-demo.exe)
  set(files ${program} README.txt LICENSE.txt)
  set(notices NOTICES.txt)
else()
  set(program bin/song-demo)
  set(files ${program} share/man/man1/song-demo.1 share/doc/song-demo/LICENSE)
  set(notices share/doc/song-demo/NOTICES)
endif()
foreach(file IN LISTS files)
  if(NOT EXISTS ${installed}/${file})
    message(FATAL_ERROR "not installed: /usr/${file}")
  endif()
endforeach()

# cmake --install carries on when the strip fails (cmake/Strip.cmake tells when it does), so the
# installed program is checked to be smaller than the built one.
file(SIZE ${BUILT} built_size)
file(SIZE ${installed}/${program} installed_size)
if(NOT installed_size LESS built_size)
  message(FATAL_ERROR "the installed song-demo (${installed_size} bytes) is not stripped: "
                      "the build's is ${built_size} bytes")
endif()

# Static or not as the build says, judged on the installed binary: a static one needs no library of
# the toolchain's at run time. Windows' own DLLs are always needed; MinGW-w64's are lib*.dll.
set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM ${PLATFORM})
if(PLATFORM STREQUAL "windows+pe")
  set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
  set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND ${OBJDUMP})
  set(toolchain_library "^lib.*\\.dll$")
else()
  set(toolchain_library ".")
endif()
file(GET_RUNTIME_DEPENDENCIES EXECUTABLES ${installed}/${program}
     RESOLVED_DEPENDENCIES_VAR resolved UNRESOLVED_DEPENDENCIES_VAR unresolved)
set(needed "")
foreach(library IN LISTS resolved unresolved)
  get_filename_component(name "${library}" NAME)
  string(TOLOWER "${name}" name)
  if(name MATCHES "${toolchain_library}")
    list(APPEND needed ${name})
  endif()
endforeach()
if(STATIC AND needed)
  message(FATAL_ERROR "the build says that song-demo is linked statically, and it needs ${needed}")
elseif(NOT STATIC AND NOT needed)
  message(FATAL_ERROR "the build says that song-demo is linked dynamically, and it needs no library")
endif()

# NOTICES, which names what a static link embeds, is installed exactly when the link embeds some.
set(notices ${installed}/${notices})
if(STATIC AND NOT EXISTS ${notices})
  message(FATAL_ERROR "song-demo is static, and no NOTICES names what it embeds")
elseif(NOT STATIC AND EXISTS ${notices})
  message(FATAL_ERROR "song-demo is linked dynamically, and NOTICES says that it embeds libraries")
endif()

execute_process(COMMAND ${CHECK_PROGRAM} ${installed}/${program} RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "the installed song-demo failed tests/check-program")
endif()
