# Shared build rules: warnings, sanitizers and the helpers every folder uses.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

add_library(quor_warnings INTERFACE)
target_compile_options(quor_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
# The presets CI runs turn our own warnings into errors; system headers never warn.
option(QUOR_WERROR "Treat warnings in our own code as errors" OFF)
if(QUOR_WERROR)
  target_compile_options(quor_warnings INTERFACE -Werror)
endif()

add_library(quor_sanitize INTERFACE)
if(QUOR_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "QUOR_FUZZ needs clang (libFuzzer)")
endif()
if(QUOR_SANITIZE STREQUAL "thread")
  # ThreadSanitizer cannot be combined with AddressSanitizer: a build of its own.
  target_compile_options(quor_sanitize INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(quor_sanitize INTERFACE -fsanitize=thread)
elseif(QUOR_SANITIZE OR QUOR_FUZZ)
  # Recovery off: an undefined-behaviour finding ends the run as a crash would, not a printed line.
  set(checks address,undefined)
  if(QUOR_FUZZ)
    # Fuzz builds instrument every library so coverage reaches the parsers. Only the fuzz entry
    # points link libFuzzer itself, so test programs of the same build run as usual.
    set(checks fuzzer-no-link,${checks})
  endif()
  target_compile_options(quor_sanitize INTERFACE -fsanitize=${checks} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(quor_sanitize INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

# quor_collect_sources(<out-var> <dir> [RECURSE]): the .cpp files of a folder.
function(quor_collect_sources out dir)
  cmake_parse_arguments(ARG "RECURSE" "" "" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  else()
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  endif()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# quor_platform_library(<name> [LIBS ...]): one stand-in folder as a shared library,
# so that its state (message queue, settings, clock) exists once per process.
function(quor_platform_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  quor_collect_sources(srcs ${CMAKE_CURRENT_SOURCE_DIR} RECURSE)
  list(FILTER srcs EXCLUDE REGEX "/include/")
  if(srcs)
    add_library(${name} SHARED ${srcs})
    target_link_libraries(${name} PRIVATE quor_warnings PUBLIC quor_sanitize ${ARG_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
  get_target_property(kind ${name} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/include)
  else()
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  endif()
endfunction()

# quor_test_compile_options(<target>): what every test program's own sources share: GoogleTest's
# header parsed once per program, and QUOR_TEST_FLAGS (the asan preset's -O0: the test bodies'
# macros cost most of the build when optimised, and the code they test keeps its own level).
function(quor_test_compile_options name)
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h>)
  if(QUOR_TEST_FLAGS)
    separate_arguments(flags UNIX_COMMAND "${QUOR_TEST_FLAGS}")
    target_compile_options(${name} PRIVATE ${flags})
  endif()
endfunction()

# quor_add_test_suite(<name> <dir> LABEL <label> [OWN_PROCESS <suite> ...] LIBS ...): one
# GoogleTest program per test folder. The suites named under OWN_PROCESS run in a process of
# their own (they need state that exists once per process, such as the input script).
function(quor_add_test_suite name dir)
  cmake_parse_arguments(ARG "DISPLAY" "LABEL" "LIBS;OWN_PROCESS" ${ARGN})
  quor_collect_sources(srcs ${dir})
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE quor_warnings quor_sanitize quor_test_support GTest::gtest GTest::gtest_main GTest::gmock ${ARG_LIBS})
  quor_test_compile_options(${name})
  target_compile_definitions(${name} PRIVATE
    QUOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    QUOR_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # One CTest entry per program: a process per test case costs more than the cases themselves
  # under the sanitizers. GoogleTest's own output names the failing cases.
  # A program that opens windows runs on a virtual screen of its own.
  set(run $<TARGET_FILE:${name}>)
  if(ARG_DISPLAY)
    set(run ${CMAKE_SOURCE_DIR}/scripts/with-display.sh $<TARGET_FILE:${name}>)
  endif()
  set(entries ${name})
  set(filter "")
  foreach(suite ${ARG_OWN_PROCESS})
    add_test(NAME ${name}.${suite} COMMAND ${run} --gtest_brief=1 --gtest_filter=${suite}.*
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    list(APPEND entries ${name}.${suite})
    string(APPEND filter ":${suite}.*")
  endforeach()
  if(filter)
    string(SUBSTRING "${filter}" 1 -1 filter)
    set(filter "--gtest_filter=-${filter}")
  endif()
  add_test(NAME ${name} COMMAND ${run} --gtest_brief=1 ${filter} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(${entries} PROPERTIES LABELS ${ARG_LABEL} TIMEOUT 600)
endfunction()
