// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/Priors.h"

#include <utility>

namespace session {

std::string ExpertLine(const Expert& expert) {
    std::string line;
    for (const Judgement& j : expert.judgements) {
        if (!line.empty()) line += ' ';
        line += GrammarText(j);
    }
    return line;
}

fit::JudgementParse ExpertJudgements(const Expert& expert) {
    return fit::ParseJudgements(ExpertLine(expert));
}

fit::FitResult FitExpert(const Expert& expert, const fit::FitOptions& options) {
    return fit::FitJudgementText(ExpertLine(expert), options);
}

fit::JudgementSet ClosestBetaJudgements(const LinearPool& pool) {
    fit::JudgementSet set;
    for (const double percent : kClosestBetaPercents) {
        fit::Judgement j;
        j.kind = fit::JudgementKind::Quantile;
        j.percent = fit::MakeJudgementNumber(percent);
        j.x = fit::MakeJudgementNumber(pool.Quantile(percent / 100), 17);
        set.judgements.push_back(std::move(j));
    }
    return set;
}

PooledSession PoolSession(const Session& session, const fit::FitOptions& options) {
    PooledSession result;
    std::vector<WeightedBeta> components;
    for (std::size_t e = 0; e < session.experts.size(); ++e) {
        result.experts.push_back(FitExpert(session.experts[e], options));
        const fit::FitResult& f = result.experts.back();
        if (!fit::HasSolution(f.outcome)) continue;
        result.pooled.push_back(e);
        components.push_back(
            {session.experts[e].weight, {static_cast<double>(f.a), static_cast<double>(f.b)}});
    }
    if (components.empty()) return result;
    result.linear.emplace(components);
    for (std::size_t i = 0; i < kPoolPercents.size(); ++i) {
        result.quantiles[i] = result.linear->Quantile(kPoolPercents[i] / 100);
    }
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
    r.n = r.a + r.b;
    r.m = r.a / r.n;
    return r;
}

std::optional<fit::FitResult> ChosenFit(const Session& session, const PooledSession& pooled) {
    switch (session.prior.choice) {
        case PriorChoice::LinearBeta:
            if (pooled.closestBeta && fit::HasSolution(pooled.closestBeta->outcome))
                return pooled.closestBeta;
            return std::nullopt;
        case PriorChoice::LogPool:
            if (pooled.logPool) return LogPoolResult(*pooled.logPool);
            return std::nullopt;
        case PriorChoice::Expert:
            if (session.prior.expert < pooled.experts.size() &&
                fit::HasSolution(pooled.experts[session.prior.expert].outcome))
                return pooled.experts[session.prior.expert];
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<BetaShape> ChosenBeta(const Session& session, const PooledSession& pooled) {
    if (session.prior.choice == PriorChoice::LogPool) return pooled.logPool;
    const std::optional<fit::FitResult> chosen = ChosenFit(session, pooled);
    if (!chosen) return std::nullopt;
    return BetaShape{static_cast<double>(chosen->a), static_cast<double>(chosen->b)};
}

}  // namespace session
