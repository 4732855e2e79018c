// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The general fitter: the Beta that best meets a set of judgements, by the
// method the set calls for, with its verdict, the other exact solutions and
// how much the answer depends on each judgement.
//
// Methods (FitResult::method names them):
//   "least squares"      two or more q (or median), nothing else: minimises
//                        Σ w (F(X) − P/100)² over a, b > 0, the global
//                        minimum (only the ratios of the weights count);
//                        with exactly two the minimum is the exact root
//   "mode family"        mode with q, or with within: a = 1 + M·k,
//                        b = 1 + (1 − M)·k (mode 0: a = 1; mode 1: b = 1);
//                        one statement is met exactly where a member meets
//                        it (every root is found, the most concentrated is
//                        the answer, the others alternatives), two or more q
//                        by least squares within the family
//   "mean family"        mean with q, or with within: a = M·n, b = (1 − M)·n
//   "moments"            mean with sd: n = M(1 − M)/S² − 1
//   "maximum entropy"    within alone: of the Betas with P % in [L, U], the
//                        one of greatest entropy
// Anything else is an Error result whose note says what is missing or what
// conflicts: a judgement given twice, a mode too close to an end to be
// represented, a set without a method.
//
// Re-entrant: no global or static mutable state, the calculator's forms are
// not touched, the floating-point status is left as it was. Several fits may
// run at once on different threads.

#include <optional>

#include "fit/FitResult.h"
#include "fit/Judgement.h"

namespace fit {

struct FitOptions {
    // Refit with each judgement moved by its precision and fill
    // FitResult::sensitivity (several refits per judgement).
    bool sensitivity = false;
    // When the best compromise misses by more than half a point, name the
    // judgements that pull against each other (FitResult::conflict, and at
    // the end of the note): up to n + n(n - 1)/2 fits of the others.
    bool conflicts = true;
    // Fill FitResult::fitted (the fitted Beta's mean, sd, mode and five
    // quantiles, the quantiles inverted numerically). A caller that shows
    // only a, b, m, n and the verdict may leave them out (fitted is then
    // nullopt).
    bool fittedNumbers = true;
};

// Fits the set. Never throws: bad sets give an Error result with the reason.
// The result's outcome is Fit (every quantile and mass met within half a
// percentage point, mode, mean and sd to 1e-9 relative), Approximate (the
// best compromise misses some judgements; the note names each), or Error.
// m, n, a, b are set unless Error; brack1..3 are 0; statements stay empty;
// fitted holds the distribution's numbers with lower/upper taken from the
// first and last quantile judgement (from 5 % and 95 % when there is none).
FitResult FitJudgements(const JudgementSet& set, const FitOptions& options = {});

// What keeps the set from being fitted, found without fitting it: a
// judgement that does not read or is given twice, or kinds that together
// make no method ("sd with quantiles or within: ..."). Empty when the set has
// a method (its fit may still miss).
std::string SetProblem(const JudgementSet& set);

// Parses the line and fits it; a parse error is an Error result with the
// parser's message.
FitResult FitJudgementText(std::string_view line, const FitOptions& options = {});

// The fit of `set` with its alternative `index` in place of the fitter's
// answer: that Beta, its judgements, numbers and verdict, and the fitter's
// answer among the alternatives (named in the note as meeting them as well).
// Without sensitivity, which belongs to the fitter's answer. The fit itself
// when it has no such alternative.
FitResult WithAlternative(const JudgementSet& set, const FitResult& fit, std::size_t index);

// The exact Beta putting lower.percent % at or below lower.x and
// upper.percent % at or below upper.x, when there is one (percentages in
// (0, 100), x in (0, 1), both increasing together). a and b to 1e-10
// relative. Re-entrant.
std::optional<Alternative> ExactTwoQuantileBeta(const Statements& statements);

// For the calculator's path: when its result is approximate, no-bracket or
// iteration-limit and the exact two-quantile root exists, adds that root to
// the alternatives and names it at the end of the note ("; Beta(2.43646,
// 5433.18) meets both statements"). m, n, a, b and the peaks stay as they are.
void NoteExactAlternative(FitResult& result);

}  // namespace fit
