# Helpers for tests and benchmarks.
#
#   ondrelle_add_test(NAME name SOURCES a.cpp b.cpp [LIBS lib...] [LABELS label...])
#     A GoogleTest executable whose cases CTest discovers one by one.
#   ondrelle_add_bench(NAME name SOURCES a.cpp [LIBS lib...])
#     A Google Benchmark executable (never run by CTest: speed is measured, not asserted).
#   ondrelle_tests_need_standin()
#     First line of a test area whose tests run on the CUDA runtime stand-in (its hooks, or
#     kernels and renders in host memory): the GPU build leaves that area out, so that a build
#     with -DONDRELLE_GPU=cuda and default options is complete.
include(CMakeParseArguments)

if(ONDRELLE_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(ONDRELLE_BENCH)
  find_package(benchmark REQUIRED)
endif()

# A macro, so that its return() leaves the calling folder's CMakeLists.txt.
macro(ondrelle_tests_need_standin)
  if(NOT ONDRELLE_GPU STREQUAL "cpu")
    message(STATUS "Tests in ${CMAKE_CURRENT_SOURCE_DIR} left out: they run on the CUDA runtime stand-in")
    return()
  endif()
endmacro()

function(ondrelle_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main Threads::Threads)
  gtest_discover_tests(${T_NAME}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${T_LABELS}")
endfunction()

function(ondrelle_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark Threads::Threads)
endfunction()
