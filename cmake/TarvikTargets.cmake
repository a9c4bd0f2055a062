# Shared settings for every target of the project.

set(TARVIK_WARNINGS -Wall -Wextra -Wpedantic -Werror)
# clang checks the locking that base/mutex.h's marks declare.
list(APPEND TARVIK_WARNINGS $<$<CXX_COMPILER_ID:Clang>:-Wthread-safety>)
# g++ 12 also takes a designated initializer that leaves members to their defaults for a missing
# initializer, which clang (the CI build's compiler) does not: both builds keep to clang's rule.
list(APPEND TARVIK_WARNINGS $<$<CXX_COMPILER_ID:GNU>:-Wno-missing-field-initializers>)
# g++ 12's optimizer reports false positives inside the standard string headers once
# std::string's members are inlined: -Wrestrict, -Wstringop-overflow and -Warray-bounds in
# std::char_traits<char>::copy for correct code such as `"k" + std::to_string(n)`, naming a length
# near SIZE_MAX that no path can reach (g++ bugs 105329 and 105651), and -Wstringop-overread from
# the memcmp of std::lexicographical_compare_three_way when a map keyed by bytes compares its
# keys. Those four stay off in g++ 12's optimized builds (a pragma around <string> would cost
# the precompiled headers, which drop pragmas); -Wmaybe-uninitialized and the rest stay on.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND TARVIK_WARNINGS
    $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict;-Wno-stringop-overflow;-Wno-stringop-overread;-Wno-array-bounds>)
endif()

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

# Qt targets get a precompiled set of their own: Qt's headers and its definitions (QT_CORE_LIB
# and the like, -fPIC) differ from those of the other targets. Every Qt target links the same
# Qt modules (TARVIK_QT_MODULES), so one set serves them all.
set(TARVIK_QT_MODULES Qt6::Widgets Qt6::DBus)
set(TARVIK_QT_HEADERS
  <QtCore/QObject> <QtCore/QString> <QtCore/QVariant> <QtCore/QTimer> <QtGui/QColor>
  <QtGui/QFont> <QtGui/QImage> <QtGui/QPainter> <QtGui/QPainterPath> <QtWidgets/QApplication>
  <QtWidgets/QWidget>)
add_library(tarvik_qt_headers OBJECT ${PROJECT_SOURCE_DIR}/cmake/header_anchor.cc)
target_compile_options(tarvik_qt_headers PRIVATE ${TARVIK_WARNINGS})
target_link_libraries(tarvik_qt_headers PRIVATE nlohmann_json::nlohmann_json ${TARVIK_QT_MODULES})
target_precompile_headers(tarvik_qt_headers PRIVATE ${TARVIK_COMMON_HEADERS} ${TARVIK_QT_HEADERS})

# tarvik_batched(NAME HEADERS): the unity build and the shared precompiled headers for NAME.
function(tarvik_batched name headers)
  if(TARVIK_UNITY_BUILD)
    set_target_properties(${name} PROPERTIES
      UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TARVIK_UNITY_BATCH_SIZE})
  endif()
  target_precompile_headers(${name} REUSE_FROM ${headers})
endfunction()

