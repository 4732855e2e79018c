// SPDX-License-Identifier: GPL-3.0-or-later
#include "fit/JudgementFit.h"

#include <cmath>

namespace fit {

double WorstMiss(const FitResult& result) {
    double worst = 0;
    for (const JudgementResult& j : result.judgements) {
        const bool percent = j.kind == JudgementKind::Quantile || j.kind == JudgementKind::Median ||
                             j.kind == JudgementKind::Within;
        if (percent) worst = std::fmax(worst, std::fabs(j.miss));
    }
    return worst;
}

// Not built yet: the fitter follows this interface in the next commits.
FitResult FitJudgements(const JudgementSet& set, const FitOptions& /*options*/) {
    FitResult r;
    r.outcome = Outcome::Error;
    r.note = ValidateJudgements(set);
    if (r.note.empty()) r.note = "the general fitter is not built yet";
    return r;
}

FitResult FitJudgementText(std::string_view line, const FitOptions& options) {
    const JudgementParse parse = ParseJudgements(line);
    if (!parse.ok()) return ErrorResult({}, parse.error);
    return FitJudgements(parse.set, options);
}

Sensitivity JudgementSetSensitivity(const JudgementSet& /*set*/) {
    return {};
}

std::optional<Alternative> ExactTwoQuantileBeta(const Statements& /*statements*/) {
    return std::nullopt;
}

Sensitivity CalculatorSensitivity(const Statements& /*statements*/) {
    return {};
}

}  // namespace fit
