// SPDX-License-Identifier: GPL-3.0-or-later
// A session fitted and pooled: every fit is the judgement fitter's, the pools
// take the experts that have a fit with their weights, and the chosen prior
// is the one the session names.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "ReferenceTable.h"
#include "platform/NumberText.h"
#include "session/Document.h"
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
    unfinished.judgements = {fit::SdJudgement("0.1")};
    session::Expert fine;
    fine.name = "quartiles";
    fine.judgements = {fit::QuantileJudgement("25", "0.3"), fit::QuantileJudgement("50", "0.5"),
                       fit::QuantileJudgement("75", "0.7")};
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

namespace {

session::Session OneExpert(const std::string& line, session::PriorChoice choice) {
    const fit::JudgementParse parse = fit::ParseJudgements(line);
    EXPECT_TRUE(parse.ok()) << parse.error;
    session::Session s;
    session::Expert e;
    e.name = "Expert 1";
    e.weight = 0.3;
    e.judgements = parse.set.judgements;
    s.experts = {e};
    s.prior = {choice, 0};
    return s;
}

}  // namespace

// A pool of one expert is that expert's Beta, bit for bit, whichever prior
// the session chose: the calculator's default statements (5 % at 0.15, 15 %
// at 0.75, whose pool quantiles crowd at 1), a pair whose refit of the pool
// would move, and a mode family.
TEST(PoolSession, OfOneExpertIsThatExpertsBeta) {
    for (const std::string line :
         {"q 5 0.15 q 15 0.75", "q 5 0.2 q 15 0.75", "mode 0.2 q 20 0.15", "q 25 0.3 q 75 0.7"}) {
        for (const session::PriorChoice choice :
             {session::PriorChoice::LinearBeta, session::PriorChoice::LogPool,
              session::PriorChoice::Expert}) {
            SCOPED_TRACE(line + " as " + std::string(session::PriorChoiceName(choice)));
            const session::Session s = OneExpert(line, choice);
            const session::PooledSession pooled = session::PoolSession(s);
            const fit::FitResult own = fit::FitJudgementText(line);
            ASSERT_TRUE(fit::HasSolution(own.outcome)) << own.note;
            const auto prior = session::ChosenPriorOf(s, pooled);
            ASSERT_TRUE(prior) << (pooled.closestBeta ? pooled.closestBeta->note : "no pool");
            EXPECT_EQ(prior->fit.a, own.a);
            EXPECT_EQ(prior->fit.b, own.b);
            const auto beta = session::ChosenBeta(s, pooled);
            ASSERT_TRUE(beta);
            EXPECT_EQ(beta->a, static_cast<double>(own.a));
            EXPECT_EQ(beta->b, static_cast<double>(own.b));
        }
    }
}

// The prior's name, for a reader: the expert's own name, or its number.
TEST(ChosenPrior, SaysWhichPriorItIs) {
    session::Session s = OneExpert("q 25 0.3 q 75 0.7", session::PriorChoice::Expert);
    s.experts.push_back(s.experts.front());
    s.experts[1].name = "Ingrid";
    const session::PooledSession pooled = session::PoolSession(s);
    EXPECT_EQ(session::ChosenPriorOf(s, pooled)->name, "Expert 1's fit");
    s.prior.expert = 1;
    EXPECT_EQ(session::ChosenPriorOf(s, pooled)->name, "Ingrid's fit");
    s.experts[1].name.clear();
    EXPECT_EQ(session::PriorName(s), "expert 2's fit");
    s.prior = {session::PriorChoice::LinearBeta, 0};
    EXPECT_EQ(session::ChosenPriorOf(s, pooled)->name, "the Beta closest to the linear pool");
    s.prior = {session::PriorChoice::LogPool, 0};
    EXPECT_EQ(session::ChosenPriorOf(s, pooled)->name, "the log pool");
}

