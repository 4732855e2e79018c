#pragma once
// What the latest fit means for the two statements: the shape parameters
// a = n·m and b = n·(1 − m), the fitted distribution's quantiles at the two
// percentages beside the x values asked for, and whether the result meets
// both statements at all. The calculator shows it as the result panels' hint.

#include <optional>
#include <string>

class TParamForm;

enum class FitOutcome {
    Fit,             // the bisection on the total met its tolerance
    NoBracket,       // the doubled total reached the ceiling; no bisection ran
    IterationLimit,  // the bisection on the total stopped at its limit
};

struct FitSummary {
    long double mean = 0;   // m
    long double total = 0;  // n
    int lowerQ = 0;
    int upperQ = 0;
    long double lowerX = 0;
    long double upperX = 0;
    // Empty when the fitted distribution could not be evaluated there.
    std::optional<long double> lowerQuantile;
    std::optional<long double> upperQuantile;
    FitOutcome outcome = FitOutcome::Fit;
};

// Reads the latest solve's inputs and results from the solver and finds the
// fitted distribution's quantiles at the two percentages with the solver's
// own quantile search. Leaves the solver's counters, peaks and diagnostics
// cells and the evaluator's arguments as it found them, writes nothing to
// the console and raises nothing.
FitSummary SummarizeFit(TParamForm& solver);

// Several lines of plain text, numbers in the display format.
std::string FitSummaryText(const FitSummary& summary);
