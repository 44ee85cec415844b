# SPDX-License-Identifier: MIT
# Writes the binary archive: the stripped install of BUILD_DIR in a folder NAME, and README at that
# folder's top if given, as a .tar.gz (GNU tar and gzip) or a .zip (Info-ZIP's zip), by OUTPUT's
# extension. The bytes depend on the build alone: whoever makes it, under any umask, time zone or
# locale, on any file system. Members are sorted by name, owned by 0:0, with modes 0755 or 0644, and
# dated SOURCE_DATE_EPOCH (default: now) in UTC; the zip holds no extra field with a uid or a time.
#
#   cmake -DBUILD_DIR=<build tree> -DCONFIG=<configuration> -DNAME=<folder> [-DREADME=<file>]
#         -DOUTPUT=<file.tar.gz or file.zip> -P BinaryArchive.cmake
cmake_minimum_required(VERSION 3.25)

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch $ENV{SOURCE_DATE_EPOCH})
else()
  string(TIMESTAMP epoch "%s" UTC)
endif()

# Not CMakeFiles/binary-archive: that is the target's own output, which ninja takes as up to date
# while it exists.
set(stage ${BUILD_DIR}/CMakeFiles/binary-archive-stage)
file(REMOVE_RECURSE ${stage})
unset(ENV{DESTDIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --config ${CONFIG} --prefix ${stage}/${NAME} --strip
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
if(README)
  file(COPY_FILE ${README} ${stage}/${NAME}/README)
endif()

# Modes as a umask of 022 would leave them: 0755 for folders and programs, 0644 for the rest.
file(GLOB_RECURSE members LIST_DIRECTORIES true RELATIVE ${stage} ${stage}/${NAME}/*)
list(APPEND members ${NAME})
list(SORT members)
foreach(member IN LISTS members)
  if(IS_DIRECTORY ${stage}/${member} OR member MATCHES "/(bin/[^/]+|[^/]+\\.exe)$")
    file(CHMOD ${stage}/${member} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                              WORLD_READ WORLD_EXECUTE)
  else()
    file(CHMOD ${stage}/${member} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()

file(REMOVE ${OUTPUT})
if(OUTPUT MATCHES "\\.zip$")
  # zip writes each member's time as local time, so it runs in UTC, on files dated the epoch; -X
  # leaves out the extra fields of uids and times, and -D the folders' own entries.
  find_program(ZIP zip)
  find_program(TOUCH touch)
  if(NOT ZIP OR NOT TOUCH)
    message(FATAL_ERROR "The Windows archive is made with Info-ZIP's zip and touch: install them (Debian: zip)")
  endif()
  set(files "")
  foreach(member IN LISTS members)
    if(NOT IS_DIRECTORY ${stage}/${member})
      string(APPEND files "${member}\n")
    endif()
  endforeach()
  file(WRITE ${stage}.list "${files}")
  # A zip's times count in steps of 2 seconds, and zip rounds an odd second up: the epoch is rounded
  # down instead, so that no member is dated after it.
  math(EXPR epoch "${epoch} - ${epoch} % 2")
  execute_process(COMMAND ${TOUCH} -d @${epoch} ${members} WORKING_DIRECTORY ${stage} COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 ${ZIP} -X -D -q -@ ${OUTPUT}
                  INPUT_FILE ${stage}.list WORKING_DIRECTORY ${stage} COMMAND_ERROR_IS_FATAL ANY)
else()
  find_program(TAR NAMES gtar tar)
  find_program(GZIP gzip)
  if(NOT TAR OR NOT GZIP)
    message(FATAL_ERROR "The binary archive is made with GNU tar and gzip: install them")
  endif()
  # gzip -n: no name or time in the gzip header.
  execute_process(COMMAND ${TAR} --format=gnu --sort=name --owner=0 --group=0 --numeric-owner --mtime=@${epoch}
                          -cf - ${NAME}
                  COMMAND ${GZIP} -n -9
                  WORKING_DIRECTORY ${stage} OUTPUT_FILE ${OUTPUT} RESULTS_VARIABLE statuses)
  if(NOT statuses STREQUAL "0;0")
    file(REMOVE ${OUTPUT})
    message(FATAL_ERROR "tar or gzip failed (${statuses}); GNU tar is needed, for --sort=name")
  endif()
endif()
message(STATUS "Wrote ${OUTPUT}")
