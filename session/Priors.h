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

// The expert's judgements as the fitter takes them.
fit::JudgementSet ExpertSet(const Expert& expert);

// The expert's Beta: the fitter's result for the expert's judgements (an
// Error result with the reason when there is no fit), with the picked
// alternative in place of the fitter's answer when the expert picked one
// that the fit still offers (fit::WithAlternative). A pick the fit no longer
// offers (a file edited by hand) is left out.
fit::FitResult FitExpert(const Expert& expert, const fit::FitOptions& options = {});

// The judgement set whose fit is the single Beta closest to the pool: a q
// judgement at each of kClosestBetaPercents, at the pool's quantile there
// (its value without a text: written in full by fit::JudgementText, so a
// reader gets the quantile itself, and named with six digits in notes).
fit::JudgementSet ClosestBetaJudgements(const LinearPool& pool);

struct PooledSession {
    // Each expert's Beta as FitExpert gives it, in the session's order.
    std::vector<fit::FitResult> experts;
    // The experts in the pools: those whose fit has a solution, by index.
    std::vector<std::size_t> pooled;
    // Without any expert that has a fit, there is no pool: linear, its
    // quantiles, closestBeta and logPool are empty.
    std::optional<LinearPool> linear;
    // The linear pool's quantiles at kPoolPercents.
    std::array<double, kPoolPercents.size()> quantiles{};
    // The single Beta closest to the linear pool; with one expert in the
    // pool, that expert's Beta itself (the pool is that Beta exactly).
    std::optional<fit::FitResult> closestBeta;
    std::optional<BetaShape> logPool;
};

// Fits every expert and pools those with a fit, each with its weight.
PooledSession PoolSession(const Session& session, const fit::FitOptions& options = {});

// The log pool as a fit result, for everything that shows or exports a
// result: a Beta given by a formula, exact by construction, so it has no
// judgement to miss and its outcome is Fit; method "log pool".
fit::FitResult LogPoolResult(BetaShape shape);

// The session's prior: the one answer to "which Beta is the prior" that
// every front end shows, copies, saves and reports.
struct SessionPrior {
    // The closest Beta's or the chosen expert's fit, or LogPoolResult.
    fit::FitResult fit;
    // What the prior is, as a reader is told: "Expert 2's fit" (the
    // expert's name, "expert N" when it has none), "the Beta closest to the
    // linear pool", "the log pool".
    std::string name;
};

// The prior the session chose; empty when that prior does not exist (no
// expert has a fit, or the chosen expert or the closest Beta has none).
std::optional<SessionPrior> ChosenPriorOf(const Session& session, const PooledSession& pooled);

// The name ChosenPriorOf gives the session's choice, whether it exists or not.
std::string PriorName(const Session& session);

// ChosenPriorOf's fit alone.
std::optional<fit::FitResult> ChosenFit(const Session& session, const PooledSession& pooled);

// The shape parameters of ChosenFit.
std::optional<BetaShape> ChosenBeta(const Session& session, const PooledSession& pooled);

}  // namespace session
