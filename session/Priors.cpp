// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/Priors.h"

#include <cmath>
#include <utility>

#include "platform/NumberText.h"

namespace session {

// Turns each expert's judgements into a fitted Beta, pools the Betas whose fit has a solution, and
// picks the one the session hands on as its prior. PoolSession does the fitting and pooling; its
// result then goes, with the session, to the Chosen functions, which only look things up and refit
// nothing. The two must therefore match: after a change to the session, pool again before asking
// for the prior.
fit::JudgementSet ExpertSet(const Expert& expert) {
    return fit::JudgementSet{expert.judgements};
}

fit::FitResult FitExpert(const Expert& expert, const fit::FitOptions& options) {
    const fit::JudgementSet set = ExpertSet(expert);
    fit::FitResult engine = fit::FitJudgements(set, options);
    if (!expert.picked || !fit::HasSolution(engine.outcome)) return engine;
    // The alternative the pick names: the same Beta to well within what a
    // refit on another machine may move it.
    constexpr double kSame = 1e-9;
    // The tolerance is relative to the larger magnitude: around 200 the values may differ by 2e-7,
    // around 0.5 by only 5e-10. Two zeros still match because the comparison is <=.
    const auto near = [](double x, double y) {
        return std::fabs(x - y) <= kSame * std::fmax(std::fabs(x), std::fabs(y));
    };
    for (std::size_t k = 0; k < engine.alternatives.size(); ++k) {
        const fit::Alternative& alt = engine.alternatives[k];
        if (near(alt.a, expert.picked->a) && near(alt.b, expert.picked->b)) {
            return fit::WithAlternative(set, engine, k);
        }
    }
    return engine;
}

fit::JudgementSet ClosestBetaJudgements(const LinearPool& pool) {
    fit::JudgementSet set;
    for (const double percent : kClosestBetaPercents) {
        fit::Judgement j;
        j.kind = fit::JudgementKind::Quantile;
        // The judgement keeps the percentage, while the pool is asked at a probability: 25 here
        // goes with Quantile(0.25) below.
        j.percent = fit::MakeJudgementNumber(percent);
        // No text: the grammar text writes the quantile in full, so the
        // fitter reads the quantile itself, and notes name it with six
        // digits, as every computed number is shown.
        j.x = {pool.Quantile(percent / 100), ""};
        set.judgements.push_back(std::move(j));
    }
    return set;
}

PooledSession PoolSession(const Session& session, const fit::FitOptions& options) {
    PooledSession result;
    std::vector<WeightedBeta> components;
    for (std::size_t e = 0; e < session.experts.size(); ++e) {
        // Stored even without a solution, so an index into result.experts is also the index into
        // session.experts; ChosenPriorOf relies on that.
        result.experts.push_back(FitExpert(session.experts[e], options));
        // A reference into the vector, good only until the next push_back, which may move the
        // elements.
        const fit::FitResult& f = result.experts.back();
        if (!fit::HasSolution(f.outcome)) continue;
        result.pooled.push_back(e);
        components.push_back(
            {session.experts[e].weight, {static_cast<double>(f.a), static_cast<double>(f.b)}});
    }
    // On this path quantiles keeps its initial zeros, so test linear before reading them.
    if (components.empty()) return result;
    result.linear.emplace(components);
    for (std::size_t i = 0; i < kPoolPercents.size(); ++i) {
        result.quantiles[i] = result.linear->Quantile(kPoolPercents[i] / 100);
    }
    // pooled and components grow together, so their front entries are the same expert: index 2,
    // say, when experts 0 and 1 have no solution.
    if (components.size() == 1) {
        // The pool of one Beta is that Beta: fitting its quantiles again
        // would only add the fitter's error (or fail where they crowd at an
        // end of [0, 1]).
        result.closestBeta = result.experts[result.pooled.front()];
        result.logPool = components.front().beta;
        return result;
    }
    // This fit may itself end without a solution, which is why ChosenPriorOf checks the outcome as
    // well as the optional.
    result.closestBeta = fit::FitJudgements(ClosestBetaJudgements(*result.linear), options);
    result.logPool = LogPool(components);
    return result;
}

fit::FitResult LogPoolResult(BetaShape shape) {
    fit::FitResult r;
    r.outcome = fit::Outcome::Fit;
    r.method = "log pool";
    r.note = "the normalised weighted geometric mean of the experts' densities";
    r.a = shape.a;
    r.b = shape.b;
    // n has to be set before m, which divides by it: Beta(2, 6) gives n = 8 and m = 0.25.
    r.n = r.a + r.b;
    r.m = r.a / r.n;
    return r;
}

std::string PriorName(const Session& session) {
    switch (session.prior.choice) {
        case PriorChoice::LinearBeta:
            return "the Beta closest to the linear pool";
        case PriorChoice::LogPool:
            return "the log pool";
        case PriorChoice::Expert: {
            // The index may lie past the end, since a name is given even for a prior that does not
            // exist; it is tested before use. Index 1 without a name gives "expert 2".
            const std::size_t e = session.prior.expert;
            const std::string name =
                e < session.experts.size() && !session.experts[e].name.empty()
                    ? session.experts[e].name
                    : "expert " + platform::IntToText(static_cast<std::int32_t>(e + 1));
            return name + "'s fit";
        }
    }
    return {};
}

std::optional<SessionPrior> ChosenPriorOf(const Session& session, const PooledSession& pooled) {
    std::optional<fit::FitResult> fit;
    switch (session.prior.choice) {
        case PriorChoice::LinearBeta:
            if (pooled.closestBeta && fit::HasSolution(pooled.closestBeta->outcome))
                fit = pooled.closestBeta;
            break;
        case PriorChoice::LogPool:
            if (pooled.logPool) fit = LogPoolResult(*pooled.logPool);
            break;
        case PriorChoice::Expert:
            // The bounds test must come first, as the outcome is read through the same index.
            if (session.prior.expert < pooled.experts.size() &&
                fit::HasSolution(pooled.experts[session.prior.expert].outcome))
                fit = pooled.experts[session.prior.expert];
            break;
    }
    if (!fit) return std::nullopt;
    return SessionPrior{std::move(*fit), PriorName(session)};
}

std::optional<fit::FitResult> ChosenFit(const Session& session, const PooledSession& pooled) {
    std::optional<SessionPrior> prior = ChosenPriorOf(session, pooled);
    if (!prior) return std::nullopt;
    return std::move(prior->fit);
}

std::optional<BetaShape> ChosenBeta(const Session& session, const PooledSession& pooled) {
    // The log pool is already a pair of doubles, so it skips the fit result that the other choices
    // are narrowed from.
    if (session.prior.choice == PriorChoice::LogPool) return pooled.logPool;
    const std::optional<fit::FitResult> chosen = ChosenFit(session, pooled);
    if (!chosen) return std::nullopt;
    return BetaShape{static_cast<double>(chosen->a), static_cast<double>(chosen->b)};
}

}  // namespace session
