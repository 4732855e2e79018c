// The Brack1 and Brack2 bisections on their own: the first probe, the
// iteration limit, the degenerate x values 0 and 1, and the "High" cells.

#include <algorithm>
#include <cmath>
#include <string>

#include "SolverFixture.h"
#include "platform/Errors.h"

namespace {

long double Pow2(int e) {
    return std::ldexp(1.0L, e);
}

using InnerSearchTest = SolverTest;

// I_0.5(1, 1) = 1/2: the first probe at the midpoint 0.5 already meets the
// target, so neither search iterates and both return 0.5.
TEST_F(InnerSearchTest, FirstProbeWithinToleranceReturnsMidpointWithoutIterating) {
    EXPECT_EQ(ParamForm->FindQuantile(0.5L, 2, 0.5L), 0.5L);
    EXPECT_EQ(ParamForm->Brack1Count, 0);
    EXPECT_EQ(ParamForm->Panel6->Caption(), "0");

    EXPECT_EQ(ParamForm->FindMean(0.5L, 2, 50), 0.5L);
    EXPECT_EQ(ParamForm->Brack2Count, 0);
    EXPECT_EQ(ParamForm->Panel8->Caption(), "0");
}

// Searches whose target cannot be met move only their upper end, so after
// k + 1 iterations the midpoint is 2^-(k + 2):
// - FindMean at x = 0: every probability is 0, below any q of 1 or more;
// - FindQuantile for Beta(0.003, 0.997) at p = 0.01: the quantile lies far
//   below 2^-1002 (I at 2^-1002 is about 0.124), so every probe exceeds p.
class IterationLimit : public SolverTest, public ::testing::WithParamInterface<int> {};

TEST_P(IterationLimit, AdmitsOneIterationMoreThanTheLimit) {
    const int limit = GetParam();
    ParamForm->MaxIterations = limit;

    EXPECT_EQ(ParamForm->FindMean(0, 1, 15), Pow2(-(limit + 2)));
    EXPECT_EQ(ParamForm->Brack2Count, limit + 1);
    EXPECT_EQ(ParamForm->Panel8->Caption(), std::to_string(limit + 1));

    EXPECT_EQ(ParamForm->FindQuantile(0.003L, 1, 0.01L), Pow2(-(limit + 2)));
    EXPECT_EQ(ParamForm->Brack1Count, limit + 1);
    EXPECT_EQ(ParamForm->Panel6->Caption(), std::to_string(limit + 1));
}

INSTANTIATE_TEST_SUITE_P(Limits, IterationLimit, ::testing::Values(0, 1, 5, 1000));

struct MeanSearchCase {
    const char* name;
    long double n;
    long double q;
};

void PrintTo(const MeanSearchCase& c, std::ostream* os) {
    *os << "n " << c.n << ", q " << c.q;
}

const MeanSearchCase kMeanSearchCases[] = {
    {"Total1Q15", 1, 15},
    {"Total3_5Q1", 3.5L, 1},
    {"Total65536Q99", 65536, 99},
    {"TotalEighthQ50", 0.125L, 50},
};

class MeanSearchAtX : public SolverTest, public ::testing::WithParamInterface<MeanSearchCase> {};

TEST_P(MeanSearchAtX, ZeroFallsToSmallestMidpointAfter1001Iterations) {
    const MeanSearchCase& c = GetParam();
    const long double n = c.n;
    const long double q = c.q;
    EXPECT_EQ(ParamForm->FindMean(0, n, q), Pow2(-1002));
    EXPECT_EQ(ParamForm->Brack2Count, 1001);
    EXPECT_EQ(ParamForm->Brack2Peak, 1001);
}

// At x = 1 every probability is 1, the lower end rises, and on the 64th
// iteration lo + hi = 2 - 2^-64 rounds to 2: the midpoint 1 gives B = 0 and
// the evaluator divides 0 by 0.
TEST_P(MeanSearchAtX, OneReachesZeroSecondShapeOnThe64thIteration) {
    const MeanSearchCase& c = GetParam();
    const long double n = c.n;
    const long double q = c.q;
    EXPECT_THROW(ParamForm->FindMean(1, n, q), platform::InvalidOpError);
    EXPECT_EQ(ParamForm->Brack2Count, 64);
    EXPECT_EQ(BetaForm->X, 1);
    EXPECT_EQ(BetaForm->A, n);
    EXPECT_EQ(BetaForm->B, 0);
    // The failed search never reached its peak update.
    EXPECT_EQ(ParamForm->Brack2Peak, 0);
    EXPECT_EQ(ParamForm->Panel8->Caption(), "Panel5");
}

INSTANTIATE_TEST_SUITE_P(TotalsAndPercentages, MeanSearchAtX, ::testing::ValuesIn(kMeanSearchCases),
                         RowName());

// Within a solve the peaks only grow: every write of a "High" cell shows the
// larger of the peak so far and the count of the search just finished.
class PeakCells : public SolverTest, public ::testing::WithParamInterface<NamedStatements> {};

void ExpectRunningMaximum(const CaptionLog& log) {
    int peak = 0;
    for (const CaptionLog::Write& w : log.writes) {
        peak = std::max(peak, w.count);
        EXPECT_EQ(w.peak, peak);
        EXPECT_EQ(w.caption, std::to_string(peak));
    }
}

TEST_P(PeakCells, ShowRunningMaximumOfTheCounts) {
    // A solve before, with larger peaks, must not leak into this one.
    Solve(worked::Named("QuantileBelowSmallestMidpoint").in);
    CaptionLog brack1High(*ParamForm->Panel6, ParamForm->Brack1Count, ParamForm->Brack1Peak);
    CaptionLog brack2High(*ParamForm->Panel8, ParamForm->Brack2Count, ParamForm->Brack2Peak);
    Solve(GetParam().in);
    ExpectRunningMaximum(brack1High);
    ExpectRunningMaximum(brack2High);

    // The case where a search with fewer iterations rewrites the same peak
    // must actually have occurred.
    const auto belowPeak = [](const CaptionLog& log) {
        return std::any_of(log.writes.begin(), log.writes.end(),
                           [](const CaptionLog::Write& w) { return w.count < w.peak; });
    };
    EXPECT_TRUE(belowPeak(brack1High));
    EXPECT_TRUE(belowPeak(brack2High));
}

const NamedStatements kPeakSolves[] = {
    {"FirstExample", kFirstExample},
    {"BisectFrom32", worked::Named("BisectFrom32").in},
    {"Brack2AtLimit", worked::Named("TargetInBranchGap").in},
    {"SkippedBisection", worked::Named("ReverseOrderSkipsBisection").in},
};

INSTANTIATE_TEST_SUITE_P(Solves, PeakCells, ::testing::ValuesIn(kPeakSolves), RowName());

}  // namespace
