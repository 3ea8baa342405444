# Shared build settings and helpers for every component.

# lld links the large sanitizer executables several times faster than the
# default linker, which spends most of a test build's link time on debug info.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld ZEL_HAVE_LLD)
  if(ZEL_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

add_library(zel_warnings INTERFACE)
target_compile_options(zel_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(ZEL_WERROR)
  target_compile_options(zel_warnings INTERFACE -Werror)
endif()
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # In a unity build each source is included by a generated file, so g++ takes
  # file-local types in coroutine frames for types of a header.
  target_compile_options(zel_warnings INTERFACE -Wno-subobject-linkage)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # g++ 12 at -O2 takes the deallocation of a coroutine frame (Boost.Asio's
  # awaitables, which allocate the frame with their own operator new) for a
  # mismatched new/delete pair: a false positive of g++ 12, kept off for it only.
  target_compile_options(zel_warnings INTERFACE -Wno-mismatched-new-delete)
endif()

if(ZEL_SANITIZE)
  # AddressSanitizer with the undefined-behaviour checks that cost little to
  # build. The pointer checks left out (vptr, null, alignment, pointer
  # overflow, non-null attributes) instrument every member call and access,
  # which nearly doubles the compile time of the coroutine-heavy code; a null
  # dereference still stops the test under AddressSanitizer.
  set(zel_ubsan_off vptr,null,alignment,pointer-overflow,object-size,nonnull-attribute,returns-nonnull-attribute)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize=${zel_ubsan_off} -fno-omit-frame-pointer
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

if(ZEL_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# zel_component(<name> [SOURCES ...] [DEPS ...] [PRIVATE_DEPS ...] [TEST_DEPS ...] [UNITY_BATCH n])
# A component is one static library with a public include/ folder. Sources
# default to src/*.cpp; tests/*_test.cpp become one test executable <name>_tests.
# UNITY_BATCH puts n sources in each unity batch of the library and its tests in
# place of the preset's: sources that share most of their template
# instantiations (the codec's record tables, coroutine frames) compile each of
# them once per batch, so for the largest libraries batches of 16 take about
# a seventh less compile time than batches of 8.
function(zel_component name)
  cmake_parse_arguments(ARG "" "UNITY_BATCH" "SOURCES;DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  endif()
  if(ARG_SOURCES)
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                       PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE zel_warnings ${ARG_PRIVATE_DEPS})
    if(ARG_UNITY_BATCH)
      set_property(TARGET ${name} PROPERTY UNITY_BUILD_BATCH_SIZE ${ARG_UNITY_BATCH})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()

  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
  if(tests)
    zel_test(${name}_tests SOURCES ${tests} DEPS ${name} ${ARG_TEST_DEPS})
    if(ARG_UNITY_BATCH AND TARGET ${name}_tests)
      set_property(TARGET ${name}_tests PROPERTY UNITY_BUILD_BATCH_SIZE ${ARG_UNITY_BATCH})
    endif()
  endif()
endfunction()

# Each test process works in a private temporary folder removed when it exits.
if(ZEL_TESTS)
  add_library(zel_temp_root OBJECT ${CMAKE_CURRENT_LIST_DIR}/../tests/support/temp-root/temp_root.cpp)
  target_link_libraries(zel_temp_root PRIVATE zel_warnings)
endif()

# zel_test(<name> SOURCES ... [DEPS ...] [LABELS ...])
# One GoogleTest executable registered with CTest, its cases discovered after build.
function(zel_test name)
  if(NOT ZEL_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_definitions(${name} PRIVATE ZEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             ZEL_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock zel_temp_root zel_warnings)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${ARG_LABELS}")
endfunction()

# zel_fuzz_target(<name> SOURCES ... [DEPS ...] [WHOLE_ARCHIVE ...] [INCLUDES ...])
# A libFuzzer target in the fuzz build (one of `fuzz_targets`). In the test
# build the same entry point is linked with a replay driver and run over its
# seeds, fuzz/corpus/<name>/, as a CTest test, so every seed and kept finding
# stays a regression test without the clang build. WHOLE_ARCHIVE libraries are
# linked whole so that the records they register are all kept.
function(zel_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;WHOLE_ARCHIVE;INCLUDES" ${ARGN})
  set(whole "")
  if(ARG_WHOLE_ARCHIVE)
    set(files "")
    foreach(lib IN LISTS ARG_WHOLE_ARCHIVE)
      list(APPEND files "$<TARGET_FILE:${lib}>")
    endforeach()
    list(JOIN files "," files)
    set(whole "LINKER:--whole-archive,${files},--no-whole-archive")
  endif()
  if(ZEL_FUZZ)
    add_executable(${name} ${ARG_SOURCES})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer ${whole})
    if(NOT TARGET fuzz_targets)
      add_custom_target(fuzz_targets)
    endif()
    add_dependencies(fuzz_targets ${name})
  elseif(ZEL_TESTS)
    set(name ${name}_replay)
    add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/fuzz-replay/replay_main.cpp)
    target_link_options(${name} PRIVATE ${whole})
    target_link_libraries(${name} PRIVATE zel_temp_root)
    string(REGEX REPLACE "_replay$" "" corpus_name ${name})
    add_test(NAME ${name} COMMAND ${name} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${corpus_name})
  else()
    return()
  endif()
  target_include_directories(${name} PRIVATE ${ARG_INCLUDES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} ${ARG_WHOLE_ARCHIVE})
endfunction()

# g++ 12 has no <format>: text formatting goes through {fmt}.
find_package(fmt REQUIRED)
