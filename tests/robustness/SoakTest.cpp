// A short soak in the normal test run: random solves from texts, every
// failure one of the runtime's messages, every solve within its limits.

#include <gtest/gtest.h>

#include "Soak.h"

namespace {

TEST(Soak, RandomSolvesFailOnlyWithTheRuntimesMessages) {
    constexpr int kSolves = 2000;
    const soak::Report report = soak::Run(kSolves, 7);
    SCOPED_TRACE(soak::Summary(report));
    EXPECT_EQ(report.solves, kSolves);
    EXPECT_TRUE(report.faults.empty());
    EXPECT_LE(report.mostEvaluations, soak::kMostEvaluationsPerSolve);
    // The mix reaches the solver and each kind of ending.
    EXPECT_GT(report.succeeded, kSolves / 4);
    EXPECT_GT(report.failuresByMessage.count("'%s' is not a valid floating point value"), 0u);
    EXPECT_GT(report.failuresByMessage.count("Invalid floating point operation"), 0u);
    EXPECT_GT(report.consoleLines.count("pause in routine BETAI"), 0u);
}

}  // namespace
