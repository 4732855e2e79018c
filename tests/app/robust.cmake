# Robustness: random solves (the soak), stream faults in child processes and
# the cases the fuzz targets found. The window's monkey test needs Qt.
add_library(vantrel_soak STATIC Soak.cpp)
target_include_directories(vantrel_soak PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vantrel_soak PUBLIC vantrel_solver vantrel_numbertext)

# The long run (scripts/soak.sh): vantrel-soak [solves] [seed].
add_executable(vantrel-soak SoakMain.cpp)
target_link_libraries(vantrel-soak PRIVATE vantrel_soak)

add_executable(robustness_tests SoakTest.cpp StreamFaultTest.cpp FuzzFindingsTest.cpp)
target_link_libraries(robustness_tests PRIVATE vantrel_soak vantrel_testsupport GTest::gtest_main)
if(TARGET vantrel-solve)
  target_sources(robustness_tests PRIVATE ToolStreamFaultTest.cpp)
  target_compile_definitions(robustness_tests PRIVATE
    VANTREL_SOLVE_PATH="$<TARGET_FILE:vantrel-solve>")
  add_dependencies(robustness_tests vantrel-solve)
endif()
gtest_discover_tests(robustness_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 1200)

if(VANTREL_BUILD_GUI)
  include(${CMAKE_CURRENT_SOURCE_DIR}/monkey.cmake OPTIONAL)
endif()
