# Shared compile settings and the two helpers every module uses.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

add_library(hr_options INTERFACE)
target_compile_options(hr_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow=local
                       -Wno-missing-field-initializers)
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
  add_library(${name} STATIC ${srcs})
  target_link_libraries(${name} PUBLIC hr_options ${ARGN})
endfunction()

# hr_test(NAME SOURCES... LIBS ...): a GoogleTest executable registered with ctest.
include(GoogleTest)
find_package(GTest REQUIRED)
function(hr_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE hr_options ${T_LIBS} GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS "unit;${T_LABELS}")
endfunction()
