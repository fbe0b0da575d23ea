# Shared compile settings and the two helpers every module uses.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

add_library(hr_options INTERFACE)
target_compile_options(hr_options INTERFACE -Wall -Wextra -Wpedantic
                       -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(hr_options INTERFACE -Wshadow=local)
else()
  target_compile_options(hr_options INTERFACE -Wshadow-uncaptured-local)
endif()
if(HR_WERROR)
  target_compile_options(hr_options INTERFACE -Werror)
endif()
if(HR_SANITIZE)
  target_compile_options(hr_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined)
  target_link_options(hr_options INTERFACE -fsanitize=address,undefined)
endif()
if(HR_TSAN)
  target_compile_options(hr_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(hr_options INTERFACE -fsanitize=thread)
endif()
target_include_directories(hr_options INTERFACE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(hr_options INTERFACE Threads::Threads)

# hr_module(NAME DIR [DEPS ...]): a static library of every .cpp in DIR.
function(hr_module name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  # Under the thread sanitizer only what the threading tests link is built.
  if(HR_TSAN)
    add_library(${name} STATIC EXCLUDE_FROM_ALL ${srcs})
  else()
    add_library(${name} STATIC ${srcs})
  endif()
  target_link_libraries(${name} PUBLIC hr_options ${ARGN})
endfunction()

# hr_test(NAME SOURCES... LIBS ...): a GoogleTest executable registered with ctest.
include(GoogleTest)
find_package(GTest REQUIRED)
# LABELS: "threads" marks a threading test (one ctest test per program, run by
# the thread-sanitizer build too); every other test is labelled "unit" only.
function(hr_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  set(threaded OFF)
  if("threads" IN_LIST T_LABELS)
    set(threaded ON)
  endif()
  # The thread-sanitizer build runs only the threading tests.
  if(HR_TSAN AND NOT threaded)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  set_property(GLOBAL APPEND PROPERTY HR_UNIT_TEST_TARGETS ${name})
  target_link_libraries(${name} PRIVATE hr_options ${T_LIBS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE HR_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # Shared test helpers: #include "support/TempDir.h".
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  if(threaded)
    # gtest_discover_tests flattens a label list into one label, so threading
    # tests run as one ctest test per executable, with both labels intact.
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS "unit;threads;${T_LABELS}")
    if(T_ENVIRONMENT)
      set_tests_properties(${name} PROPERTIES ENVIRONMENT "${T_ENVIRONMENT}")
    endif()
  elseif(T_ENVIRONMENT)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                         PROPERTIES LABELS unit ENVIRONMENT "${T_ENVIRONMENT}")
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS unit)
  endif()
endfunction()

# hr_level_scenarios(GROUP): every *.scn in the calling folder runs as the test
# scenario.GROUP.NAME, headless from the level scene with progress in memory.
# A file's first line may name extra options ("# options: --mobile").
function(hr_level_scenarios group)
  if(NOT TARGET horse-ride)
    return()
  endif()
  file(GLOB scenarios CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.scn)
  foreach(scn ${scenarios})
    get_filename_component(name ${scn} NAME_WE)
    file(STRINGS ${scn} options_line LIMIT_COUNT 1 REGEX "^# options:")
    set(options "")
    if(options_line)
      string(REGEX REPLACE "^# options:[ ]*" "" options_text "${options_line}")
      separate_arguments(options UNIX_COMMAND "${options_text}")
    endif()
    add_test(NAME scenario.${group}.${name}
             COMMAND $<TARGET_FILE:horse-ride> --headless --memory-prefs --scene 2 ${options}
                     --scenario ${scn})
    set_tests_properties(scenario.${group}.${name} PROPERTIES LABELS scenario)
  endforeach()
endfunction()
