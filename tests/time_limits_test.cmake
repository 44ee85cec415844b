# SPDX-License-Identifier: MIT
# Fails unless every test of the build tree has a time limit of its own (its TIMEOUT property), so
# that a test that hangs fails in its own time, whatever default ctest is run with. Names each test
# that has none.
#
#   cmake -DCTEST=<ctest> -DBUILD_DIR=<build tree> -DCONFIG=<configuration> -P time_limits_test.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${CTEST} --show-only=json-v1 --test-dir ${BUILD_DIR} -C ${CONFIG}
                OUTPUT_VARIABLE json COMMAND_ERROR_IS_FATAL ANY)
string(JSON count LENGTH "${json}" tests)
if(count EQUAL 0)
  message(FATAL_ERROR "ctest --show-only listed no test in ${BUILD_DIR}")
endif()
math(EXPR last "${count} - 1")
set(without "")
foreach(index RANGE ${last})
  string(JSON name GET "${json}" tests ${index} name)
  set(limited FALSE)
  string(JSON property_count ERROR_VARIABLE no_properties LENGTH "${json}" tests ${index} properties)
  if(NOT no_properties AND property_count GREATER 0)
    math(EXPR last_property "${property_count} - 1")
    foreach(property RANGE ${last_property})
      string(JSON property_name GET "${json}" tests ${index} properties ${property} name)
      if(property_name STREQUAL "TIMEOUT")
        set(limited TRUE)
      endif()
    endforeach()
  endif()
  if(NOT limited)
    list(APPEND without "${name}")
  endif()
endforeach()
if(without)
  list(JOIN without "\n  " without)
  message(FATAL_ERROR "These tests have no time limit of their own (set their TIMEOUT property):\n  ${without}")
endif()
message(STATUS "Each of the ${count} tests has a time limit of its own")
