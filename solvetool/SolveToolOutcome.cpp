/*
 * Runs one solve on the shared ParamForm and puts its end state into words. SolveInputs writes the
 * four inputs to the form, calls Solve, copies the results out, and then picks one of two
 * classifiers depending on whether the bisection on the total ran. The classifiers evaluate
 * quantiles on the same form, so they belong inside the same try block as the solve. A row that is
 * not a fit also gets a remark when the two statements themselves conflict.
 */
#include "solvetool/SolveToolOutcome.h"

#include <cmath>
#include <exception>
#include <optional>

#include "platform/Errors.h"
#include "platform/FloatCheck.h"
#include "platform/NumberText.h"
#include "solver/ParamUnit.h"

namespace solvetool {
namespace {

std::string Number(long double v) {
    return platform::FormatGeneral(v, 8, '.');
}

std::string LowerStatement(const CaseInputs& in) {
    return platform::IntToText(in.lowerQ) + "% at or below " + in.lowerXText;
}

std::string UpperStatement(const CaseInputs& in) {
    return platform::IntToText(in.upperQ) + "% at or below " + in.upperXText;
}

// Pairs of statements no distribution can meet, whatever the solver does.
std::optional<std::string> Contradiction(const CaseInputs& in) {
    // For example, 50% at or below 0.2 with 5% at or below 0.6: a cumulative probability cannot
    // fall as x grows.
    if ((in.lowerX < in.upperX && in.lowerQ > in.upperQ) ||
        (in.lowerX > in.upperX && in.lowerQ < in.upperQ)) {
        return "the two statements are in reverse order (the higher percentage at the lower x), "
               "so no distribution meets both";
    }
    if (in.lowerX == in.upperX && in.lowerQ != in.upperQ) {
        return "the two statements give different percentages at the same x";
    }
    if (in.lowerX != in.upperX && in.lowerQ == in.upperQ) {
        return "the two statements give the same percentage at different x values, "
               "so no Beta distribution meets both";
    }
    // These statements are consistent but in the wrong slots, such as 95% at 0.6 given as the
    // lower one and 5% at 0.2 as the upper. Two identical statements pass every test here and get
    // no remark.
    if (in.lowerX > in.upperX && in.lowerQ > in.upperQ) {
        return "the lower statement has the higher x value and percentage; the search expects "
               "them the other way round, so give the two statements swapped";
    }
    return std::nullopt;
}

void AddRemark(std::string& note, const std::optional<std::string>& remark) {
    if (remark) note += "; " + *remark;
}

// The lower quantile of the distribution (m, n), computed exactly as the
// solve computed it for that total.
long double LowerQuantileAt(long double m, long double n, int lowerQ) {
    // The percentage becomes a probability, 5 giving 0.05.
    return ParamForm->FindQuantile(m, n, static_cast<long double>(lowerQ) * 0.01L);
}

void ClassifySkippedBisection(const CaseInputs& in, CaseRow& row) {
    // The total was doubled once more after the last one tried, so half of it is the last total
    // the mean was fitted at: 131072 gives 65536.
    const long double lastTotal = row.total / 2;
    row.status = Status::NoBracket;
    // A lower x still above the quantile at the last total means doubling never reached the lower
    // statement. Otherwise that total did reach it, and only the ceiling kept the bisection from
    // running.
    if (in.lowerX > LowerQuantileAt(row.mean, lastTotal, in.lowerQ)) {
        row.note = "the lower statement (" + LowerStatement(in) + ") is met at no total up to " +
                   Number(lastTotal) + "; m fits only the upper statement at total " +
                   Number(lastTotal) + " and n is twice that total";
    } else {
        row.note = "the lower statement is met at total " + Number(lastTotal) +
                   ", but the doubled total " + Number(row.total) + " is not below the ceiling " +
                   Number(ParamForm->MaxTotal) +
                   ", so the bisection was skipped; m and n do not meet both statements";
    }
}

void ClassifyBisection(const CaseInputs& in, CaseRow& row) {
    const std::string both =
        "both statements met: " + LowerStatement(in) + " and " + UpperStatement(in);
    if (ParamForm->Proceed) {
        row.status = Status::Fit;
        row.note = both;
        return;
    }
    // The limit also ends the loop when the tolerance was met on the very
    // last iteration allowed; that is still a fit.
    const long double xq = LowerQuantileAt(row.mean, row.total, in.lowerQ);
    // The quantile is worked out again because Proceed is false here in both cases; a difference
    // equal to the tolerance still counts as met.
    if (ParamForm->Brack3Tolerance >= std::fabs(xq - in.lowerX)) {
        row.status = Status::Fit;
        row.note = both + ", on the last iteration the bisection allows";
        return;
    }
    row.status = Status::IterationLimit;
    row.note = "the bisection on the total stopped after " +
               platform::IntToText(ParamForm->Brack3Count) +
               " iterations with the lower quantile at " + Number(xq) + ", not within " +
               Number(ParamForm->Brack3Tolerance) + " of " + in.lowerXText +
               "; m meets only the upper statement";
}

}  // namespace

CaseRow SolveInputs(const CaseInputs& in) {
    CaseRow row;
    try {
        // Each case starts from a clean floating-point status, as a new
        // calculation in the window does.
        platform::fp::ClearFlags();
        ParamForm->LowerX = in.lowerX;
        ParamForm->UpperX = in.upperX;
        ParamForm->LowerQ = in.lowerQ;
        ParamForm->UpperQ = in.upperQ;
        ParamForm->Solve();
        // Despite their names, AlphaOut and BetaOut hold the mean m and the total n, not the shape
        // parameters.
        row.mean = ParamForm->AlphaOut;
        row.total = ParamForm->BetaOut;
        row.brack1 = ParamForm->Brack1Peak;
        row.brack2 = ParamForm->Brack2Peak;
        row.brack3 = ParamForm->Brack3Peak;
        // A zero count alone is not enough, since a bisection that converges at once also leaves
        // it at zero. The total must have reached the ceiling as well.
        const bool bisectionSkipped =
            ParamForm->Brack3Count == 0 && row.total >= ParamForm->MaxTotal;
        if (bisectionSkipped) {
            ClassifySkippedBisection(in, row);
        } else {
            ClassifyBisection(in, row);
        }
    } catch (const std::exception& e) {
        // Drops whatever was copied before the exception, so an error row carries no half-filled
        // numbers.
        row = CaseRow{};
        row.status = Status::Error;
        row.note = std::string("the solve failed: ") + e.what();
        if (in.upperX == 0.0L || in.upperX == 1.0L) {
            row.note += "; an upper x of exactly 0 or 1 leaves the mean search no room";
        }
        if (in.lowerX == 0.0L) {
            row.note += "; a lower x of exactly 0 lies below the lower quantile at every total";
        }
    }
    // Runs for error rows too, after their note is set, because the remark is appended to it. A
    // fit is left without one.
    if (row.status != Status::Fit) AddRemark(row.note, Contradiction(in));
    return row;
}

}  // namespace solvetool
