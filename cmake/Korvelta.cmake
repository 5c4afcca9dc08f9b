# Shared build rules: warnings, precompiled headers, one static library per folder, tests.

function(korvelta_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
endfunction()

# Precompiled headers shared by every library and test of the project.
set(KORVELTA_PCH_CORE <QtCore> <string> <vector> <memory> <optional> <functional>)
set(KORVELTA_PCH ${KORVELTA_PCH_CORE} <QtGui> <QtWidgets>)

# korvelta_library(NAME [CORE_ONLY] [DEPS lib...] [PUBLIC_DEPS lib...])
# A static library of every .cpp/.h/.qrc of the calling folder and its sub-folders, but a
# main.cpp (the program's entry point). Headers are included from the project root:
# #include "platform/db/Connection.h".
function(korvelta_library name)
  cmake_parse_arguments(ARG "CORE_ONLY" "" "DEPS;PUBLIC_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
  if(ARG_CORE_ONLY)
    target_precompile_headers(${name} PRIVATE ${KORVELTA_PCH_CORE})
  else()
    target_precompile_headers(${name} PRIVATE ${KORVELTA_PCH})
  endif()
  korvelta_warnings(${name})
  if(KORVELTA_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON)
  endif()
endfunction()

# korvelta_test(NAME SOURCES f.cpp... [LIBS lib...] [NO_DATABASE])
# One GoogleTest executable, registered as one ctest test. Unless NO_DATABASE, it needs the
# private cluster and the template database that the `database` fixture prepares.
function(korvelta_test name)
  cmake_parse_arguments(ARG "NO_DATABASE" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE korv_testsupport ${ARG_LIBS})
  target_precompile_headers(${name} PRIVATE ${KORVELTA_PCH} <gtest/gtest.h>)
  korvelta_warnings(${name})
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${KORVELTA_TEST_ENV}" TIMEOUT ${ARG_TIMEOUT})
  if(NOT ARG_NO_DATABASE)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED database)
  endif()
endfunction()
