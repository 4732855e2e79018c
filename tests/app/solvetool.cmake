# vantrel-solve: its pieces in-process, and the tool run as a process.
add_executable(solvetool_tests
  SolveToolPartsTest.cpp
  SolveToolOutcomeTest.cpp
  SolveToolProcessTest.cpp
  ToolProcess.cpp
)
target_link_libraries(solvetool_tests PRIVATE vantrel_solvetool GTest::gtest_main)
target_compile_definitions(solvetool_tests PRIVATE
  VANTREL_SOLVE_PATH="$<TARGET_FILE:vantrel-solve>"
  VANTREL_TEST_LOCALE_DIR="${CMAKE_CURRENT_BINARY_DIR}/locales")
add_dependencies(solvetool_tests vantrel-solve)
if(TARGET numbertext_test_locale)
  add_dependencies(solvetool_tests numbertext_test_locale)
endif()
gtest_discover_tests(solvetool_tests TEST_PREFIX "solvetool." DISCOVERY_TIMEOUT 60)
