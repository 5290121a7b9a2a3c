# Shared compile settings for every Vendrix target.
function(vendrix_settings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
  # g++ 12 reports impossible overlaps and bounds inside inlined std::string concatenation
  # (GCC bugs 105329 and 105651); the warnings are false and fixed in g++ 13.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
  endif()
  if(EMSCRIPTEN)
    # EM_ASM's JavaScript names its arguments $0, $1...; the web files stand in for desktop ones
    # behind the same header, whose private fields they do not all need.
    target_compile_options(${target} PRIVATE -Wno-dollar-in-identifier-extension -Wno-unused-private-field)
  endif()
  if(VENDRIX_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# vendrix_unity(TARGET [ALONE files...]): the library compiled VENDRIX_UNITY_BATCH files at a time
# in one unit (0 or 1: file by file). Most of a file's compile time is the optimisation of the
# header code it uses (JSON, strings, functions, the engine's templates); a batch does that once.
# Files whose file-local names clash with another file's (listed as ALONE) stay on their own.
function(vendrix_unity target)
  cmake_parse_arguments(ARG "" "" "ALONE" ${ARGN})
  if(VENDRIX_UNITY_BATCH GREATER 1)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VENDRIX_UNITY_BATCH})
    foreach(file ${ARG_ALONE})
      set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/${file} TARGET_DIRECTORY ${target}
                                  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endforeach()
  endif()
endfunction()

# The JSON, test framework and standard headers dominate compile time. They are parsed once per
# build into two precompiled headers (libraries, test programs) that every target reuses: the
# compile flags are the same everywhere, and the headers read no macro of ours (the compiler
# refuses a precompiled header whose macros differ, and -Werror makes that an error).
set(VENDRIX_PCH_HEADERS <nlohmann/json.hpp> <string> <vector> <map> <memory> <functional>)

# vendrix_pch_target(NAME LIBS HEADERS...): LIBS bring the definitions the headers read.
function(vendrix_pch_target name libs)
  if(NOT TARGET ${name})
    add_library(${name} OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch_anchor.cpp)
    target_link_libraries(${name} PRIVATE ${libs})
    vendrix_settings(${name})
    target_precompile_headers(${name} PRIVATE ${ARGN})
  endif()
endfunction()

# A file in a folder's web/ subfolder stands in, in the web build, for the file of the same name
# beside it: the same class behind the same header, on the browser's facilities (fetch for HTTP,
# mbed TLS for the digests). The desktop build never sees those folders.
function(vendrix_web_sources out)
  set(sources ${${out}})
  if(EMSCRIPTEN)
    file(GLOB web CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/*.cpp)
    foreach(file ${web})
      get_filename_component(name ${file} NAME)
      list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${name})
      list(APPEND sources ${file})
    endforeach()
  endif()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# vendrix_library(NAME PREFIX [DEPS ...] [EXCLUDE files...] [ALONE files...]): one room of the game's code, the folder of this
# CMakeLists.txt built as the static library NAME from every .cpp directly in it. Its headers are
# reached as "PREFIX/x.h" through an include root of its own that holds links to this folder's
# headers only (not to rooms below it, such as play/elements under play): a target sees the
# headers of the rooms it links and no others, so an include that points up does not compile.
function(vendrix_library name prefix)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE;ALONE" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/module-include/${name})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${prefix})
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(header ${headers})
    get_filename_component(file ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${prefix}/${file} SYMBOLIC)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  vendrix_web_sources(sources)
  add_library(${name} STATIC ${sources})
  vendrix_unity(${name} ALONE ${ARG_ALONE})
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  vendrix_settings(${name})
  vendrix_pch_target(vendrix_pch_library "" ${VENDRIX_PCH_HEADERS})
  target_precompile_headers(${name} REUSE_FROM vendrix_pch_library)
endfunction()

# vendrix_module(NAME [DEPS ...] [ALONE files...]): one engine module, the folder src/platform/NAME built as the
# static library vendrix_NAME. Its headers are reached as "platform/NAME/x.h" through an include
# root that holds only this folder, so a module sees the headers of the modules it links and no
# others: an include that points up the module graph does not compile.
function(vendrix_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;ALONE" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/module-include/${name})
  if(NOT EXISTS ${root}/platform/${name})
    file(MAKE_DIRECTORY ${root}/platform)
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/platform/${name} SYMBOLIC)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  vendrix_web_sources(sources)
  add_library(vendrix_${name} STATIC ${sources})
  vendrix_unity(vendrix_${name} ALONE ${ARG_ALONE})
  target_include_directories(vendrix_${name} PUBLIC ${root})
  target_link_libraries(vendrix_${name} PUBLIC ${ARG_DEPS})
  vendrix_settings(vendrix_${name})
  vendrix_pch_target(vendrix_pch_library "" ${VENDRIX_PCH_HEADERS})
  target_precompile_headers(vendrix_${name} REUSE_FROM vendrix_pch_library)
endfunction()

# vendrix_test(NAME [RECURSE] [DEPS ...]): one GoogleTest program of every .cpp in this folder
# (RECURSE: and in its subfolders, which mirror the rooms of a source folder).
function(vendrix_test name)
  cmake_parse_arguments(ARG "RECURSE" "" "DEPS" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT sources)
    return()  # a folder whose tests are not written yet
  endif()
  add_executable(${name} ${sources})
  # Test files share their headers: compiled a few at a time in one unit, a clean build reads the
  # framework and the game headers once per batch instead of once per file.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 6)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} vendrix_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  # Tests read fixtures of the source tree; the game's own code has no compiled-in path.
  target_compile_definitions(${name} PRIVATE VENDRIX_ASSETS_DIR="${CMAKE_SOURCE_DIR}/assets")
  vendrix_settings(${name})
  vendrix_pch_target(vendrix_pch_test "GTest::gtest;GTest::gmock" <gtest/gtest.h> ${VENDRIX_PCH_HEADERS})
  target_precompile_headers(${name} REUSE_FROM vendrix_pch_test)
  # The environment is set on the discovered tests afterwards: gtest_discover_tests flattens its
  # PROPERTIES, so a list value ("A=1;B=2") gave the tests only its first variable.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_LIST ${name}_TESTS)
  set(environment "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
  file(WRITE "${environment}"
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT\n"
    "    [==[VENDRIX_ASSETS=${CMAKE_SOURCE_DIR}/assets;SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${environment}")
endfunction()
