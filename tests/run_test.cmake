# SPDX-License-Identifier: MIT
# Runs song-demo where the C++ harness of song-tests cannot (it needs Linux): its exact output, and
# a write to a full device, where the system has one.
#
#   cmake [-DWINDOWS=ON] [-DLAUNCHER=<command>] -DPROGRAM=<song-demo> -DSCRATCH=<scratch directory>
#         -P run_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/expect_run.cmake)

expect_demo_output(${LAUNCHER} ${PROGRAM})
if(EXISTS /dev/full)
  expect_write_error(${LAUNCHER} ${PROGRAM})
endif()
