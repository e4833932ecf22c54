# Contributors: read HACKING.md first.
# Shared settings for every target of the project.

set(TG_WARNINGS -Wall -Wextra)
# Floating-point results must not depend on optimisation level or CPU.
set(TG_FP_FLAGS -ffp-contract=off -fno-fast-math)

# Assertions (engine/core/Assert.h): on in debug and sanitizer builds, off in release.
if(TG_SANITIZE OR CMAKE_BUILD_TYPE STREQUAL "Debug")
  add_compile_definitions(TG_ASSERTIONS=1)
endif()

if(TG_SANITIZE)
  string(REPLACE "," ";" _tg_sanitizers "${TG_SANITIZE}")
  set(TG_SANITIZE_FLAGS -fsanitize=${TG_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_compile_options(${TG_SANITIZE_FLAGS})
  add_link_options(-fsanitize=${TG_SANITIZE})
endif()

# Jumbo builds: the sources of each library, program and test program are compiled a batch at a
# time as one unit (the CMake property UNITY_BUILD), so shared headers are parsed and their inline
# code generated once per batch rather than once per file. Names in anonymous namespaces must
# therefore differ between the files of one target. A file that defines a header library's
# implementation macro (#define STB_IMAGE_IMPLEMENTATION and the like) is compiled on its own.
option(TG_JUMBO "Jumbo builds of the project's targets" ON)
set(TG_JUMBO_BATCH 8 CACHE STRING "Sources per jumbo unit (0: all of a target's sources in one)")
function(_tg_jumbo name)
  if(NOT TG_JUMBO)
    return()
  endif()
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TG_JUMBO_BATCH})
  get_target_property(_sources ${name} SOURCES)
  foreach(_source IN LISTS _sources)
    get_filename_component(_path ${_source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(_path MATCHES "\\.cpp$" AND EXISTS ${_path})
      file(STRINGS ${_path} _defines REGEX "^#define [A-Z0-9_]+_IMPLEMENTATION")
      if(_defines)
        set_source_files_properties(${_source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endif()
  endforeach()
endfunction()

# tg_library(NAME SOURCES... [DEPS libs...]) : a library target for one folder.
function(tg_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  _tg_jumbo(${name})
  target_compile_options(${name} PRIVATE ${TG_WARNINGS} ${TG_FP_FLAGS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# tg_executable(NAME SOURCES... [DEPS libs...])
function(tg_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  _tg_jumbo(${name})
  target_compile_options(${name} PRIVATE ${TG_WARNINGS} ${TG_FP_FLAGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()

# Test programs share one precompiled GoogleTest header (TG_TEST_PCH=OFF turns it off); it is
# built once per configuration with the flags every test program uses.
option(TG_TEST_PCH "Share a precompiled GoogleTest header between the test programs" ON)
function(_tg_test_common name)
  target_compile_options(${name} PRIVATE ${TG_WARNINGS} ${TG_FP_FLAGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    TG_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TG_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
endfunction()

# tg_test(NAME SOURCES... [DEPS libs...] [LABELS labels...] [COST seconds]) : a GoogleTest program
# run by CTest. COST, about the seconds its slowest test takes under the address sanitizer, starts
# its tests before the quick ones (a fresh build directory has no timings yet), so that a
# parallel run does not end on one long test.
function(tg_test name)
  cmake_parse_arguments(ARG "" "COST" "SOURCES;DEPS;LABELS" ${ARGN})
  if(TG_TEST_PCH AND NOT TARGET tg_test_pch)
    # An executable like the tests, so that its code-generation flags (-fPIE) match theirs.
    file(WRITE ${PROJECT_BINARY_DIR}/tg_test_pch.cpp "int main() { return 0; }\n")
    add_executable(tg_test_pch ${PROJECT_BINARY_DIR}/tg_test_pch.cpp)
    target_compile_options(tg_test_pch PRIVATE ${TG_WARNINGS} ${TG_FP_FLAGS})
    target_include_directories(tg_test_pch PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(tg_test_pch PRIVATE GTest::gtest)
    target_compile_definitions(tg_test_pch PRIVATE
      TG_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TG_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
    target_precompile_headers(tg_test_pch PRIVATE <gtest/gtest.h>)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  _tg_jumbo(${name})
  _tg_test_common(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  if(TG_TEST_PCH)
    target_precompile_headers(${name} REUSE_FROM tg_test_pch)
  endif()
  set(_labels ${ARG_LABELS})
  if(NOT _labels)
    set(_labels unit)
  endif()
  set(_cost 0)
  if(ARG_COST)
    set(_cost ${ARG_COST})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${_labels}" COST ${_cost})
  if("threaded" IN_LIST _labels)
    set_property(GLOBAL APPEND PROPERTY TG_THREADED_TESTS ${name})
  endif()
  set_property(GLOBAL APPEND PROPERTY TG_TEST_PROGRAMS ${name})
endfunction()

# tg_test_runs(PROGRAMS...) : programs that tests added with add_test run (built with the suite).
function(tg_test_runs)
  set_property(GLOBAL APPEND PROPERTY TG_TEST_PROGRAMS ${ARGN})
endfunction()

# tg_bench(NAME SOURCES... [DEPS libs...]) : a Google Benchmark program (reports, never fails).
function(tg_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  _tg_jumbo(${name})
  target_compile_options(${name} PRIVATE ${TG_WARNINGS} ${TG_FP_FLAGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()
