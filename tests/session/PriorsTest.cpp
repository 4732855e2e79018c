// SPDX-License-Identifier: GPL-3.0-or-later
// A session fitted and pooled: every fit is the judgement fitter's, the pools
// take the experts that have a fit with their weights, and the chosen prior
// is the one the session names.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "session/Priors.h"
#include "session/SessionFile.h"

namespace {

const std::filesystem::path kExample =
    std::filesystem::path(VANTREL_EXAMPLES) / "three-experts.vantrel";

// The closest Beta is fitted to the pool's quantiles as texts; 17 digits give
// the fitter the quantiles themselves.
TEST(ClosestBeta, JudgementsHoldThePoolsQuantiles) {
    const session::LinearPool pool(
        std::vector<session::WeightedBeta>{{2, {2, 8}}, {1, {0.5, 0.5}}, {1, {30, 20}}});
    const fit::JudgementSet set = session::ClosestBetaJudgements(pool);
    ASSERT_EQ(set.judgements.size(), session::kClosestBetaPercents.size());
    for (std::size_t i = 0; i < set.judgements.size(); ++i) {
        const fit::Judgement& j = set.judgements[i];
        EXPECT_EQ(j.kind, fit::JudgementKind::Quantile);
        EXPECT_EQ(j.percent.value, session::kClosestBetaPercents[i]);
        EXPECT_EQ(j.x.value, pool.Quantile(session::kClosestBetaPercents[i] / 100)) << j.x.text;
    }
    // The texts are judgements the parser takes back as they are.
    const fit::JudgementParse parse = fit::ParseJudgements(fit::JudgementText(set));
    ASSERT_TRUE(parse.ok()) << parse.error;
    EXPECT_EQ(parse.set.judgements.back().x.value, set.judgements.back().x.value);
}

// A pool of one Beta has that Beta's quantiles, so its closest Beta is the
// Beta itself, met exactly.
TEST(ClosestBeta, OfASingleBetaIsThatBeta) {
    for (const session::BetaShape shape :
         {session::BetaShape{2, 3}, session::BetaShape{0.7, 9}, session::BetaShape{40, 160}}) {
        const session::LinearPool pool(std::vector<session::WeightedBeta>{{1, shape}});
        const fit::FitResult fit = fit::FitJudgements(session::ClosestBetaJudgements(pool));
        ASSERT_EQ(fit.outcome, fit::Outcome::Fit) << fit.note;
        EXPECT_NEAR(static_cast<double>(fit.a), shape.a, 1e-6 * shape.a);
        EXPECT_NEAR(static_cast<double>(fit.b), shape.b, 1e-6 * shape.b);
    }
}

// The example: every expert fits, all three are pooled with their weights,
// and the chosen prior (the closest Beta) is the fitter's answer.
TEST(PoolSession, TheExample) {
    session::Session example = session::LoadSession(kExample);
    const session::PooledSession pooled = session::PoolSession(example);
    ASSERT_EQ(pooled.experts.size(), 3u);
    for (const fit::FitResult& f : pooled.experts) {
        EXPECT_TRUE(fit::HasSolution(f.outcome)) << f.note;
    }
    ASSERT_EQ(pooled.pooled, (std::vector<std::size_t>{0, 1, 2}));
    ASSERT_TRUE(pooled.linear && pooled.closestBeta && pooled.logPool);
    const auto& components = pooled.linear->Components();
    const double total =
        example.experts[0].weight + example.experts[1].weight + example.experts[2].weight;
    for (std::size_t e = 0; e < 3; ++e) {
        EXPECT_EQ(components[e].weight, example.experts[e].weight / total);
        EXPECT_EQ(components[e].beta.a, static_cast<double>(pooled.experts[e].a));
        EXPECT_EQ(components[e].beta.b, static_cast<double>(pooled.experts[e].b));
    }
    for (std::size_t i = 0; i < session::kPoolPercents.size(); ++i) {
        EXPECT_NEAR(pooled.linear->Cdf(pooled.quantiles[i]), session::kPoolPercents[i] / 100,
                    1e-12);
    }
    const auto chosen = session::ChosenBeta(example, pooled);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->a, static_cast<double>(pooled.closestBeta->a));
    example.prior = {session::PriorChoice::Expert, 2};
    EXPECT_EQ(session::ChosenBeta(example, pooled)->b, static_cast<double>(pooled.experts[2].b));
    example.prior = {session::PriorChoice::LogPool, 0};
    EXPECT_EQ(session::ChosenBeta(example, pooled)->a, pooled.logPool->a);
}

// An expert without a fit is left out of the pools, and said so by its own
// result; with no expert left there is no pool and no chosen prior.
TEST(PoolSession, ExpertsWithoutAFitStayOut) {
    session::Session s;
    session::Expert unfinished;
    unfinished.name = "only an sd";
    unfinished.judgements = {session::Sd("0.1")};
    session::Expert fine;
    fine.name = "quartiles";
    fine.judgements = {session::Quantile("25", "0.3"), session::Quantile("50", "0.5"),
                       session::Quantile("75", "0.7")};
    s.experts = {unfinished};
    session::PooledSession pooled = session::PoolSession(s);
    ASSERT_EQ(pooled.experts.size(), 1u);
    EXPECT_EQ(pooled.experts[0].outcome, fit::Outcome::Error);
    EXPECT_FALSE(pooled.experts[0].note.empty());
    EXPECT_TRUE(pooled.pooled.empty());
    EXPECT_FALSE(pooled.linear || pooled.closestBeta || pooled.logPool);
    EXPECT_FALSE(session::ChosenBeta(s, pooled));

    s.experts = {unfinished, fine};
    pooled = session::PoolSession(s);
    ASSERT_EQ(pooled.pooled, std::vector<std::size_t>{1});
    ASSERT_TRUE(pooled.logPool);
    EXPECT_EQ(pooled.logPool->a, static_cast<double>(pooled.experts[1].a));
}

}  // namespace
