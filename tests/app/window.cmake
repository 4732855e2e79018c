# Tests of the calculator window, through its real widgets under Qt's
# offscreen platform; one CTest entry per test class.
find_package(Qt6 6.2 REQUIRED COMPONENTS Test Widgets)

add_executable(window_tests
  window/WindowTestMain.cpp
  window/CalculatorSession.cpp
  window/StartupTest.cpp
  window/CalculateTest.cpp
  window/KeyboardTest.cpp
  window/SpinEditTest.cpp
  window/ErrorBoxTest.cpp
  window/TooltipTest.cpp
)
set_target_properties(window_tests PROPERTIES AUTOMOC ON)
target_link_libraries(window_tests PRIVATE vantrel_window vantrel_platform_qt Qt6::Test)

foreach(testClass StartupTest CalculateTest KeyboardTest SpinEditTest ErrorBoxTest TooltipTest)
  add_test(NAME window.${testClass} COMMAND window_tests ${testClass})
  # The C locale pins the decimal separator to the point.
  set_tests_properties(window.${testClass} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C"
    TIMEOUT 300)
endforeach()

# The fit summary's text, without a window.
add_executable(fitsummary_tests FitSummaryTest.cpp)
target_link_libraries(fitsummary_tests PRIVATE vantrel_window GTest::gtest_main)
gtest_discover_tests(fitsummary_tests DISCOVERY_TIMEOUT 60)

# The documentation's screenshot program renders the window after its first
# calculation (into the build folder here).
add_test(NAME window.screenshot
         COMMAND vantrel-screenshot ${CMAKE_CURRENT_BINARY_DIR}/screenshot.png)
set_tests_properties(window.screenshot PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C" TIMEOUT 120)
