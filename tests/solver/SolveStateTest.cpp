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

struct Results {
    long double mean, total;
    int brack1Peak, brack2Peak, brack3Peak;
    std::string high1, high2, high3;

    static Results Now() {
        const TParamForm& f = *ParamForm;
        return {f.AlphaOut,   f.BetaOut,           f.Brack1Peak,        f.Brack2Peak,
                f.Brack3Peak, f.Panel6->Caption(), f.Panel8->Caption(), f.Panel10->Caption()};
    }
    bool operator==(const Results&) const = default;
};

void PrintTo(const Results& r, std::ostream* os) {
    *os << r.mean << " " << r.total << " " << r.brack1Peak << "/" << r.brack2Peak << "/"
        << r.brack3Peak << " cells " << r.high1 << "/" << r.high2 << "/" << r.high3;
}

using SolveStateTest = SolverTest;

TEST_F(SolveStateTest, SkippedBisectionShowsZeroAfterOneThatRan) {
    Solve(kFirstExample);
    ASSERT_EQ(ParamForm->Panel10->Caption(), "12");

    Solve({5, 0.5L, 95, 0.5001L});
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
    EXPECT_EQ(ParamForm->Brack3Peak, 0);
    EXPECT_EQ(ParamForm->Panel10->Caption(), "0");
}

// A failing solve never reaches its results: they still hold the solve
// before. The next solve gives exactly what it gives on fresh forms.
class AfterFailedSolve : public SolverTest,
                         public ::testing::WithParamInterface<NamedStatements> {};

TEST_P(AfterFailedSolve, KeepsEarlierResultsAndDoesNotAffectTheNextSolve) {
    Solve(kFirstExample);
    const Results first = Results::Now();

    Enter(GetParam().in);
    EXPECT_THROW(ParamForm->Solve(), platform::RuntimeError);
    EXPECT_EQ(ParamForm->AlphaOut, first.mean);
    EXPECT_EQ(ParamForm->BetaOut, first.total);

    Solve(kFirstExample);
    EXPECT_EQ(Results::Now(), first);
}

const NamedStatements kFailingSolves[] = {
    {"UpperXZero", {5, 0.15L, 15, 0}},
    {"UpperXOne", {5, 0.15L, 15, 1}},
    {"LowerXNegative", {5, -0.1L, 15, 0.75L}},
};

INSTANTIATE_TEST_SUITE_P(Failures, AfterFailedSolve, ::testing::ValuesIn(kFailingSolves),
                         RowName());

// An upper x outside [0, 1] fails on the very first evaluation, in the
// evaluator's console diagnostic: with standard output not open that is
// "I/O error 103". Run in a child whose standard output is closed (and whose
// input is empty, so the diagnostic can never wait); the child reports the
// error and the state it left on standard error.
std::string Describe(const std::string& error) {
    const TParamForm& f = *ParamForm;
    char text[512];
    std::snprintf(text, sizeof text,
                  "error [%s] counts %d/%d/%d peaks %d/%d/%d cells %s/%s/%s out %La %La "
                  "evaluator %La %La %La",
                  error.c_str(), f.Brack1Count, f.Brack2Count, f.Brack3Count, f.Brack1Peak,
                  f.Brack2Peak, f.Brack3Peak, f.Panel6->Caption().c_str(),
                  f.Panel8->Caption().c_str(), f.Panel10->Caption().c_str(), f.AlphaOut, f.BetaOut,
                  BetaForm->X, BetaForm->A, BetaForm->B);
    return text;
}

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

    // Before: everything the failing solve keeps from the solve above. It
    // resets the peaks and the Brack3 count, then FindMean resets its count
    // and stores x, n / 2, n / 2 with n = 1; nothing after that runs.
    ParamForm->Brack1Peak = ParamForm->Brack2Peak = ParamForm->Brack3Peak = 0;
    ParamForm->Brack3Count = 0;
    ParamForm->Brack2Count = 0;
    BetaForm->X = upperX;
    BetaForm->A = 0.5L;
    BetaForm->B = 0.5L;
    const std::string expected = Describe("I/O error 103");
    Solve(kFirstExample);  // restore the state the child starts from

    ::testing::FLAGS_gtest_death_test_style = "fast";
    EXPECT_EXIT(
        {
            const int empty = open("/dev/null", O_RDONLY);
            dup2(empty, STDIN_FILENO);
            close(empty);
            close(STDOUT_FILENO);
            std::string report;
            Enter({5, 0.15L, 15, upperX});
            try {
                ParamForm->Solve();
                report = "no error";
            } catch (const platform::InOutError& e) {
                report = e.Code() == 103 ? Describe(e.what()) : "wrong code";
            } catch (const std::exception& e) {
                report = std::string("other error: ") + e.what();
            }
            std::fprintf(stderr, "%s\n", report.c_str());
            _exit(0);
        },
        ::testing::ExitedWithCode(0), ::testing::HasSubstr(expected));
}

const OutsideX kOutside[] = {
    {"OneAndAHalf", 1.5L}, {"MinusTwoTenths", -0.2L}, {"JustAboveOne", 1.0000001L}};

INSTANTIATE_TEST_SUITE_P(Values, UpperXOutside, ::testing::ValuesIn(kOutside), RowName());

}  // namespace
