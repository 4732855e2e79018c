# Tests of the number conversions.
add_executable(numbertext_tests
  TextToExtendedTest.cpp
  ReadDifferentialTest.cpp
  TextToInt32Test.cpp
  NumberToTextTest.cpp
  DecimalSeparatorTest.cpp
)
target_link_libraries(numbertext_tests PRIVATE vantrel_numbertext GTest::gtest_main)

# A comma-separator locale for the regional-settings tests, compiled into the
# build folder (the tests skip themselves when localedef is missing or fails).
set(VANTREL_TEST_LOCALE_DIR ${CMAKE_CURRENT_BINARY_DIR}/locales)
target_compile_definitions(numbertext_tests PRIVATE
  VANTREL_TEST_LOCALE_DIR="${VANTREL_TEST_LOCALE_DIR}")
find_program(VANTREL_LOCALEDEF localedef)
if(VANTREL_LOCALEDEF)
  add_custom_command(
    OUTPUT ${VANTREL_TEST_LOCALE_DIR}/de_DE.UTF-8/LC_NUMERIC
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VANTREL_TEST_LOCALE_DIR}
    COMMAND ${VANTREL_LOCALEDEF} -i de_DE -f UTF-8 ${VANTREL_TEST_LOCALE_DIR}/de_DE.UTF-8 || true
    COMMENT "Compiling a comma-separator locale for the tests"
    VERBATIM)
  add_custom_target(numbertext_test_locale
    DEPENDS ${VANTREL_TEST_LOCALE_DIR}/de_DE.UTF-8/LC_NUMERIC)
  add_dependencies(numbertext_tests numbertext_test_locale)
endif()

gtest_discover_tests(numbertext_tests TEST_PREFIX "numbertext." DISCOVERY_TIMEOUT 60)
