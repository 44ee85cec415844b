# SPDX-License-Identifier: MIT
# song-tests: the unit tests of the record and of the error line without a reason and, on Linux, the
# end-to-end harness, which starts the built song-demo in every way that matters. Included by
# tests/CMakeLists.txt where GoogleTest is.
include(GoogleTest)

# c_string(<variable> <text>): <text> as a C string literal, every backslash, quote and line feed
# escaped.
function(c_string variable text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  set(${variable} "\"${text}\"" PARENT_SCOPE)
endfunction()

# standard_output.cpp is compiled in again, for its unit test: song-demo's objects hold main too.
add_executable(song-tests song_test.cpp standard_output_test.cpp failing_operator_new.cpp
               ${PROJECT_SOURCE_DIR}/src/standard_output.cpp)
target_link_libraries(song-tests PRIVATE song GTest::gtest_main)
song_demo_target_options(song-tests)
c_string(message "${write_error_message}")
target_compile_definitions(song-tests PRIVATE "SONG_DEMO_WRITE_ERROR_MESSAGE=${message}")
if(WIN32 AND SONG_DEMO_LINKED_STATICALLY)
  # Static like song-demo, so that it runs without the compiler's DLLs on the PATH.
  target_link_options(song-tests PRIVATE -static)
endif()
if(SONG_DEMO_MEMCHECK)
  set_target_properties(song-tests PROPERTIES CROSSCOMPILING_EMULATOR "${memcheck};--trace-children=yes")
endif()

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  target_sources(song-tests PRIVATE song_demo_test.cpp)
  add_dependencies(song-tests song-demo)
  # What configure found for the end-to-end harness, handed to it in one generated header,
  # harness_build.h: build_lines gathers its declarations, in namespace build.
  set(build_lines "")

  # The command that starts song-demo: the launcher's arguments, then song-demo's path.
  set(launcher "")
  foreach(argument IN LISTS SONG_DEMO_LAUNCHER)
    string(APPEND launcher "\"${argument}\", ")
  endforeach()
  string(APPEND build_lines "inline constexpr std::array kSongDemoCommand{${launcher}\"$<TARGET_FILE:song-demo>\"};\n")
  # qemu-user passes an environment variable to the program that it emulates, not to itself, with -E:
  # the arguments before "LD_PRELOAD=<library> <program>" that run a preloaded song-demo under it.
  set(preload_launcher "")
  if(SONG_DEMO_LAUNCHER)
    list(GET SONG_DEMO_LAUNCHER 0 emulator)
    get_filename_component(emulator "${emulator}" NAME)
    if(emulator MATCHES "^qemu-")
      set(preload_launcher "${launcher}\"-E\"")
    endif()
  endif()
  string(APPEND build_lines "inline const std::vector<std::string> kPreloadLauncher{${preload_launcher}};\n")
  # The expected output, the full device's error line and its reason.
  set(expected_names kExpectedOutput kExpectedWriteError)
  set(expected_files ${expected_output} ${expected_write_error})
  foreach(name path IN ZIP_LISTS expected_names expected_files)
    file(READ ${path} expected)
    c_string(expected "${expected}")
    string(APPEND build_lines "inline constexpr std::string_view ${name} = ${expected};\n")
  endforeach()
  c_string(reason "${full_device_reason}")
  string(APPEND build_lines "inline constexpr std::string_view kFullDeviceReason = ${reason};\n")

  # A case that this build cannot run skips with the reason, or fails where CI does not expect it to.
  if(SONG_DEMO_FAIL_ON_SKIP)
    set(fail_on_skip true)
  else()
    set(fail_on_skip false)
  endif()
  string(APPEND build_lines "inline constexpr bool kFailOnSkip = ${fail_on_skip};\n")
  set(expected_skips "")
  foreach(name IN LISTS SONG_DEMO_EXPECTED_SKIPS)
    string(APPEND expected_skips "\"${name}\", ")
  endforeach()
  string(APPEND build_lines "inline const std::vector<std::string_view> kExpectedSkips{${expected_skips}};\n")

  # Each tool or library that some cases need (Found: its path, or why this build has none).
  # found(<name> <path> <why missing>): a line for `inline constexpr Found <name>`.
  function(found name path reason)
    # A quote or a backslash would break the reason's C string.
    string(REGEX REPLACE "[\"\\\\]" "'" reason "${reason}")
    set(build_lines "${build_lines}inline constexpr Found ${name}{\"${path}\", \"${reason}\"};\n" PARENT_SCOPE)
  endfunction()

  # Libraries preloaded into song-demo: one fails its stream buffer's allocation, one fails a given
  # call of malloc, one traps any use of stdout after its close. A preload reaches only a dynamically
  # linked program, so where song-demo is static they are preloaded into a dynamically linked twin
  # built from the same objects; under qemu, through its -E. A sanitizer's runtime, valgrind or
  # another launcher would not let them through.
  set(no_preload "")
  if(SONG_DEMO_SANITIZERS)
    set(no_preload "needs a preload, which the sanitizers' runtime would not let through")
  elseif(SONG_DEMO_MEMCHECK)
    set(no_preload "needs a preload, which valgrind would not let through")
  elseif(SONG_DEMO_LAUNCHER AND NOT preload_launcher)
    set(no_preload "needs a preload, which the launcher ${SONG_DEMO_LAUNCHER} would not let through")
  endif()
  set(no_libc_malloc "")
  if(NOT no_preload)
    # The allocation failures hand every other request to the C library's allocator by the name that
    # glibc exports for wrappers; musl, for one, exports none.
    check_cxx_source_compiles([[
      #include <cstddef>
      extern "C" void* __libc_malloc(std::size_t size);
      int main() { return __libc_malloc(1) == nullptr; }]] SONG_DEMO_HAS_LIBC_MALLOC)
    if(NOT SONG_DEMO_HAS_LIBC_MALLOC)
      set(no_libc_malloc "needs __libc_malloc, which only glibc exports")
    endif()
  endif()
  set(preloaded "")
  set(preloads buffer-allocation-failure nth-allocation-failure stdout-after-close-trap)
  set(preload_names kBufferAllocationFailure kNthAllocationFailure kStdoutAfterCloseTrap)
  foreach(preload kind IN ZIP_LISTS preloads preload_names)
    set(reason "${no_preload}")
    if(NOT reason AND preload MATCHES "allocation")
      set(reason "${no_libc_malloc}")
    endif()
    if(reason)
      found(${kind} "" "${reason}")
      continue()
    endif()
    string(REPLACE "-" "_" source ${preload})
    add_library(${preload} MODULE ${source}.cpp)
    song_demo_target_options(${preload})
    add_dependencies(song-tests ${preload})
    found(${kind} "$<TARGET_FILE:${preload}>" "")
    list(APPEND preloaded ${preload})
  endforeach()
  if(TARGET stdout-after-close-trap)
    target_link_libraries(stdout-after-close-trap PRIVATE ${CMAKE_DL_LIBS})
  endif()
  set(preloadable "")
  if(preloaded)
    if(SONG_DEMO_LINKED_STATICALLY)
      add_executable(song-demo-dynamic)
      target_link_libraries(song-demo-dynamic PRIVATE song-demo-objects song)
      song_demo_target_options(song-demo-dynamic)
      set(preloadable song-demo-dynamic)
    else()
      set(preloadable song-demo)
    endif()
    add_dependencies(song-tests ${preloadable})
    set(preloadable $<TARGET_FILE:${preloadable}>)
  endif()
  string(APPEND build_lines "inline constexpr std::string_view kPreloadableSongDemo = \"${preloadable}\";\n")

  # strace counts song-demo's writes and fails its system calls on purpose; prlimit starts song-demo
  # with a file size limit that its own first line fits.
  find_program(STRACE strace)
  if(SONG_DEMO_MEMCHECK)
    found(kStrace "" "needs strace, which valgrind would have to run")
  elseif(STRACE)
    # strace may be installed and still unable to trace: in a container without ptrace, or in a build
    # that runs under another tracer.
    execute_process(COMMAND ${STRACE} -qq -o /dev/null -- ${CMAKE_COMMAND} -E true
                    RESULT_VARIABLE status ERROR_VARIABLE error ERROR_STRIP_TRAILING_WHITESPACE)
    if(status EQUAL 0)
      found(kStrace "${STRACE}" "")
    else()
      string(REGEX REPLACE "\n.*" "" error "${error}")
      found(kStrace "" "needs strace, which cannot trace here: ${error}")
    endif()
  else()
    found(kStrace "" "needs strace, which is missing")
  endif()
  find_program(PRLIMIT prlimit)
  if(PRLIMIT)
    found(kPrlimit "${PRLIMIT}" "")
  else()
    found(kPrlimit "" "needs prlimit, which is missing")
  endif()

  file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/$<CONFIG>/harness_build.h CONTENT
"// Generated by tests/SongTests.cmake: what configure found for the end-to-end harness.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>
namespace build {
// A tool or library that some cases need: its path, or why this build has none.
struct Found {
    std::string_view path;
    std::string_view missing_because;
};
${build_lines}}  // namespace build
")
  target_include_directories(song-tests PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/$<CONFIG>)
endif()

gtest_discover_tests(song-tests NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 ${fixtures})
