// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A whole session fitted and pooled: each expert's judgements given to the
// judgement fitter, the linear pool of the experts that have a fit, the
// single Beta closest to it (the pool's quantiles given to the same fitter,
// so it carries the fitter's verdict and misses), the log pool, and the
// prior the session chose.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "fit/FitResult.h"
#include "fit/Judgement.h"
#include "fit/JudgementFit.h"
#include "session/Pool.h"
#include "session/Session.h"

namespace session {

// The expert's judgements as one line of the judgement grammar, in order:
// "q 25 0.15 q 50 0.2 q 75 0.28".
std::string ExpertLine(const Expert& expert);

// The expert's judgements read by the judgement parser: the engine's own
// set, or its error.
fit::JudgementParse ExpertJudgements(const Expert& expert);

// The fitter's result for the expert's judgements (an Error result with the
// parser's or the fitter's reason when there is no fit).
fit::FitResult FitExpert(const Expert& expert, const fit::FitOptions& options = {});

// The judgement set whose fit is the single Beta closest to the pool: a q
// judgement at each of kClosestBetaPercents, at the pool's quantile there
// (written with 17 significant digits, so the fitter reads the quantile
// itself).
fit::JudgementSet ClosestBetaJudgements(const LinearPool& pool);

struct PooledSession {
    // Each expert's fit, in the session's order.
    std::vector<fit::FitResult> experts;
    // The experts in the pools: those whose fit has a solution, by index.
    std::vector<std::size_t> pooled;
    // Without any expert that has a fit, there is no pool: linear, its
    // quantiles, closestBeta and logPool are empty.
    std::optional<LinearPool> linear;
    // The linear pool's quantiles at kPoolPercents.
    std::array<double, kPoolPercents.size()> quantiles{};
    std::optional<fit::FitResult> closestBeta;
    std::optional<BetaShape> logPool;
};

// Fits every expert and pools those with a fit, each with its weight.
PooledSession PoolSession(const Session& session, const fit::FitOptions& options = {});

// The log pool as a fit result, for everything that shows or exports a
// result: a Beta given by a formula, exact by construction, so it has no
// judgement to miss and its outcome is Fit; method "log pool".
fit::FitResult LogPoolResult(BetaShape shape);

// The prior the session chose as the result every front end shows and
// exports (the closest Beta's or the expert's own fit, or LogPoolResult);
// empty when that prior does not exist (no pool, or the chosen expert or
// the closest Beta has no fit).
std::optional<fit::FitResult> ChosenFit(const Session& session, const PooledSession& pooled);

// The shape parameters of ChosenFit.
std::optional<BetaShape> ChosenBeta(const Session& session, const PooledSession& pooled);

}  // namespace session
