// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What one solve means to the person who asked: the two statements, the
// solver's m and n with the shape parameters a = n·m and b = n·(1 − m), the
// iteration peaks, an outcome with a note in plain words, and the fitted
// distribution's own numbers. Every front end shows this one result, so the
// window, the command-line tool and the exports never disagree about a fit.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fit/CommentText.h"
#include "fit/Judgement.h"

#include "platform/NumberText.h"

class TParamForm;

namespace fit {

// "percent % of the distribution lies at or below x".
struct Statement {
    int percent = 0;
    long double x = 0;
    // The x value as the user wrote it, for notes; empty to write x in the
    // display format.
    std::string xText;
};

struct Statements {
    Statement lower;
    Statement upper;
};

enum class Outcome {
    Fit,             // the bisection on the total met its tolerance; both statements met
    Approximate,     // the solver met its tolerance, but a statement is not met
    NoBracket,       // the doubled total reached the ceiling; the bisection was skipped
    IterationLimit,  // the bisection on the total stopped at its iteration limit
    Error,           // an input did not read, or the solve raised an error
};

// "fit", "approximate", "no-bracket", "iteration-limit", "error".
std::string_view OutcomeName(Outcome outcome);

// True for the outcomes that come with m, n, a, b and the peaks.
inline bool HasSolution(Outcome outcome) {
    return outcome != Outcome::Error;
}

// Beta(a, b)'s own numbers, evaluated by Boost.Math at the shape parameters
// (not by the solver's bisections).
struct FittedNumbers {
    double lowerPercent = 0;   // 100 · F(lower x)
    double upperPercent = 0;   // 100 · F(upper x)
    double lowerQuantile = 0;  // the x where F reaches lower percent / 100
    double upperQuantile = 0;
    double mean = 0;
    double sd = 0;
    std::optional<double> mode;  // only where the density has a single interior peak
    double median = 0;
    double quantile05 = 0;
    double quantile95 = 0;
};

// Judgements that pull against each other: the group (one or two judgements)
// whose removal lowers the compromise's worst miss most, and the rest it
// pulls against; set only when the compromise misses by more than half a
// point.
struct Conflict {
    std::vector<std::size_t> pulling;  // places in the set, from 0
    std::vector<std::size_t> against;
    // The worst miss, in percentage points, of the fit of the others alone.
    double worstWithout = 0;
    // "the median 0.252 pulls against the mode 0.254 and the 5 % and 95 %
    // quantiles", as the note ends.
    std::string text;
};

struct FitResult {
    Statements statements;
    Outcome outcome = Outcome::Error;
    std::string note;
    // The stretches of the note that repeat text as typed (an error's echo
    // of a field that did not read), for the model-code comments.
    std::vector<Echo> echoes;
    // Set unless the outcome is Error.
    long double m = 0;
    long double n = 0;
    long double a = 0;
    long double b = 0;
    int brack1 = 0;
    int brack2 = 0;
    int brack3 = 0;
    // Empty for an error, and where Beta(a, b) could not be evaluated.
    std::optional<FittedNumbers> fitted;

    // Filled by the general fitter (fit/JudgementFit.h); the calculator's
    // two-statement path leaves method, judgements and sensitivity empty.
    // "least squares", "mode family", "mean family", "moments",
    // "maximum entropy"; empty for the calculator's own path.
    std::string method;
    // What the fitted distribution gives for each judgement, in set order.
    std::vector<JudgementResult> judgements;
    // Other Betas that meet the judgements as well (for the calculator's
    // path: the exact two-quantile root when its own answer misses).
    std::vector<Alternative> alternatives;
    std::optional<Sensitivity> sensitivity;
    // For an approximate fit of judgements that pull against each other.
    std::optional<Conflict> conflict;
};

// The largest miss of a quantile or mass judgement, in percentage points
// (0 without any).
double WorstMiss(const FitResult& result);

// A statement is met when the fitted distribution's percentage at its x
// rounds to the percentage asked for.
bool StatementMet(double fittedPercent, int askedPercent);

// Describes the solve the solver has just finished for `statements` (its
// inputs as stored in the solver). Reads the solver only: its fields,
// counters, captions, the evaluator, the console and the floating-point
// status are left exactly as they were.
FitResult ReadFit(const TParamForm& solver, Statements statements);

// Solves the two statements with ParamForm, as the calculator does, and
// describes the result. An error raised by the solve becomes an Error result
// whose note gives the runtime's message; nothing is thrown. BetaForm and
// ParamForm must exist.
FitResult SolveStatements(Statements statements);

// An Error result for inputs that never reached the solver.
FitResult ErrorResult(Statements statements, std::string note, std::vector<Echo> echoes = {});

// A percentage of the fitted distribution as the notes write it.
using platform::PercentText;

// The statement's x as the notes write it.
std::string XText(const Statement& statement);

}  // namespace fit
