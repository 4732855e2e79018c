#pragma once
// Many random solves in a row, the way the calculator runs them: the four
// inputs read from text, then ParamForm->Solve. The console is replaced by
// one that records the diagnostic lines and never waits, so an x value
// outside [0, 1] goes on past its diagnostic to its floating-point error.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace soak {

struct Inputs {
    std::string lowerX;
    std::string upperX;
    int lowerQ = 0;
    int upperQ = 0;
};

std::string Describe(const Inputs& inputs);

struct Report {
    int solves = 0;
    int succeeded = 0;
    // Failures by message; a conversion error counts under its message with
    // the text left out ("'%s' is not a valid floating point value").
    std::map<std::string, int> failuresByMessage;
    // Anything that is not one of the runtime's messages, or a result or count
    // outside what the solver can produce: each with the inputs that gave it.
    std::vector<std::string> faults;
    std::map<std::string, long long> consoleLines;  // diagnostic lines by text
    long long evaluations = 0;                      // BETAI calls in completed searches
    long long mostEvaluations = 0;                  // in one solve
    double longestSeconds = 0;                      // processor time
    Inputs longestInputs;
    double totalSeconds = 0;
};

// Runs `solves` solves from the given seed. Creates BetaForm and ParamForm
// itself and destroys them at the end.
Report Run(int solves, std::uint64_t seed);

// The report as a few lines of text.
std::string Summary(const Report& report);

// The most BETAI evaluations one solve can make: every total tried (18 while
// doubling, up to 1002 in the Brack3 bisection) costs one Brack2 and one
// Brack1 search of at most 1002 evaluations each.
constexpr long long kMostEvaluationsPerSolve = (18 + 1002) * (1002 + 1002);

}  // namespace soak