# tarvik_qt(NAME): makes NAME a Qt target: it links TARVIK_QT_MODULES and runs moc over its
# sources (AUTOMOC, for Qt targets only). Keep Q_OBJECT classes in headers: moc's output is
# compiled in a file of its own, so unity batches stay as they are.
function(tarvik_qt name)
  target_link_libraries(${name} PUBLIC ${TARVIK_QT_MODULES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
endfunction()

# tarvik_library(NAME [QT] SOURCES ... DEPS ...): a static library of project code. QT makes
# it a Qt library (tarvik_qt) that reuses the Qt precompiled headers.
function(tarvik_library name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${TARVIK_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(ARG_QT)
    tarvik_qt(${name})
    tarvik_batched(${name} tarvik_qt_headers)
  else()
    tarvik_batched(${name} tarvik_library_headers)
  endif()
endfunction()

if(TARVIK_TESTS)
  add_library(tarvik_test_headers OBJECT ${PROJECT_SOURCE_DIR}/cmake/header_anchor.cc)
  target_compile_options(tarvik_test_headers PRIVATE ${TARVIK_WARNINGS})
  target_link_libraries(tarvik_test_headers PRIVATE nlohmann_json::nlohmann_json GTest::gmock)
  target_precompile_headers(tarvik_test_headers PRIVATE
    ${TARVIK_COMMON_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)

  # QtTest stays out of it: its definitions name each test program's own folder
  # (QT_TESTCASE_BUILDDIR), which no shared header set can match.
  add_library(tarvik_qt_test_headers OBJECT ${PROJECT_SOURCE_DIR}/cmake/header_anchor.cc)
  target_compile_options(tarvik_qt_test_headers PRIVATE ${TARVIK_WARNINGS})
  target_link_libraries(tarvik_qt_test_headers PRIVATE
    nlohmann_json::nlohmann_json GTest::gmock ${TARVIK_QT_MODULES})
  target_precompile_headers(tarvik_qt_test_headers PRIVATE
    ${TARVIK_COMMON_HEADERS} <gtest/gtest.h> <gmock/gmock.h> ${TARVIK_QT_HEADERS})

  # The tests of objects shared between threads, which CI runs once more under ThreadSanitizer
  # (ctest label "threaded").
  add_custom_target(tarvik_threaded_tests)
endif()

# tarvik_test(NAME SOURCES ... DEPS ... [DEFINITIONS ...] [DEPENDS ...] [THREADED] [QT]
#             [PLATFORM platform])
#
# A group of GoogleTest tests, which ctest runs one by one as NAME.<suite>.<test>. The groups of
# a tests/ folder are linked into one test program, <folder>_tests (<parent>_<folder>_tests when
# an earlier folder of that name took it; THREADED groups into
# <folder>_threaded_tests, labelled "threaded"), and its sources compiled in unity batches: a
# program per group would compile and link the same templates and libraries again and again.
# DEFINITIONS and DEPENDS (targets to build first) apply to the whole program. QT (on any group
# of the program) makes the whole program a Qt program: it links TARVIK_QT_MODULES and QtTest,
# runs moc, reuses the Qt test headers, and its tests run on Qt's offscreen platform
# (QT_QPA_PLATFORM=offscreen in each ctest entry), or on the group's PLATFORM where it names one.
function(tarvik_test name)
  if(NOT TARVIK_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "THREADED;QT" "PLATFORM" "SOURCES;DEPS;DEFINITIONS;DEPENDS" ${ARGN})
  cmake_path(GET CMAKE_CURRENT_SOURCE_DIR PARENT_PATH folder_path)
  cmake_path(GET folder_path FILENAME folder)
  # A folder name another folder's tests already took gets its parent's name in front.
  if(TARGET ${folder}_tests OR TARGET ${folder}_threaded_tests)
    cmake_path(GET folder_path PARENT_PATH parent_path)
    cmake_path(GET parent_path FILENAME parent)
    set(folder ${parent}_${folder})
  endif()
  if(ARG_THREADED)
    set(program ${folder}_threaded_tests)
  else()
    set(program ${folder}_tests)
  endif()

  set(sources "")
  foreach(source IN LISTS ARG_SOURCES)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
    list(APPEND sources "${source}")
  endforeach()

  get_property(programs DIRECTORY PROPERTY TARVIK_TEST_PROGRAMS)
  if(NOT programs)
    cmake_language(DEFER CALL _tarvik_make_test_programs)
  endif()
  if(NOT program IN_LIST programs)
    set_property(DIRECTORY APPEND PROPERTY TARVIK_TEST_PROGRAMS ${program})
    set_property(DIRECTORY PROPERTY TARVIK_${program}_THREADED ${ARG_THREADED})
  endif()
  if(ARG_QT)
    set_property(DIRECTORY PROPERTY TARVIK_${program}_QT ON)
  endif()
  set_property(DIRECTORY APPEND PROPERTY TARVIK_${program}_GROUPS ${name})
  set_property(DIRECTORY APPEND PROPERTY TARVIK_${program}_SOURCES ${sources})
  set_property(DIRECTORY APPEND PROPERTY TARVIK_${program}_DEPS ${ARG_DEPS})
  set_property(DIRECTORY APPEND PROPERTY TARVIK_${program}_DEFINITIONS ${ARG_DEFINITIONS})
  set_property(DIRECTORY APPEND PROPERTY TARVIK_${program}_DEPENDS ${ARG_DEPENDS})
  set_property(DIRECTORY PROPERTY TARVIK_GROUP_${name}_SOURCES ${sources})
  set_property(DIRECTORY PROPERTY TARVIK_GROUP_${name}_PLATFORM "${ARG_PLATFORM}")
endfunction()

# Makes the test programs of the current folder once all its groups are declared.
function(_tarvik_make_test_programs)
  get_property(programs DIRECTORY PROPERTY TARVIK_TEST_PROGRAMS)
  foreach(program IN LISTS programs)
    _tarvik_make_test_program(${program})
  endforeach()
endfunction()

function(_tarvik_make_test_program program)
  foreach(part GROUPS SOURCES DEPS DEFINITIONS DEPENDS THREADED QT)
    get_property(${part} DIRECTORY PROPERTY TARVIK_${program}_${part})
  endforeach()
  list(REMOVE_DUPLICATES SOURCES)
  list(REMOVE_DUPLICATES DEPS)

  # The table from source file to group that testing/test_main.cc selects a group by.
  set(table "// Written by cmake/TarvikTargets.cmake: the sources of each test group.\n")
  string(APPEND table "#include \"testing/test_groups.h\"\n\nnamespace tarvik::testing {\n\n")
  string(APPEND table "std::span<const GroupSource> groupSources() {\n")
  string(APPEND table "  static constexpr GroupSource kSources[] = {\n")
  foreach(group IN LISTS GROUPS)
    get_property(group_sources DIRECTORY PROPERTY TARVIK_GROUP_${group}_SOURCES)
    foreach(source IN LISTS group_sources)
      string(APPEND table "      {R\"(${source})\", \"${group}\"},\n")
    endforeach()
  endforeach()
  # Ninja runs every compiler in the top of the build tree, the Makefile generators in the
  # target's own folder.
  if(CMAKE_GENERATOR MATCHES "Ninja")
    set(compile_folder ${CMAKE_BINARY_DIR})
  else()
    set(compile_folder ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  string(APPEND table "  };\n  return kSources;\n}\n\n")
  string(APPEND table "std::string_view compileFolder() { return R\"(${compile_folder})\"; }\n\n")
  string(APPEND table "}  // namespace tarvik::testing\n")
  set(table_file ${CMAKE_CURRENT_BINARY_DIR}/${program}_groups.cc)
  file(CONFIGURE OUTPUT ${table_file} CONTENT "${table}")

  add_executable(${program} ${SOURCES} ${table_file})
  target_compile_options(${program} PRIVATE ${TARVIK_WARNINGS})
  target_compile_definitions(${program} PRIVATE ${DEFINITIONS})
  target_link_libraries(${program} PRIVATE ${DEPS} tarvik_test_main)
  if(DEPENDS)
    add_dependencies(${program} ${DEPENDS})
  endif()
  # The user's data folder of every test is one of the build tree's, so that what a test keeps
  # there (the demo Mac's key, say) is never the user's own.
  set(properties ENVIRONMENT_MODIFICATION "XDG_DATA_HOME=set:${PROJECT_BINARY_DIR}/testing/data-home")
  if(QT)
    tarvik_qt(${program})
    target_link_libraries(${program} PRIVATE Qt6::Test)
    tarvik_batched(${program} tarvik_qt_test_headers)
  else()
    tarvik_batched(${program} tarvik_test_headers)
  endif()
  if(THREADED)
    list(APPEND properties LABELS threaded)
    add_dependencies(tarvik_threaded_tests ${program})
  endif()
  list(PREPEND properties PROPERTIES)
  foreach(group IN LISTS GROUPS)
    # A group's tests run on Qt's offscreen platform, or on the platform the group names (the
    # offscreen one with a screen of its own, say).
    set(group_properties ${properties})
    if(QT)
      get_property(platform DIRECTORY PROPERTY TARVIK_GROUP_${group}_PLATFORM)
      if(NOT platform)
        set(platform offscreen)
      endif()
      list(APPEND group_properties ENVIRONMENT "QT_QPA_PLATFORM=${platform}")
    endif()
    gtest_discover_tests(${program} TEST_PREFIX "${group}." TEST_FILTER "group=${group}"
                         DISCOVERY_MODE PRE_TEST ${group_properties})
  endforeach()
endfunction()
