# Shared build rules: warnings, precompiled headers, one library per folder, tests.
#
# What keeps the build fast as the code grows (scripts/buildtime.sh measures it):
# - headers include what they use and forward-declare the rest (no module-wide Qt headers);
# - line tables instead of full debug information in the default build (CMakeLists.txt);
# - with clang, three precompiled headers built once per build tree carry Qt, the standard
#   library and GoogleTest for every library and test;
# - unity batches: several .cpp files of a library or test program per compiler run, which
#   reads the common headers once per batch instead of once per file;
# - one test program per test folder, each former program's tests a ctest entry of its own;
# - the libraries are shared by default, so that each test program links in a moment instead
#   of copying every library into itself; lld links when it is installed.

function(korvelta_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
endfunction()

# A module of ours loaded on first use (platform/carga/Modulo.h): `name`.so, written beside the
# library LOADER that loads it (where the test programs find it) and copied beside the program
# (where the self-contained program finds it). Only what the module marks visible is exported,
# its entry point, unless PUBLIC_SYMBOLS.
function(korvelta_module name)
  cmake_parse_arguments(ARG "PUBLIC_SYMBOLS" "LOADER" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" AUTOMOC OFF
                        LIBRARY_OUTPUT_DIRECTORY $<TARGET_FILE_DIR:${ARG_LOADER}>)
  if(NOT ARG_PUBLIC_SYMBOLS)
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  korvelta_warnings(${name})
  add_dependencies(${ARG_LOADER} ${name})
  add_custom_command(TARGET ${name} POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${name}> $<TARGET_FILE_DIR:korvelta>)
endfunction()

# Precompiled headers (KORVELTA_PCH, on by default with clang only). Measured on one core, user +
# system time: a screen takes 10 s with GCC, 7 s with clang, 4.5 s with clang and the shared
# header; a test file 11.5 s, 12.5 s and 5.7 s (2.9 s at -O0). GCC's header is a memory image of
# 270-400 MB that every compiler run maps and relocates in full: a screen then took 8.5 s user +
# 4.5 s system against 9.1 s + 1.3 s without, so GCC builds go without.
#
# A header of its own per target would be compiled again for each of them (10-15 s apiece);
# instead three small targets build them once, and the others reuse theirs: QtCore for the
# database layer, QtWidgets for the other libraries, and QtWidgets with GoogleTest for the tests.
# A reusing target must compile with the same options (flags, optimisation, language level).
set(KORVELTA_PCH_HEADERS_CORE <QtCore> <string> <vector> <memory> <optional> <functional>)
set(KORVELTA_PCH_HEADERS_WIDGETS ${KORVELTA_PCH_HEADERS_CORE} <QtGui> <QtWidgets>)
set(KORVELTA_PCH_HEADERS_TEST ${KORVELTA_PCH_HEADERS_WIDGETS} <gtest/gtest.h>)

function(_korvelta_pch_target name headers libs)
  set(source ${PROJECT_BINARY_DIR}/pch/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Builds the precompiled header ${name}.\n")
  add_library(${name} OBJECT ${source})
  target_link_libraries(${name} PRIVATE ${libs})
  target_precompile_headers(${name} PRIVATE ${headers})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTORCC OFF)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # Without the time stamps of the headers in it, and built under one path for every clone
    # (cmake/pch-relocate.sh), the .pch is the same file in a clone in another folder, so the
    # compiler cache, which keys the files that use it by its contents, serves that clone too.
    target_compile_options(${name} PRIVATE -Xclang -fno-pch-timestamp)
    set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER
                          "bash;${PROJECT_SOURCE_DIR}/cmake/pch-relocate.sh;${PROJECT_SOURCE_DIR};${PROJECT_BINARY_DIR}")
  endif()
  korvelta_warnings(${name})
endfunction()

# The files that use a header name it with the driver's -include, which finds the .pch beside
# it; the compiler cache turns that path, unlike one behind -Xclang, into one relative to the
# source root.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -include <PCH_HEADER>)
endif()

if(KORVELTA_PCH)
  _korvelta_pch_target(korv_pch_core "${KORVELTA_PCH_HEADERS_CORE}" "Qt6::Core")
  _korvelta_pch_target(korv_pch "${KORVELTA_PCH_HEADERS_WIDGETS}" "Qt6::Widgets")
endif()