// "mode 0.2 q 20 0.15" has two Betas (R's table gives both). The one an
// expert picks is that expert's Beta in the pools, the chosen prior and the
// file; changing the judgements gives the fitter's answer back.
TEST(PickedAlternative, IsWhatThePoolTheFileAndThePriorUse) {
    const std::string line = "mode 0.2 q 20 0.15";
    std::optional<std::vector<std::string>> row;
    for (const std::vector<std::string>& f :
         testsupport::ReadReferenceTable(VANTREL_JUDGEMENT_TABLE)) {
        if (!f.empty() && f[0] == line) row = f;
    }
    ASSERT_TRUE(row && row->size() == 9u) << line << " is not in the table";
    const double fitterA = std::stod((*row)[3]);
    const double fitterB = std::stod((*row)[4]);
    const std::string& alternative = (*row)[6];
    const double pickA = std::stod(alternative.substr(0, alternative.find(':')));
    const double pickB = std::stod(alternative.substr(alternative.find(':') + 1));
    const double tolerance = std::stod((*row)[5]);
    const auto near = [tolerance](long double got, double want) {
        return std::fabs(static_cast<double>(got) - want) <= tolerance * want;
    };

    session::Session s = OneExpert(line, session::PriorChoice::Expert);
    s.experts.push_back(OneExpert("q 25 0.3 q 75 0.7", session::PriorChoice::Expert).experts[0]);
    const fit::FitResult engine = session::FitExpert(s.experts[0]);
    ASSERT_EQ(engine.alternatives.size(), 1u) << engine.note;
    session::Document document{s};
    ASSERT_TRUE(document.PickAlternative(
        0, session::BetaShape{engine.alternatives[0].a, engine.alternatives[0].b}));

    const session::PooledSession pooled = session::PoolSession(document.Content());
    const fit::FitResult& picked = pooled.experts[0];
    EXPECT_TRUE(near(picked.a, pickA) && near(picked.b, pickB)) << picked.a << " " << picked.b;
    EXPECT_EQ(picked.outcome, fit::Outcome::Fit) << picked.note;
    // The fitter's answer is now the other Beta, and the note says so.
    ASSERT_EQ(picked.alternatives.size(), 1u);
    EXPECT_TRUE(near(picked.alternatives[0].a, fitterA) && near(picked.alternatives[0].b, fitterB));
    EXPECT_NE(picked.note.find(platform::FormatGeneral(picked.alternatives[0].a, 6, '.')),
              std::string::npos)
        << picked.note;
    EXPECT_EQ(picked.note.find(platform::FormatGeneral(static_cast<double>(picked.a), 6, '.')),
              std::string::npos)
        << picked.note;
    // Every number shown is the picked Beta's own.
    ASSERT_TRUE(picked.fitted);
    EXPECT_NEAR(picked.fitted->mean, pickA / (pickA + pickB), 1e-6);
    for (const fit::JudgementResult& j : picked.judgements) EXPECT_TRUE(j.met) << j.index;

    EXPECT_EQ(pooled.linear->Components()[0].beta.a, static_cast<double>(picked.a));
    EXPECT_EQ(session::ChosenBeta(document.Content(), pooled)->a, static_cast<double>(picked.a));

    // Through the file and back, the same pick and the same prior.
    const session::Session read =
        session::ParseSession(session::SessionText(document.Content()), "picked.vantrel");
    EXPECT_EQ(read.experts, document.Content().experts);
    EXPECT_EQ(session::ChosenBeta(read, session::PoolSession(read))->a,
              static_cast<double>(picked.a));

    // New judgements: the pick goes, the fitter's answer is back.
    ASSERT_TRUE(document.ChangeJudgement(0, 1, fit::QuantileJudgement("20", "0.16")));
    EXPECT_FALSE(document.ExpertAt(0).picked);
    const fit::FitResult refit = session::FitExpert(document.ExpertAt(0));
    EXPECT_EQ(refit.a, fit::FitJudgements(session::ExpertSet(document.ExpertAt(0))).a);
}
