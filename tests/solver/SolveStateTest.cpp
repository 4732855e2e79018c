// What a solve leaves behind: after a failure, after a skipped or cut-off
// Brack3 bisection, and whether the next solve depends on any of it.

#include <cstdio>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include "SolverFixture.h"
#include "platform/Errors.h"

namespace {

// What the solver and the evaluator hold; error names the failure, if any.
struct Snapshot {
    std::string error;
    int brack1Count, brack2Count, brack3Count;
    int brack1Peak, brack2Peak, brack3Peak;
    std::string high1, high2, high3;
    long double mean, total;
    long double x, a, b;  // the evaluator's arguments

    static Snapshot Now(const std::string& error) {
        const TParamForm& f = *ParamForm;
        return {error,
                f.Brack1Count,
                f.Brack2Count,
                f.Brack3Count,
                f.Brack1Peak,
                f.Brack2Peak,
                f.Brack3Peak,
                f.Panel6->Caption(),
                f.Panel8->Caption(),
                f.Panel10->Caption(),
                f.AlphaOut,
                f.BetaOut,
                BetaForm->X,
                BetaForm->A,
                BetaForm->B};
    }

    bool operator==(const Snapshot&) const = default;

    std::string Text() const {
        char text[512];
        std::snprintf(text, sizeof text,
                      "error [%s] counts %d/%d/%d peaks %d/%d/%d cells %s/%s/%s out %La %La "
                      "evaluator %La %La %La",
                      error.c_str(), brack1Count, brack2Count, brack3Count, brack1Peak, brack2Peak,
                      brack3Peak, high1.c_str(), high2.c_str(), high3.c_str(), mean, total, x, a,
                      b);
        return text;
    }
};

void PrintTo(const Snapshot& s, std::ostream* os) {
    *os << s.Text();
}

using SolveStateTest = SolverTest;

TEST_F(SolveStateTest, SkippedBisectionShowsZeroAfterOneThatRan) {
    Solve(kFirstExample);
    ASSERT_EQ(ParamForm->Panel10->Caption(), "12");
    ASSERT_EQ(ParamForm->TotalSearch, TotalSearchEnd::ToleranceMet);

    Solve(worked::Named("NeverMetSkipsBisection").in);
    EXPECT_EQ(ParamForm->TotalSearch, TotalSearchEnd::Skipped);
    EXPECT_EQ(ParamForm->Brack3Count, 0);
    EXPECT_EQ(ParamForm->Brack3Peak, 0);
    EXPECT_EQ(ParamForm->Panel10->Caption(), "0");
}

// With every search cut to 6 iterations the lower quantile is a multiple of
// 2^-7, never within 0.0001 of 0.15, so the bisection runs to its limit.
TEST_F(SolveStateTest, BisectionStoppedByItsLimitShowsZero) {
    Solve(kFirstExample);
    ASSERT_EQ(ParamForm->Brack3Peak, 12);

    ParamForm->MaxIterations = 5;
    Solve(kFirstExample);
    EXPECT_EQ(ParamForm->Brack3Count, 6);
    EXPECT_FALSE(ParamForm->Proceed);
    EXPECT_EQ(ParamForm->TotalSearch, TotalSearchEnd::IterationLimit);
    EXPECT_EQ(ParamForm->Brack3Peak, 0);
    EXPECT_EQ(ParamForm->Panel10->Caption(), "0");
}

// A failing solve never reaches its results: they still hold the solve
// before. The next solve leaves exactly what the first one left.
class AfterFailedSolve : public SolverTest,
                         public ::testing::WithParamInterface<worked::Example> {};

TEST_P(AfterFailedSolve, KeepsEarlierResultsAndDoesNotAffectTheNextSolve) {
    Solve(kFirstExample);
    const Snapshot first = Snapshot::Now("");

    Enter(GetParam().in);
    EXPECT_THROW(ParamForm->Solve(), platform::RuntimeError);
    EXPECT_EQ(ParamForm->AlphaOut, first.mean);
    EXPECT_EQ(ParamForm->BetaOut, first.total);

    Solve(kFirstExample);
    EXPECT_EQ(Snapshot::Now(""), first);
}

INSTANTIATE_TEST_SUITE_P(Failures, AfterFailedSolve, ::testing::ValuesIn(worked::Failing()),
                         RowName());

// An upper x outside [0, 1] fails on the very first evaluation, in the
// evaluator's console diagnostic: with standard output not open that is
// "I/O error 103". Run in a child whose standard output is closed (and whose
// input is empty, so the diagnostic can never wait); the child reports the
// error and the state it left on standard error.
struct OutsideX {
    const char* name;
    long double x;
};

void PrintTo(const OutsideX& o, std::ostream* os) {
    *os << o.x;
}

class UpperXOutside : public SolverTest, public ::testing::WithParamInterface<OutsideX> {};

TEST_P(UpperXOutside, FailsOnFirstEvaluationWithIOError) {
    Solve(kFirstExample);
    const long double upperX = GetParam().x;

    // The failing solve resets the peaks and the Brack3 count, then FindMean
    // resets its count and stores x, n / 2, n / 2 with n = 1; nothing after
    // that runs, so everything else is as the solve above left it.
    Snapshot expected = Snapshot::Now("I/O error 103");
    expected.brack1Peak = expected.brack2Peak = expected.brack3Peak = 0;
    expected.brack3Count = 0;
    expected.brack2Count = 0;
    expected.x = upperX;
    expected.a = 0.5L;
    expected.b = 0.5L;

    ::testing::FLAGS_gtest_death_test_style = "fast";
    EXPECT_EXIT(
        {
            const int empty = open("/dev/null", O_RDONLY);
            dup2(empty, STDIN_FILENO);
            close(empty);
            close(STDOUT_FILENO);
            std::string report;
            fit::Statements s = kFirstExample;
            s.upper.x = upperX;
            Enter(s);
            try {
                ParamForm->Solve();
                report = "no error";
            } catch (const platform::InOutError& e) {
                report = e.Code() == 103 ? Snapshot::Now(e.what()).Text() : "wrong code";
            } catch (const std::exception& e) {
                report = std::string("other error: ") + e.what();
            }
            std::fprintf(stderr, "%s\n", report.c_str());
            _exit(0);
        },
        ::testing::ExitedWithCode(0), ::testing::HasSubstr(expected.Text()));
}

const OutsideX kOutside[] = {
    {"OneAndAHalf", 1.5L}, {"MinusTwoTenths", -0.2L}, {"JustAboveOne", 1.0000001L}};

INSTANTIATE_TEST_SUITE_P(Values, UpperXOutside, ::testing::ValuesIn(kOutside), RowName());

}  // namespace
