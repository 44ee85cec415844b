# SPDX-License-Identifier: MIT
# Runs song-demo where the C++ harness of song-tests cannot (it needs Linux): its exact output, and
# a write to a full device, where the system has one.
#
#   cmake [-DWINDOWS=ON] -DSCRATCH=<scratch directory> -P run_test.cmake -- [<launcher>...] <song-demo>
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/expect_run.cmake)

command_after_separator(command)
expect_demo_output(${command})
if(EXISTS /dev/full)
  expect_write_error(${command})
endif()
