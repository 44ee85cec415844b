# SPDX-License-Identifier: MIT
# Checks that CI runs every CI preset, and only those: LEGS, the presets that .ci/run's leg steps
# configure, must be exactly the configure presets of CMakePresets.json that are not hidden and
# inherit, directly or through others, the hidden preset "ci". Each must have a test preset of its
# name that inherits "base", CI's ctest options. Every architecture of the cross table
# (cmake/toolchains/linux-cross.cmake) must be a CI preset's SONG_DEMO_CROSS_ARCH. Names each that is
# not.
#
#   cmake -DLEGS=<preset;preset...> -P .ci/check-legs.cmake
cmake_minimum_required(VERSION 3.25)
get_filename_component(top ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)

file(READ ${top}/CMakePresets.json json)
string(JSON count LENGTH "${json}" configurePresets)
math(EXPR last "${count} - 1")
set(presets "")
foreach(index RANGE ${last})
  string(JSON name GET "${json}" configurePresets ${index} name)
  list(APPEND presets ${name})
  string(JSON hidden_${name} ERROR_VARIABLE no_member GET "${json}" configurePresets ${index} hidden)
  string(JSON architecture_${name} ERROR_VARIABLE no_member
         GET "${json}" configurePresets ${index} cacheVariables SONG_DEMO_CROSS_ARCH)
  if(no_member)
    set(architecture_${name} "")
  endif()
  set(parents_${name} "")
  string(JSON type ERROR_VARIABLE no_member TYPE "${json}" configurePresets ${index} inherits)
  if(type STREQUAL "STRING")
    string(JSON parents_${name} GET "${json}" configurePresets ${index} inherits)
  elseif(type STREQUAL "ARRAY")
    string(JSON parent_count LENGTH "${json}" configurePresets ${index} inherits)
    math(EXPR last_parent "${parent_count} - 1")
    foreach(parent_index RANGE ${last_parent})
      string(JSON parent GET "${json}" configurePresets ${index} inherits ${parent_index})
      list(APPEND parents_${name} ${parent})
    endforeach()
  endif()
endforeach()

# inherits_ci(<variable> <preset>): whether <preset> is "ci" or inherits it.
function(inherits_ci variable preset)
  set(result FALSE)
  if(preset STREQUAL "ci")
    set(result TRUE)
  endif()
  foreach(parent IN LISTS parents_${preset})
    inherits_ci(parent_result ${parent})
    if(parent_result)
      set(result TRUE)
    endif()
  endforeach()
  set(${variable} ${result} PARENT_SCOPE)
endfunction()

# architecture(<variable> <preset>): its SONG_DEMO_CROSS_ARCH, its own or the first parent's that has
# one, as CMake resolves an inherited value.
function(architecture variable preset)
  set(result "${architecture_${preset}}")
  foreach(parent IN LISTS parents_${preset})
    if(NOT result)
      architecture(result ${parent})
    endif()
  endforeach()
  set(${variable} "${result}" PARENT_SCOPE)
endfunction()

# Each test preset's configure preset, and whether it inherits the hidden test preset "base", which
# holds CI's ctest options.
string(JSON test_count LENGTH "${json}" testPresets)
math(EXPR last_test "${test_count} - 1")
foreach(index RANGE ${last_test})
  string(JSON name GET "${json}" testPresets ${index} name)
  string(JSON test_configure_${name} ERROR_VARIABLE no_member GET "${json}" testPresets ${index} configurePreset)
  string(JSON test_parents_${name} ERROR_VARIABLE no_member GET "${json}" testPresets ${index} inherits)
endforeach()

set(problems "")
set(ci_presets "")
set(ci_architectures "")
foreach(preset IN LISTS presets)
  inherits_ci(is_ci ${preset})
  if(is_ci AND NOT hidden_${preset} STREQUAL "ON")
    list(APPEND ci_presets ${preset})
    architecture(cross ${preset})
    list(APPEND ci_architectures ${cross})
    if(NOT preset IN_LIST LEGS)
      list(APPEND problems "CMakePresets.json's CI preset ${preset} has no step in .ci/run's table")
    endif()
    if(NOT test_configure_${preset} STREQUAL preset OR NOT test_parents_${preset} STREQUAL "base")
      list(APPEND problems "CMakePresets.json's CI preset ${preset} has no test preset of its name that inherits base")
    endif()
  endif()
endforeach()
foreach(leg IN LISTS LEGS)
  if(NOT leg IN_LIST ci_presets)
    list(APPEND problems "the step ${leg} configures a preset that CMakePresets.json lacks, or one that does not inherit ci")
  endif()
endforeach()

# One line a target in the cross table: "<Debian architecture> <triplet> <processor> <qemu>".
file(STRINGS ${top}/cmake/toolchains/linux-cross.cmake rows REGEX "^  \"[a-z0-9]+ [^ ]+ [^ ]+ [^ ]+\"")
if(NOT rows)
  list(APPEND problems "found no row in cmake/toolchains/linux-cross.cmake's table of targets")
endif()
set(cross_architectures "")
foreach(row IN LISTS rows)
  string(REGEX REPLACE "^  \"([a-z0-9]+) .*" "\\1" cross "${row}")
  list(APPEND cross_architectures ${cross})
  if(NOT cross IN_LIST ci_architectures)
    list(APPEND problems "cmake/toolchains/linux-cross.cmake's architecture ${cross} has no CI preset")
  endif()
endforeach()

if(problems)
  list(JOIN problems "\n" problems)
  message("${problems}")
  message(FATAL_ERROR "CI's legs and the CI presets disagree: CONTRIBUTING.md says how to add a leg.")
endif()
list(LENGTH ci_presets leg_count)
list(JOIN cross_architectures ", " cross_architectures)
message(STATUS "every CI preset has its step, ${leg_count} legs; every cross architecture its preset: "
               "${cross_architectures}")
