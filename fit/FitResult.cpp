// SPDX-License-Identifier: GPL-3.0-or-later
#include "fit/FitResult.h"

#include <boost/math/distributions/beta.hpp>
#include <cmath>
#include <cstdio>
#include <exception>

#include "fit/JudgementFit.h"
#include "platform/FloatCheck.h"
#include "platform/NumberText.h"
#include "solver/ParamUnit.h"

namespace fit {
namespace {

// Runs the solver on two statements and turns the state it leaves behind into a FitResult with
// parameters, figures of the fitted Beta, an outcome and a note in words. SolveStatements loads
// ParamForm, solves and passes it to ReadFit; an exception from the solve becomes an ErrorResult
// instead. ReadFit evaluates the distribution before describing it, because a met tolerance counts
// as a fit only if the fitted percentages agree with the statements. The solver's fields hold both
// inputs and results, so they must be read before the next solve changes them.
std::string Number(long double v) {
    return platform::FormatGeneral(v, 8, '.');
}

std::string Asked(const Statement& s) {
    return platform::IntToText(s.percent) + " % at or below " + XText(s);
}

// F(x) of Beta(a, b) in percent; x outside [0, 1] has all or none of the mass.
double PercentAtOrBelow(const boost::math::beta_distribution<double>& d, long double x) {
    // The negated comparisons also catch a NaN, which gives 0. Handling the ends here keeps x
    // values outside the distribution's range away from Boost, which would throw for them: 1.2
    // simply gives 100.
    if (!(x > 0)) return 0;
    if (!(x < 1)) return 100;
    return 100 * boost::math::cdf(d, static_cast<double>(x));
}

std::optional<FittedNumbers> Evaluate(long double a, long double b, const Statements& s) {
    const auto da = static_cast<double>(a);
    const auto db = static_cast<double>(b);
    // Tested after the conversion, because a tiny long double can become 0 as a double. Written as
    // a negation so that NaN is refused as well.
    if (!(da > 0 && db > 0 && std::isfinite(da) && std::isfinite(db))) return std::nullopt;
    try {
        const boost::math::beta_distribution<double> d(da, db);
        FittedNumbers f;
        f.lowerPercent = PercentAtOrBelow(d, s.lower.x);
        f.upperPercent = PercentAtOrBelow(d, s.upper.x);
        // Percents are whole numbers, so the divisor has to be floating-point: 5 gives 0.05, where
        // integer division would give 0.
        f.lowerQuantile = boost::math::quantile(d, s.lower.percent / 100.0);
        f.upperQuantile = boost::math::quantile(d, s.upper.percent / 100.0);
        f.mean = boost::math::mean(d);
        f.sd = boost::math::standard_deviation(d);
        // Below 1 a shape parameter sends the density to infinity at that end:
        // no single interior peak.
        if (da > 1 && db > 1) f.mode = boost::math::mode(d);
        f.median = boost::math::median(d);
        f.quantile05 = boost::math::quantile(d, 0.05);
        f.quantile95 = boost::math::quantile(d, 0.95);
        return f;
    } catch (const std::exception&) {
        // A failure in any one figure discards the whole set, so callers see either all of them or
        // none.
        return std::nullopt;
    }
}

// Pairs of statements no distribution can meet, whatever the solver does.
std::optional<std::string> Contradiction(const Statements& s) {
    const Statement& lo = s.lower;
    const Statement& up = s.upper;
    // For example 90 % at 0.2 with 10 % at 0.6: a cumulative share cannot fall as x grows.
    if ((lo.x < up.x && lo.percent > up.percent) || (lo.x > up.x && lo.percent < up.percent)) {
        return "the two statements are in reverse order (the higher percentage at the lower x), "
               "so no distribution meets both";
    }
    if (lo.x == up.x && lo.percent != up.percent) {
        return "the two statements give different percentages at the same x";
    }
    if (lo.x != up.x && lo.percent == up.percent) {
        return "the two statements give the same percentage at different x values, "
               "so no Beta distribution meets both";
    }
    // Unlike the pairs above, this one is consistent and merely given in the wrong order, so the
    // remark asks for a swap. What remains after it is a pair rising in both x and percentage, or
    // two identical statements.
    if (lo.x > up.x && lo.percent > up.percent) {
        return "the lower statement has the higher x value and percentage; the search expects "
               "them the other way round, so give the two statements swapped";
    }
    return std::nullopt;
}

std::string FittedPercents(const Statements& s, const FittedNumbers& f) {
    return "the fitted distribution puts " + PercentText(f.lowerPercent) + " % at or below " +
           XText(s.lower) + " and " + PercentText(f.upperPercent) + " % at or below " +
           XText(s.upper);
}

// What the fitted distribution says about the statements it misses.
std::string Misses(const Statements& s, const FittedNumbers& f) {
    // Stays empty when both statements are met, and DescribeToleranceMet relies on that to
    // recognize a fit.
    std::string text;
    const auto miss = [&text](const Statement& st, double fitted) {
        if (StatementMet(fitted, st.percent)) return;
        // The first miss opens the sentence and a second one joins it, so the phrase reads
        // properly whichever statement is missed.
        text += text.empty() ? "the fitted distribution puts " : " and ";
        text += PercentText(fitted) + " % at or below " + XText(st) + ", not " +
                platform::IntToText(st.percent) + " %";
    };
    miss(s.lower, f.lowerPercent);
    miss(s.upper, f.upperPercent);
    return text;
}

void DescribeSkippedBisection(const TParamForm& solver, FitResult& r) {
    // r.n is the total after its final doubling, so the last total actually tried is half of it:
    // 2048 here means 1024 was tried.
    const long double lastTotal = r.n / 2;
    r.outcome = Outcome::NoBracket;
    // The lower quantile is still below the x asked for, so the statement was not reached even at
    // the last total. Otherwise it was reached, but doubling the total ran into the ceiling.
    if (solver.LowerX > solver.LowerQuantileOut) {
        r.note = "the lower statement (" + Asked(r.statements.lower) +
                 ") is met at no total up to " + Number(lastTotal) +
                 "; m fits only the upper statement at total " + Number(lastTotal) +
                 " and n is twice that total";
    } else {
        r.note = "the lower statement is met at total " + Number(lastTotal) +
                 ", but the doubled total " + Number(r.n) + " is not below the ceiling " +
                 Number(solver.MaxTotal) +
                 ", so the bisection was skipped; m and n do not meet both statements";
    }
}

// The bisection met its tolerance: a fit when the fitted distribution meets
// both statements, else an approximation.
void DescribeToleranceMet(FitResult& r, bool onLastIteration) {
    const std::string lastIteration =
        onLastIteration ? ", on the last iteration the bisection allows" : "";
    if (!r.fitted) {
        r.outcome = Outcome::Approximate;
        r.note = "the solver met its tolerance" + lastIteration +
                 ", but the fitted distribution could not be evaluated";
        return;
    }
    // The solver's tolerance is a distance in x, while Misses compares percentages. Where the
    // distribution is steep, a small distance in x can be more than half a percentage point, so
    // meeting the tolerance alone does not make a fit.
    const std::string misses = Misses(r.statements, *r.fitted);
    if (misses.empty()) {
        r.outcome = Outcome::Fit;
        r.note =
            "both statements met" + lastIteration + ": " + FittedPercents(r.statements, *r.fitted);
    } else {
        r.outcome = Outcome::Approximate;
        r.note = "the solver met its tolerance" + lastIteration + ", but " + misses;
    }
}

void Describe(const TParamForm& solver, FitResult& r) {
    // Zero iterations alone do not prove a skip; the total must also have reached its ceiling.
    // This is tested first, so a skipped bisection is reported as no bracket whatever Proceed
    // says.
    const bool bisectionSkipped = solver.Brack3Count == 0 && solver.BetaOut >= solver.MaxTotal;
    if (bisectionSkipped) {
        DescribeSkippedBisection(solver, r);
    } else if (solver.Proceed) {
        DescribeToleranceMet(r, false);
    } else if (solver.Brack3Tolerance >= std::fabs(solver.LowerQuantileOut - solver.LowerX)) {
        // The limit also ends the loop when the tolerance was met on the very
        // last iteration allowed.
        DescribeToleranceMet(r, true);
    } else {
        r.outcome = Outcome::IterationLimit;
        r.note = "the bisection on the total stopped after " +
                 platform::IntToText(solver.Brack3Count) +
                 " iterations with the lower quantile at " + Number(solver.LowerQuantileOut) +
                 ", not within " + Number(solver.Brack3Tolerance) + " of " +
                 XText(r.statements.lower) + "; m meets only the upper statement";
    }
    // The notes of the other outcomes already quote the fitted percentages where they are known;
    // these two speak only of totals and quantiles, so the percentages are added here.
    const bool missed = r.outcome == Outcome::NoBracket || r.outcome == Outcome::IterationLimit;
    if (missed && r.fitted) r.note += "; " + FittedPercents(r.statements, *r.fitted);
}

void AddContradiction(FitResult& r) {
    // A fit has met both statements, so a remark that they conflict would contradict its own note.
    // Every other outcome, errors included, may get one.
    if (r.outcome == Outcome::Fit) return;
    if (const auto remark = Contradiction(r.statements)) r.note += "; " + *remark;
}

}  // namespace

// These names are written into the JSON "outcome" member and in front of every verdict, so
// changing one changes the output that other programs read.
std::string_view OutcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::Fit:
            return "fit";
        case Outcome::Approximate:
            return "approximate";
        case Outcome::NoBracket:
            return "no-bracket";
        case Outcome::IterationLimit:
            return "iteration-limit";
        case Outcome::Error:
            break;
    }
    return "error";
}

