#pragma once
// The calculator's worked examples, kept once: two statements as typed, what
// the window shows for them and how the solve went. Every C++ test and
// benchmark that uses a worked example takes it from this table.

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "fit/FitResult.h"

namespace worked {

// Where a failing solve stops: the counters and the evaluator's arguments
// at the failure.
struct Failure {
    int brack3Count;
    int brack2Count;
    long double x, a, b;
};

struct Example {
    const char* name;
    fit::Statements in;  // percentages, x values and the x values as typed
    // "fit", "no-bracket" or "error", as the verdict names it.
    const char* verdict;
    // What the window shows: m beside "Alpha", n beside "Beta" and the
    // three peaks; empty for an error.
    const char* shownMean;
    const char* shownTotal;
    int brack1Peak, brack2Peak, brack3Peak;
    long double total;  // n exactly
    // Totals evaluated, one FindMean and one FindQuantile each, where known.
    std::optional<int> totals;
    // For an error, where the solve stops, where known.
    std::optional<Failure> failure;

    bool Fails() const { return std::string_view(verdict) == "error"; }
};

// Every worked example, in the table's order.
const std::vector<Example>& Examples();
// The examples that solve, and those that end in an error.
std::vector<Example> Solved();
std::vector<Example> Failing();
// The example of that name; aborts the test program for an unknown name.
const Example& Named(std::string_view name);
// The calculator's initial inputs.
inline const Example& First() {
    return Examples().front();
}

// The four inputs as typed: lower percentage, lower x, upper percentage, upper x.
std::vector<std::string> Inputs(const Example& example);
// The five results as the window shows them: m, n and the three peaks.
std::vector<std::string> ShownResults(const Example& example);
// ShownResults joined by single spaces; empty for an error.
std::string ShownLine(const Example& example);

// a = n·m and b = n·(1 − m) from the exact total and the mean fraction as
// the window shows it. The shown m is rounded, so the solver's a and b lie
// up to slack from these.
struct ShownShape {
    long double a, b, slack;
};
ShownShape ShapeFromShown(const Example& example);

void PrintTo(const Example& example, std::ostream* os);

}  // namespace worked

namespace fit {
// "5 % at 0.15, 15 % at 0.75", for the names of parameterized cases.
void PrintTo(const Statements& statements, std::ostream* os);
}  // namespace fit
