# SPDX-License-Identifier: MIT
# Writes the source release with `git archive`: the files that Git tracks in HEAD under SOURCE_DIR,
# under PREFIX/, as a .tar.gz that Git compresses itself. The bytes depend on the commit alone.
#
#   cmake -DSOURCE_DIR=<project> -DPREFIX=<name-version> -DOUTPUT=<file.tar.gz> -P Dist.cmake
cmake_minimum_required(VERSION 3.25)

# A source release is the files of a commit, so it is made from a Git clone and nowhere else.
find_package(Git QUIET)
if(GIT_EXECUTABLE)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --verify --quiet HEAD WORKING_DIRECTORY ${SOURCE_DIR}
                  RESULT_VARIABLE not_in_clone OUTPUT_QUIET ERROR_QUIET)
endif()
if(NOT GIT_EXECUTABLE OR not_in_clone)
  message(FATAL_ERROR "A source release is made from a Git clone, with Git: ${SOURCE_DIR} is not in one"
                      " (an unpacked source release is already the release).")
endif()

# SOURCE_DIR's path inside its repository: empty at the top, "vendor/song-demo/" where another
# repository vendors the project.
execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-prefix WORKING_DIRECTORY ${SOURCE_DIR}
                OUTPUT_VARIABLE subdirectory OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(subdirectory STREQUAL "")
  set(commit HEAD)
else()
  # `git archive HEAD:<dir>` would pack the right files, but stamp them with the time of the run, as
  # a tree has no date. A commit of that tree alone, with HEAD's authors and dates, packs them as
  # HEAD would, stamped with HEAD's time, and is itself the same commit at every run.
  execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%an%n%ae%n%aI%n%cn%n%ce%n%cI HEAD
                  WORKING_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" head "${head}")
  foreach(field IN ITEMS AUTHOR_NAME AUTHOR_EMAIL AUTHOR_DATE COMMITTER_NAME COMMITTER_EMAIL COMMITTER_DATE)
    list(POP_FRONT head value)
    set(ENV{GIT_${field}} "${value}")
  endforeach()
  execute_process(COMMAND ${GIT_EXECUTABLE} commit-tree HEAD:${subdirectory} -m "${PREFIX}"
                  WORKING_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
# From the repository's top: in a subdirectory, git archive packs only that directory of the commit.
execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel WORKING_DIRECTORY ${SOURCE_DIR}
                OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${GIT_EXECUTABLE} archive --format=tar.gz --prefix=${PREFIX}/ -o ${OUTPUT} ${commit}
                WORKING_DIRECTORY ${top} COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "Wrote ${OUTPUT} from ${commit}")