bool StatementMet(double fittedPercent, int askedPercent) {
    // Met means less than half a point off: for 50 asked, 49.6 passes and 50.5 does not. A NaN
    // compares false and counts as not met.
    return std::fabs(fittedPercent - askedPercent) < 0.5;
}

std::string PercentText(double percent) {
    // Has to come first, since a NaN would pass through both comparisons below. Those in turn
    // leave only values strictly between 0 and 100, so the logarithm never gets a zero.
    if (std::isnan(percent)) return "not available";
    if (percent <= 0) return "0";
    if (percent >= 100) return "100";
    // One decimal in the middle; towards either end, two significant digits
    // of the distance from it, so 0.57 and 99.93 do not read as 1 and 100.
    const double distance = std::min(percent, 100 - percent);
    int decimals = 1;
    if (distance < 1) {
        // For 99.93 the distance is 0.07, its logarithm is about -1.15 and rounds down to -2,
        // which gives 3 decimals: "99.930", trimmed below to "99.93".
        decimals = 1 - static_cast<int>(std::floor(std::log10(distance)));
        constexpr int kMostDecimals = 10;
        if (decimals > kMostDecimals) {
            return percent < 50 ? "less than 0.0000000001" : "more than 99.9999999999";
        }
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, percent);
    std::string out = text;
    // Drops padding zeros but always leaves one decimal: 0.5 is printed as "0.50" and becomes
    // "0.5", while 12 stays "12.0".
    while (decimals > 1 && out.back() == '0') {
        out.pop_back();
        --decimals;
    }
    return out;
}

