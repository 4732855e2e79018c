# vantrel-solve, the command-line solver: the calculator's solve for scripts.
add_library(vantrel_solvetool STATIC
  SolveToolCase.cpp
  SolveToolOutcome.cpp
  SolveToolRows.cpp
  SolveToolConsole.cpp
  SolveToolInput.cpp
  SolveToolLine.cpp
  SolveToolOptions.cpp
)
target_link_libraries(vantrel_solvetool PUBLIC vantrel_solver vantrel_numbertext)

add_executable(vantrel-solve SolveToolMain.cpp)
target_link_libraries(vantrel-solve PRIVATE vantrel_solvetool)
install(TARGETS vantrel-solve RUNTIME DESTINATION bin)