# The target reuses the precompiled header `pch` when they are on.
function(_korvelta_reuse_pch target pch)
  if(KORVELTA_PCH)
    target_precompile_headers(${target} REUSE_FROM ${pch})
  endif()
endfunction()

# clang 14 cannot compile qpdf 11's headers as C++20 against GCC 12's standard library (a
# std::vector of the class being defined, in JSON.hh). With that compiler, the files that include
# them compile on their own as C++17, outside unity batches and the precompiled header. Sets
# `out` to the other sources.
function(_korvelta_set_aside_qpdf_sources out sources)
  set(others "")
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set(aside OFF)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 15
       AND path MATCHES "\\.cpp$")
      file(STRINGS ${path} qpdf_includes REGEX "^#include <qpdf/")
      if(qpdf_includes)
        set(aside ON)
      endif()
    endif()
    if(aside)
      set_source_files_properties(${path} PROPERTIES SKIP_PRECOMPILE_HEADERS ON
                                  COMPILE_OPTIONS -std=c++17)
    else()
      list(APPEND others ${path})
    endif()
  endforeach()
  set(${out} "${others}" PARENT_SCOPE)
endfunction()

# Unity batches: KORVELTA_UNITY_BATCH .cpp files of a target per compiler run. Sets `out` to the
# batch files of `sources` (none for fewer than two .cpp files). The batch files include the
# sources by their path from the project root, not by an absolute path, so that the compiler
# cache of one clone serves a clone in another folder.
function(_korvelta_unity_batches out target given_sources)
  set(sources "")
  foreach(source IN LISTS given_sources)
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND sources ${source})
  endforeach()
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  # A source marked SKIP_UNITY_BUILD_INCLUSION (before its library is declared) keeps its own
  # compiler run: its headers' macros must not reach the sources batched after it.
  _korvelta_sources_fora_do_lote(fora "${sources}")
  if(fora)
    list(REMOVE_ITEM sources ${fora})
  endif()
  list(SORT sources)
  list(LENGTH sources count)
  set(batch_files "")
  if(count LESS 2)
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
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
  # A class of a .cpp may hold a type of that file's anonymous namespace; GCC warns about it
  # once the file is included by a batch, as it would in a header.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_source_files_properties(${batch_files} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
  endif()
  set(${out} "${batch_files}" PARENT_SCOPE)
endfunction()

# A library compiled in unity batches: its sources stay in the target (AUTOMOC, IDEs), compiled
# only through their batch.
# The sources of `sources` marked SKIP_UNITY_BUILD_INCLUSION, by absolute path.
function(_korvelta_sources_fora_do_lote out sources)
  set(fora "")
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_source_file_property(skip ${path} SKIP_UNITY_BUILD_INCLUSION)
    if(skip)
      list(APPEND fora ${path})
    endif()
  endforeach()
  set(${out} "${fora}" PARENT_SCOPE)
endfunction()

