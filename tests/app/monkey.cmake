# The calculator window under random clicks, keys and texts, on Qt's
# offscreen platform.
find_package(Qt6 6.2 REQUIRED COMPONENTS Test Widgets)

add_executable(monkey_tests MonkeyTest.cpp window/CalculatorSession.cpp)
set_target_properties(monkey_tests PROPERTIES AUTOMOC ON)
target_include_directories(monkey_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/window)
target_link_libraries(monkey_tests PRIVATE vantrel_window vantrel_platform_qt Qt6::Test)
add_test(NAME window.MonkeyTest COMMAND monkey_tests)
# The C locale pins the decimal separator to the point.
set_tests_properties(window.MonkeyTest PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C" TIMEOUT 900)
