# Shared build rules: warnings, precompiled headers, one library per folder, tests.
#
# What keeps the build fast as the code grows:
# - headers include what they use and forward-declare the rest (no module-wide Qt headers);
# - line tables instead of full debug information in the default build (CMakeLists.txt);
# - with KORVELTA_UNITY, the libraries are compiled in batches of several .cpp files per
#   compiler run, which reads the common headers once per batch instead of once per file;
# - the libraries are shared by default, so that each of the many test programs links in a
#   moment instead of copying every library into itself;
# - lld links when it is installed.

function(korvelta_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
endfunction()

# Precompiled headers, off by default (KORVELTA_PCH). Measured with GCC 12 on one core: a
# screen compiled with the shared QtWidgets header spent 8.5 s user + 4.5 s system, without it
# 9.1 s + 1.3 s; a test file 16-18 s + 7 s against 14-17 s + 2.2 s. GCC's header is a memory
# image of 270-400 MB (more with full debug information) that every compiler run maps and
# relocates in full, which costs more than parsing the few Qt headers a file includes.
#
# A header of its own per target would be compiled again for each of them
# (several seconds apiece, a hundred test programs later); instead three small targets build
# them once, and the others reuse theirs: QtCore for the database layer, QtWidgets for the other
# libraries, and QtWidgets with GoogleTest for the tests. A reusing target must compile with the
# same options (GCC refuses a header built otherwise, with a warning, and reads it in full).
set(KORVELTA_PCH_CORE <QtCore> <string> <vector> <memory> <optional> <functional>)
set(KORVELTA_PCH ${KORVELTA_PCH_CORE} <QtGui> <QtWidgets>)
set(KORVELTA_PCH_TEST ${KORVELTA_PCH} <gtest/gtest.h>)

function(_korvelta_pch_target name headers libs)
  set(source ${PROJECT_BINARY_DIR}/pch/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Builds the precompiled header ${name}.\n")
  add_library(${name} OBJECT ${source})
  target_link_libraries(${name} PRIVATE ${libs})
  target_precompile_headers(${name} PRIVATE ${headers})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTORCC OFF)
  korvelta_warnings(${name})
endfunction()

if(KORVELTA_PCH)
  _korvelta_pch_target(korv_pch_core "${KORVELTA_PCH_CORE}" "Qt6::Core")
  _korvelta_pch_target(korv_pch "${KORVELTA_PCH}" "Qt6::Widgets")
endif()

# The target reuses the precompiled header `pch` when they are on.
function(_korvelta_reuse_pch target pch)
  if(KORVELTA_PCH)
    target_precompile_headers(${target} REUSE_FROM ${pch})
  endif()
endfunction()

# Unity batches: KORVELTA_UNITY_BATCH .cpp files of a library per compiler run. The batch files
# include the sources by their path from the project root, not by an absolute path, so that the
# compiler cache of one clone serves a clone in another folder.
function(_korvelta_unity target sources)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(SORT sources)
  list(LENGTH sources count)
  if(count LESS 2)
    return()
  endif()
  set(batch_files "")
  set(content "")
  set(in_batch 0)
  set(batch 0)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    string(APPEND content "#include \"${relative}\"\n")
    math(EXPR in_batch "${in_batch} + 1")
    if(in_batch EQUAL KORVELTA_UNITY_BATCH)
      set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity/batch_${batch}.cpp)
      file(CONFIGURE OUTPUT ${file} CONTENT "${content}")
      list(APPEND batch_files ${file})
      set(content "")
      set(in_batch 0)
      math(EXPR batch "${batch} + 1")
    endif()
  endforeach()
  if(in_batch GREATER 0)
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity/batch_${batch}.cpp)
    file(CONFIGURE OUTPUT ${file} CONTENT "${content}")
    list(APPEND batch_files ${file})
  endif()
  # The sources stay in the target (AUTOMOC, IDEs), compiled only through their batch.
  set_source_files_properties(${sources} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${batch_files})
  # A class of a .cpp may hold a type of that file's anonymous namespace; GCC warns about it
  # once the file is included by a batch, as it would in a header.
  set_source_files_properties(${batch_files} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
endfunction()

# korvelta_library(NAME [CORE_ONLY] [DEPS lib...] [PUBLIC_DEPS lib...])
# A library of every .cpp/.h/.qrc of the calling folder and its sub-folders, but a main.cpp
# (the program's entry point). Headers are included from the project root:
# #include "platform/db/Connection.h". In a unity batch, names in anonymous namespaces and
# static functions are shared by the files of the batch: give them names that say what they
# do, not `helper` or `format`.
function(korvelta_library name)
  cmake_parse_arguments(ARG "CORE_ONLY" "" "DEPS;PUBLIC_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(KORVELTA_SHARED_LIBS)
    add_library(${name} SHARED ${sources})
  else()
    add_library(${name} STATIC ${sources})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
  if(ARG_CORE_ONLY)
    _korvelta_reuse_pch(${name} korv_pch_core)
  else()
    _korvelta_reuse_pch(${name} korv_pch)
  endif()
  korvelta_warnings(${name})
  if(KORVELTA_UNITY)
    _korvelta_unity(${name} "${sources}")
  endif()
endfunction()

# Most test programs declare no QObject class of their own: they skip the moc step (a scan and
# a compile per program). The scan reads the sources at configure time, which the test command
# runs every time; after adding Q_OBJECT to a test file, run `cmake -S . -B build` once.
function(_korvelta_moc_only_if_needed target sources)
  foreach(source IN LISTS sources)
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(header ${source} NAME_WLE)
    get_filename_component(folder ${source} DIRECTORY)
    foreach(file IN ITEMS ${source} ${folder}/${header}.h)
      if(EXISTS ${file})
        file(STRINGS ${file} declarations REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
        if(declarations)
          return()
        endif()
      endif()
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()

# korvelta_test(NAME SOURCES f.cpp... [LIBS lib...] [NO_DATABASE] [TIMEOUT s])
# One GoogleTest executable, registered as one ctest test. Unless NO_DATABASE, it needs the
# private cluster and the template database that the `database` fixture prepares.
function(korvelta_test name)
  cmake_parse_arguments(ARG "NO_DATABASE" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE korv_testsupport ${ARG_LIBS})
  _korvelta_moc_only_if_needed(${name} "${ARG_SOURCES}")
  _korvelta_reuse_pch(${name} korv_pch_test)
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
