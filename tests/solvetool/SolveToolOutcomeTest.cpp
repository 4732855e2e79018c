// How the tool classifies a solve, for endings the worked examples do not
// reach with the standard settings.

#include <gtest/gtest.h>

#include <string>

#include "numerics/BetaUnit.h"
#include "platform/Form.h"
#include "solver/ParamUnit.h"
#include "solvetool/SolveToolOutcome.h"

namespace {

using solvetool::CaseInputs;
using solvetool::SolveInputs;
using solvetool::Status;

class SolveInputsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::CreateForm(BetaForm);
        platform::CreateForm(ParamForm);
    }
    void TearDown() override { platform::DestroyForms(); }

    static CaseInputs Initial() { return CaseInputs{5, 0.15L, 15, 0.75L, "0.15", "0.75"}; }
};

TEST_F(SolveInputsTest, BisectionStoppedAtItsLimitIsReported) {
    // The initial inputs need 12 bisection steps; allow 3 (4 are taken).
    ParamForm->MaxIterations = 3;
    const auto row = SolveInputs(Initial());
    EXPECT_EQ(row.status, Status::IterationLimit);
    EXPECT_EQ(row.brack3, 0);
    EXPECT_NE(row.note.find("stopped after 4 iterations"), std::string::npos) << row.note;
}

TEST_F(SolveInputsTest, StandardSettingsFitTheInitialInputs) {
    const auto row = SolveInputs(Initial());
    EXPECT_EQ(row.status, Status::Fit);
    EXPECT_EQ(row.brack3, 12);
    EXPECT_EQ(row.total, 0.53955078125L);
}

TEST_F(SolveInputsTest, LowCeilingSkipsTheBisection) {
    // The lower statement is met at total 1 already; a doubled total of 2 at
    // or above the ceiling skips the bisection.
    ParamForm->MaxTotal = 2;
    const auto row = SolveInputs(Initial());
    EXPECT_EQ(row.status, Status::NoBracket);
    EXPECT_EQ(row.total, 2.0L);
    EXPECT_NE(row.note.find("met at total 1,"), std::string::npos) << row.note;
}

}  // namespace
