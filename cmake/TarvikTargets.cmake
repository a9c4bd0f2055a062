# Shared settings for every target of the project.

set(TARVIK_WARNINGS -Wall -Wextra -Wpedantic -Werror)
# g++ 12's optimizer-driven warnings report false positives inside the standard library
# (std::variant, vector and string copies) once inlining is on; they stay on in debug builds.
list(APPEND TARVIK_WARNINGS
  $<$<AND:$<CXX_COMPILER_ID:GNU>,$<NOT:$<CONFIG:Debug>>>:-Wno-maybe-uninitialized;-Wno-array-bounds;-Wno-restrict;-Wno-stringop-overflow;-Wno-stringop-overread>)

if(TARVIK_SANITIZE AND TARVIK_THREAD_SANITIZE)
  message(FATAL_ERROR "TARVIK_SANITIZE and TARVIK_THREAD_SANITIZE exclude each other")
endif()
if(TARVIK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(TARVIK_THREAD_SANITIZE)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# Every file is compiled with -pthread (several system libraries ask for it), so all share one
# set of predefined macros and can share the precompiled headers below.
add_compile_options(-pthread)
add_link_options(-pthread)

# Linking the sanitized test programs is a large part of a build with the default linker;
# lld does it several times faster. Falls back to the default where lld is missing.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld TARVIK_HAS_LLD)
if(TARVIK_HAS_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Unity builds compile the sources of a target in batches, so the heavy headers and the
# templates they instantiate are compiled once per batch instead of once per file. A source
# that cannot share a batch is marked with the SKIP_UNITY_BUILD_INCLUSION property.
option(TARVIK_UNITY_BUILD "Compile the sources of each target in batches" ON)
set(TARVIK_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity batch")

# Precompiled headers: the standard library headers and nlohmann-json, which nearly every file
# includes, and for tests GoogleTest and GoogleMock. Each set is compiled once per build tree
# by an anchor target and reused by every target of the same kind.
set(TARVIK_COMMON_HEADERS
  <algorithm> <array> <cstddef> <cstdint> <functional> <map> <memory> <optional> <set>
  <span> <string> <string_view> <unordered_map> <unordered_set> <utility> <variant> <vector>
  <nlohmann/json.hpp>)
add_library(tarvik_library_headers OBJECT ${PROJECT_SOURCE_DIR}/cmake/header_anchor.cc)
target_compile_options(tarvik_library_headers PRIVATE ${TARVIK_WARNINGS})
target_link_libraries(tarvik_library_headers PRIVATE nlohmann_json::nlohmann_json)
target_precompile_headers(tarvik_library_headers PRIVATE ${TARVIK_COMMON_HEADERS})

# tarvik_batched(NAME HEADERS): the unity build and the shared precompiled headers for NAME.
function(tarvik_batched name headers)
  if(TARVIK_UNITY_BUILD)
    set_target_properties(${name} PROPERTIES
      UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TARVIK_UNITY_BATCH_SIZE})
  endif()
  target_precompile_headers(${name} REUSE_FROM ${headers})
endfunction()

# tarvik_library(NAME SOURCES ... DEPS ...): a static library of project code.
function(tarvik_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${TARVIK_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  tarvik_batched(${name} tarvik_library_headers)
endfunction()

if(TARVIK_TESTS)
  add_library(tarvik_test_headers OBJECT ${PROJECT_SOURCE_DIR}/cmake/header_anchor.cc)
  target_compile_options(tarvik_test_headers PRIVATE ${TARVIK_WARNINGS})
  target_link_libraries(tarvik_test_headers PRIVATE nlohmann_json::nlohmann_json GTest::gmock)
  target_precompile_headers(tarvik_test_headers PRIVATE
    ${TARVIK_COMMON_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)
endif()

# tarvik_test(NAME SOURCES ... DEPS ...): a GoogleTest program whose tests ctest runs one by one.
function(tarvik_test name)
  if(NOT TARVIK_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${TARVIK_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  tarvik_batched(${name} tarvik_test_headers)
  gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_MODE PRE_TEST)
endfunction()