function(_korvelta_unity target sources)
  _korvelta_unity_batches(batch_files ${target} "${sources}")
  if(batch_files)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    _korvelta_sources_fora_do_lote(fora "${sources}")
    if(fora)
      list(REMOVE_ITEM sources ${fora})
    endif()
    set_source_files_properties(${sources} PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${target} PRIVATE ${batch_files})
  endif()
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
  # A subfolder with a CMakeLists.txt of its own is a library of its own (a document's screens
  # beside its model).
  file(GLOB_RECURSE own_libraries CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(own_library IN LISTS own_libraries)
    get_filename_component(own_folder ${own_library} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${own_folder}/")
  endforeach()
  if(KORVELTA_SHARED_LIBS)
    add_library(${name} SHARED ${sources})
  else()
    add_library(${name} STATIC ${sources})
  endif()
  set_property(GLOBAL APPEND PROPERTY KORVELTA_LIBRARIES ${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
  if(ARG_CORE_ONLY)
    _korvelta_reuse_pch(${name} korv_pch_core)
  else()
    _korvelta_reuse_pch(${name} korv_pch)
  endif()
  korvelta_warnings(${name})
  _korvelta_set_aside_qpdf_sources(sources "${sources}")
  if(KORVELTA_UNITY)
    _korvelta_unity(${name} "${sources}")
  endif()
endfunction()

# korvelta_program(TARGET LIBS lib...): links the program TARGET against our libraries LIBS (and
# the libraries they use). With shared libraries (the test programs' quick links) and
# KORVELTA_SELF_CONTAINED_PROGRAM, the program takes the object files those libraries are built
# from instead of the libraries: it starts without loading and binding some thirty libraries of
# ours, while the objects are compiled once for both. Runs when every library is declared (at the
# end of the top folder), since a library's uses are complete only then; the pkg-config targets
# the libraries use are therefore declared GLOBAL.
function(korvelta_program target)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  if(KORVELTA_SHARED_LIBS AND KORVELTA_SELF_CONTAINED_PROGRAM)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    # A deferred call reads variables when it runs: the names are written into it now.
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL
                   _korvelta_link_library_objects ${target} ${ARG_LIBS})")
  else()
    target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  endif()
endfunction()

# Our libraries that `libs` use through `property` (LINK_LIBRARIES: all, INTERFACE_LINK_LIBRARIES:
# the public ones), `libs` included, in `out_ours`; the other libraries they name in `out_others`.
function(_korvelta_library_closure out_ours out_others property)
  get_property(ours GLOBAL PROPERTY KORVELTA_LIBRARIES)
  set(pending ${ARGN})
  set(seen "")
  set(others "")
  while(pending)
    list(POP_FRONT pending library)
    if(library IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${library})
    get_target_property(uses ${library} ${property})
    foreach(use IN LISTS uses)
      if(use IN_LIST ours)
        list(APPEND pending ${use})
      elseif(NOT use MATCHES "^::@" AND NOT use MATCHES "-NOTFOUND$")
        list(APPEND others ${use})
      endif()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES others)
  set(${out_ours} "${seen}" PARENT_SCOPE)
  set(${out_others} "${others}" PARENT_SCOPE)
endfunction()

# Gives `target` the objects of `libs` and of our libraries they use, and links it against the
# other libraries those use. The program compiles with the usage requirements it had when it
# linked `libs` (their public uses); the private uses of our libraries are linked only.
function(_korvelta_link_library_objects target)
  _korvelta_library_closure(libraries others LINK_LIBRARIES ${ARGN})
  _korvelta_library_closure(ignored public INTERFACE_LINK_LIBRARIES ${ARGN})
  foreach(library IN LISTS libraries)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:${library}>)
  endforeach()
  foreach(other IN LISTS others)
    if(other IN_LIST public)
      target_link_libraries(${target} PRIVATE ${other})
    else()
      target_link_libraries(${target} PRIVATE $<LINK_ONLY:${other}>)
    endif()
  endforeach()
endfunction()

# korvelta_lazy_library(NAME LIBRARY soname FUNCTIONS function... [USAGE target])
# A static library of entry points for FUNCTIONS of the shared library `soname`, which is then
# loaded by its first call instead of at start-up (platform/carga). Link NAME instead of the
# library; it carries USAGE's headers and compile flags, not its link. Every function the code
# calls must be listed (a missing one fails the link); only functions can be, no data (a C++
# library's type information or virtual tables). Without KORVELTA_LAZY_LIBRARIES, NAME links
# USAGE itself.
function(korvelta_lazy_library name)
  cmake_parse_arguments(ARG "" "LIBRARY;USAGE" "FUNCTIONS" ${ARGN})
  if(NOT KORVELTA_LAZY_LIBRARIES)
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_USAGE})
    return()
  endif()
  set(KORVELTA_LAZY_SONAME ${ARG_LIBRARY})
  set(KORVELTA_LAZY_ENTRIES "")
  foreach(function IN LISTS ARG_FUNCTIONS)
    string(APPEND KORVELTA_LAZY_ENTRIES "        carga_tardia ${function}\n")
  endforeach()
  set(entries ${CMAKE_CURRENT_BINARY_DIR}/${name}.S)
  configure_file(${PROJECT_SOURCE_DIR}/platform/carga/CargaTardia.S.in ${entries} @ONLY)
  add_library(${name} STATIC ${entries})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON AUTOMOC OFF AUTORCC OFF)
  target_link_libraries(${name} PUBLIC korv_carga_tardia)
  if(ARG_USAGE)
    foreach(property IN ITEMS INTERFACE_INCLUDE_DIRECTORIES INTERFACE_COMPILE_OPTIONS
                              INTERFACE_COMPILE_DEFINITIONS)
      get_target_property(value ${ARG_USAGE} ${property})
      if(value)
        set_property(TARGET ${name} APPEND PROPERTY ${property} ${value})
      endif()
    endforeach()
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

