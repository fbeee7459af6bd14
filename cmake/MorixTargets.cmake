set(MORIX_WARNINGS -Wall -Wextra)
if(MORIX_WERROR)
  list(APPEND MORIX_WARNINGS -Werror)
endif()

# mold links the test programs several times faster than GNU ld.
find_program(MORIX_MOLD mold)
if(MORIX_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

# Every symbol of the shared libraries (the script engine's C API,
# Debian's Bullet) is bound when the program loads, not by the dynamic
# linker in the middle of the first frames that call it; the bound table is
# then read-only.
add_link_options(-Wl,-z,now -Wl,-z,relro)

# The sanitizer builds are for finding faults, not for speed or stepping
# through: line tables are all their reports need.
if(MORIX_SANITIZE)
  foreach(lang C CXX)
    set(CMAKE_${lang}_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
  endforeach()
endif()

if(MORIX_SANITIZE STREQUAL "asan")
  # The vptr check misreads JavaScriptCore's own objects, whose type
  # information is hidden inside the library, as having the wrong type.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize=vptr -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(MORIX_SANITIZE STREQUAL "tsan")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# libFuzzer coverage for every library; the fuzz targets link the fuzzer.
if(MORIX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "MORIX_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Sources are picked up from the folder, so adding a file never touches
# a shared list.
# Folders named after EXCLUDE (relative to the source root) belong to
# another target and are left out.
function(morix_glob_sources out dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
  foreach(ex ${ARG_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${ex}/")
  endforeach()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# A folder and every folder below it are include roots, so headers are
# included by their class name alone.
function(morix_include_dirs out dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE subs LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/${dir}/*)
  foreach(ex ${ARG_EXCLUDE})
    list(FILTER subs EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${ex}(/|$)")
  endforeach()
  set(dirs ${CMAKE_SOURCE_DIR}/${dir})
  foreach(s ${subs})
    if(IS_DIRECTORY ${s})
      list(APPEND dirs ${s})
    endif()
  endforeach()
  set(${out} ${dirs} PARENT_SCOPE)
endfunction()

# morix_library(name folder [EXCLUDE folders...] DEPS targets...): one static
# library per folder.
function(morix_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  morix_glob_sources(srcs ${dir} EXCLUDE ${ARG_EXCLUDE})
  if(NOT srcs)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/${dir})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  morix_include_dirs(incs ${dir} EXCLUDE ${ARG_EXCLUDE})
  target_include_directories(${name} PUBLIC ${incs})
  target_compile_options(${name} PRIVATE ${MORIX_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# morix_test(name LIBS targets... [LABELS labels...] [OWN_MAIN]): one
# GoogleTest program for all .cpp files of the calling test folder.
function(morix_test name)
  cmake_parse_arguments(ARG "OWN_MAIN;NO_LEAK_CHECK" "" "LIBS;LABELS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_compile_options(${name} PRIVATE ${MORIX_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} morix_test_support GTest::gtest GTest::gmock)
  if(NOT ARG_OWN_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(${name} PRIVATE
    MORIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    MORIX_BUNDLE_DIR="${MORIX_BUNDLE_DIR}"
    MORIX_TEST_DATA_DIR="${MORIX_TEST_DATA_DIR}")
  # gtest_discover_tests flattens a list passed in PROPERTIES, so only the
  # first label goes that way; a file read after the discovered tests sets
  # them all.
  set(first_label "")
  if(ARG_LABELS)
    list(GET ARG_LABELS 0 first_label)
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS "${first_label}"
    DISCOVERY_TIMEOUT 60)
  set(properties "LABELS \"${ARG_LABELS}\"")
  if(ARG_NO_LEAK_CHECK)
    # Memory errors are still caught; only the exit-time leak check is off.
    string(APPEND properties " ENVIRONMENT \"ASAN_OPTIONS=detect_leaks=0:abort_on_error=0\"")
  endif()
  set(label_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  file(WRITE ${label_file}
    "if(DEFINED ${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES ${properties})\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${label_file})
endfunction()

# A benchmark that did not do its work reports an error, yet the program
# still exits with 0: its smoke run fails on the reporter's error line.
set(MORIX_BENCH_ERROR_LINE "ERROR OCCURRED")

# morix_bench(name sources... LIBS targets...): a Google Benchmark program,
# also run once briefly by ctest so CI proves it still works.
function(morix_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${MORIX_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/bench/support)
  target_compile_definitions(${name} PRIVATE
    MORIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    MORIX_BUNDLE_DIR="${MORIX_BUNDLE_DIR}")
  add_test(NAME ${name}_smoke COMMAND ${name} --benchmark_min_time=0.01)
  set_tests_properties(${name}_smoke PROPERTIES LABELS bench ENVIRONMENT MORIX_BENCH_SMOKE=1
                       FAIL_REGULAR_EXPRESSION "${MORIX_BENCH_ERROR_LINE}")
endfunction()

# morix_fuzz(name source LIBS targets... LABELS labels... [ARGS fuzzer options...]
#            [SEEDS folder]):
# a libFuzzer target, run by ctest for a bounded time (label "fuzz" and the
# given labels); new inputs go to the build tree, the seed folder's inputs
# (kept in the source tree) are run first. Only in a MORIX_FUZZ build.
set(MORIX_FUZZ_SECONDS 60 CACHE STRING "How long each fuzz target runs as a test")
function(morix_fuzz name source)
  cmake_parse_arguments(ARG "" "SEEDS" "LIBS;LABELS;ARGS" ${ARGN})
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/fuzz)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer -O1)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_compile_definitions(${name} PRIVATE MORIX_BUNDLE_DIR="${MORIX_BUNDLE_DIR}"
                             MORIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  file(MAKE_DIRECTORY ${corpus})
  add_test(NAME ${name}
           COMMAND ${name} -max_total_time=${MORIX_FUZZ_SECONDS} -timeout=30 -rss_limit_mb=6144
                   ${ARG_ARGS} ${corpus} ${ARG_SEEDS})
  # A fuzzer keeps what it allocates for the inputs still to come: leaks are
  # not its findings.
  set_tests_properties(${name} PROPERTIES LABELS "fuzz;${ARG_LABELS}"
                       ENVIRONMENT "LP_NUM_THREADS=1;ASAN_OPTIONS=detect_leaks=0:abort_on_error=0"
                       TIMEOUT 600)
endfunction()

# morix_window_test_shards(target SHARDS n TIMEOUT s [ENV vars...]): a window
# test program takes minutes on a busy two-core machine, so it runs as gtest
# shards, each its own ctest entry on a virtual display of its own, which
# ctest can run side by side.
function(morix_window_test_shards target)
  cmake_parse_arguments(ARG "" "SHARDS;TIMEOUT" "ENV" ${ARGN})
  math(EXPR last_shard "${ARG_SHARDS} - 1")
  set(env GDK_CORE_DEVICE_EVENTS=1 LP_NUM_THREADS=2 ${ARG_ENV})
  foreach(shard RANGE ${last_shard})
    add_test(NAME ${target}_${shard}
      COMMAND ${CMAKE_SOURCE_DIR}/tools/with-xvfb.sh $<TARGET_FILE:${target}>)
    set_tests_properties(${target}_${shard} PROPERTIES
      LABELS "gui;no-asan;realtime" TIMEOUT ${ARG_TIMEOUT}
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard};${env}")
  endforeach()
endfunction()
