# The host run as a child process and the editor's side played through the link; the
# plug-in benchmarks use them too, and include this file where the tests are not built.
add_library(halvoren_plugin_test_support STATIC ${CMAKE_CURRENT_LIST_DIR}/host_process.cpp
                                                ${CMAKE_CURRENT_LIST_DIR}/test_editor.cpp)
target_link_libraries(halvoren_plugin_test_support PUBLIC halvoren::filterhost halvoren::link
                      PRIVATE halvoren::warnings)
target_compile_definitions(halvoren_plugin_test_support
                           PRIVATE HALVOREN_TEST_BINARY_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(halvoren_plugin_test_support halvoren-filterhost ${HALVOREN_PLUGIN_TARGETS})