std::string XText(const Statement& statement) {
    // The x as typed is preferred, so notes repeat the user's own spelling; a statement without
    // text gets the formatted number.
    return statement.xText.empty() ? Number(statement.x) : statement.xText;
}

FitResult ReadFit(const TParamForm& solver, Statements statements) {
    // Boost evaluates in its own precision; what its work does to the
    // floating-point flags must not reach the next calculation.
    const platform::fp::KeptFloatStatus kept;
    FitResult r;
    // The numbers come from the solver, so the result describes what was actually solved. From the
    // caller's statements the x texts are what matters here.
    statements.lower.percent = solver.LowerQ;
    statements.lower.x = solver.LowerX;
    statements.upper.percent = solver.UpperQ;
    statements.upper.x = solver.UpperX;
    r.statements = std::move(statements);
    r.m = solver.AlphaOut;
    r.n = solver.BetaOut;
    // m is the mean and n the total a + b, so m = 0.25 with n = 8 gives a = 2 and b = 6.
    r.a = r.n * r.m;
    r.b = r.n * (1 - r.m);
    r.brack1 = solver.Brack1Peak;
    r.brack2 = solver.Brack2Peak;
    r.brack3 = solver.Brack3Peak;
    // Has to run before Describe, which reads r.fitted. The two calls after Describe follow in
    // this order because AddContradiction needs the outcome and appends to the note already
    // written.
    r.fitted = Evaluate(r.a, r.b, r.statements);
    Describe(solver, r);
    AddContradiction(r);
    NoteExactAlternative(r);
    return r;
}

// Only the statements, outcome and note are set; the fitted figures stay empty and the parameters
// carry no meaning.
FitResult ErrorResult(Statements statements, std::string note) {
    FitResult r;
    r.statements = std::move(statements);
    r.outcome = Outcome::Error;
    r.note = std::move(note);
    return r;
}

FitResult SolveStatements(Statements statements) {
    try {
        // Each solve starts from a clean floating-point status, as a new
        // calculation in the window does.
        platform::fp::ClearFlags();
        // ParamForm outlives this call, so all four inputs are set every time; one left out would
        // keep its value from an earlier solve.
        ParamForm->LowerX = statements.lower.x;
        ParamForm->UpperX = statements.upper.x;
        ParamForm->LowerQ = statements.lower.percent;
        ParamForm->UpperQ = statements.upper.percent;
        ParamForm->Solve();
    } catch (const std::exception& e) {
        std::string note = std::string("the solve failed: ") + e.what();
        // The x values are read for these hints before statements is moved into the result below.
        // The comparisons are exact because only the end points themselves are meant.
        if (statements.upper.x == 0.0L || statements.upper.x == 1.0L) {
            note += "; an upper x of exactly 0 or 1 leaves the mean search no room";
        }
        if (statements.lower.x == 0.0L) {
            note += "; a lower x of exactly 0 lies below the lower quantile at every total";
        }
        FitResult r = ErrorResult(std::move(statements), std::move(note));
        AddContradiction(r);
        return r;
    }
    // Outside the try block, so only exceptions from setting up and running the solve become error
    // results. statements is still intact here, because the branch that moves from it returns.
    return ReadFit(*ParamForm, std::move(statements));
}

}  // namespace fit