# The gtest filter that selects the tests of `sources`: "Suite.*" for each suite they declare
# (and "*/Suite.*" for parameterised ones). Fails the configure step on a test macro it cannot
# read, since such a test would run under no ctest entry.
function(_korvelta_gtest_filter out sources)
  set(patterns "")
  foreach(source IN LISTS sources)
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    file(STRINGS ${source} uses REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)[ \t]*\\(")
    foreach(use IN LISTS uses)
      if(use MATCHES "^[ \t]*(TEST|TEST_F)[ \t]*\\([ \t]*([A-Za-z_][A-Za-z0-9_]*)[ \t]*,")
        list(APPEND patterns "${CMAKE_MATCH_2}.*")
      elseif(use MATCHES "^[ \t]*(TEST_P|TYPED_TEST|TYPED_TEST_P)[ \t]*\\([ \t]*([A-Za-z_][A-Za-z0-9_]*)[ \t]*,")
        list(APPEND patterns "${CMAKE_MATCH_2}.*" "*/${CMAKE_MATCH_2}.*")
      else()
        message(FATAL_ERROR "${source}: write the test's suite name on the line of its macro: ${use}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES patterns)
  list(JOIN patterns ":" filter)
  set(${out} "${filter}" PARENT_SCOPE)
endfunction()

# korvelta_test(NAME SOURCES f.cpp... [LIBS lib...] [NO_DATABASE] [TIMEOUT s])
# The tests of SOURCES, registered as the ctest test NAME. Unless NO_DATABASE, they need the
# private cluster and the template database that the `database` fixture prepares.
#
# The tests of one folder are built into one program, `tests_<folder>` (the test support,
# GoogleTest and the libraries are linked once per folder, not once per NAME); NAME is the
# object library of its sources, so that a folder's CMakeLists.txt can still give it compile
# definitions or dependencies, and its ctest entry runs the folder's program with a filter of
# the suites its sources declare. Suite names must therefore differ between the NAMEs of a folder.
function(korvelta_test name)
  cmake_parse_arguments(ARG "NO_DATABASE" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(program tests_${folder})

  # A test file is compiled in a batch unless it declares a QObject class (AUTOMOC reads only
  # the files a target lists) or is set aside for qpdf. The batched files are not part of the
  # target at all: a folder may compile one of them into another program too (a fuzz target).
  set(headers ${ARG_SOURCES})
  list(FILTER headers EXCLUDE REGEX "\\.cpp$")
  set(cpp_files ${ARG_SOURCES})
  list(FILTER cpp_files INCLUDE REGEX "\\.cpp$")
  _korvelta_set_aside_qpdf_sources(batchable "${cpp_files}")
  set(own ${cpp_files})
  if(KORVELTA_UNITY)
    foreach(source IN LISTS batchable)
      file(STRINGS ${source} declarations REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
      if(declarations)
        list(REMOVE_ITEM batchable ${source})
      endif()
    endforeach()
    _korvelta_unity_batches(batch_files ${name} "${batchable}")
    if(batch_files)
      set(own "")
      foreach(source IN LISTS cpp_files)
        get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        if(NOT path IN_LIST batchable)
          list(APPEND own ${path})
        endif()
      endforeach()
      list(APPEND own ${batch_files})
    endif()
  endif()
  add_library(${name} OBJECT ${own} ${headers})
  target_link_libraries(${name} PRIVATE korv_testsupport ${ARG_LIBS})
  target_compile_options(${name} PRIVATE ${KORVELTA_TEST_OPTIMIZATION})
  _korvelta_moc_only_if_needed(${name} "${ARG_SOURCES}")
  _korvelta_reuse_pch(${name} korv_pch_test)
  korvelta_warnings(${name})

  if(NOT TARGET ${program})
    add_executable(${program})
    set_target_properties(${program} PROPERTIES AUTOMOC OFF AUTORCC OFF)
  endif()
  target_link_libraries(${program} PRIVATE ${name})

  _korvelta_gtest_filter(filter "${ARG_SOURCES}")
  if(filter STREQUAL "")
    message(FATAL_ERROR "${name}: its sources declare no test")
  endif()
  add_test(NAME ${name} COMMAND ${program} --gtest_brief=1 --gtest_filter=${filter})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${KORVELTA_TEST_ENV}" TIMEOUT ${ARG_TIMEOUT})
  if(NOT ARG_NO_DATABASE)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED database)
  endif()
endfunction()
