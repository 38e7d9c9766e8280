# halvoren_add_test(NAME name SOURCES ... LIBS ...): one GoogleTest executable per module,
# its cases registered with CTest one by one, with the tests' shared helpers
# (tests/support).
function(halvoren_add_test)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(
    ${ARG_NAME} PRIVATE ${ARG_LIBS} halvoren::test_support GTest::gtest GTest::gmock
                        GTest::gtest_main halvoren::warnings)
  target_compile_definitions(${ARG_NAME} PRIVATE HALVOREN_TEST_BINARY_DIR="${CMAKE_BINARY_DIR}"
                                                 HALVOREN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${ARG_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# halvoren_add_bench(NAME name SOURCES ... LIBS ...): one Google Benchmark executable.
function(halvoren_add_bench)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} benchmark::benchmark halvoren::warnings)
endfunction()
