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

# tarvik_library(NAME SOURCES ... DEPS ...): a static library of project code.
function(tarvik_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${TARVIK_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# tarvik_test(NAME SOURCES ... DEPS ...): a GoogleTest program whose tests ctest runs one by one.
function(tarvik_test name)
  if(NOT TARVIK_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${TARVIK_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_MODE PRE_TEST)
endfunction()
