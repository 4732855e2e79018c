// How a solve is described, for endings the worked examples do not reach
// with the standard settings.

#include <gtest/gtest.h>

#include <string>

#include "SolverForms.h"
#include "WorkedExamples.h"
#include "fit/FitResult.h"
#include "numerics/BetaUnit.h"
#include "platform/Form.h"
#include "solver/ParamUnit.h"

namespace {

using fit::Outcome;

class SolveStatementsTest : public SolverForms, public ::testing::Test {
  protected:
    static fit::Statements Initial() { return worked::First().in; }
};

TEST_F(SolveStatementsTest, BisectionStoppedAtItsLimitIsReported) {
    // The initial inputs need 12 bisection steps; allow 3 (4 are taken).
    ParamForm->MaxIterations = 3;
    const auto r = fit::SolveStatements(Initial());
    EXPECT_EQ(r.outcome, Outcome::IterationLimit);
    EXPECT_EQ(r.brack3, 0);
    EXPECT_NE(r.note.find("stopped after 4 iterations"), std::string::npos) << r.note;
}

TEST_F(SolveStatementsTest, StandardSettingsFitTheInitialInputs) {
    const auto r = fit::SolveStatements(Initial());
    EXPECT_EQ(r.outcome, Outcome::Fit);
    EXPECT_EQ(r.brack3, 12);
    EXPECT_EQ(r.n, 0.53955078125L);
}

TEST_F(SolveStatementsTest, LowCeilingSkipsTheBisection) {
    // The lower statement is met at total 1 already; a doubled total of 2 at
    // or above the ceiling skips the bisection.
    ParamForm->MaxTotal = 2;
    const auto r = fit::SolveStatements(Initial());
    EXPECT_EQ(r.outcome, Outcome::NoBracket);
    EXPECT_EQ(r.n, 2.0L);
    EXPECT_NE(r.note.find("met at total 1,"), std::string::npos) << r.note;
}

}  // namespace
