# vantrel-solve's batch lines, from the line reader to the result row.
vantrel_fuzz_target(fuzz_solveline SolveLineFuzz.cpp)
target_link_libraries(fuzz_solveline PRIVATE vantrel_solvetool)
