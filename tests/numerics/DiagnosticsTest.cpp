// The console diagnostics of the evaluator, each run in a child process whose
// standard streams are set up the way a user can meet them.

#include <cerrno>
#include <csignal>
#include <string>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "numerics/BetaUnit.h"
#include "platform/Form.h"

namespace {

using testsupport::ChildOutcome;
using testsupport::InputMode;
using testsupport::OutputMode;
using testsupport::RunInChild;

// Evaluates in the child; reports the error message, or the value.
std::string EvaluateAndReport(long double x, long double a, long double b) {
    platform::CreateForm(BetaForm);
    BetaForm->X = x;
    BetaForm->A = a;
    BetaForm->B = b;
    long double result = -1;
    try {
        result = BetaForm->BETAI();
    } catch (const std::exception& e) {
        // result must still be untouched: nothing was computed after the error.
        return std::string(e.what()) + (result == -1 ? "" : " (after a result)");
    }
    return "value";
}

const char kBetaiPause[] = "pause in routine BETAI\n";
const char kBetacfPause[] = "pause in BETACF\na or b too big, or itmax too small\n";

struct StreamCase {
    std::string name;
    OutputMode out;
    InputMode in;
    long double x, a, b;
    std::string expectedOutput;
    std::string expectedReport;
};

class ConsoleDiagnostics : public ::testing::TestWithParam<StreamCase> {};

TEST_P(ConsoleDiagnostics, BehaveAsAConsoleProgram) {
    const StreamCase& c = GetParam();
    const ChildOutcome outcome =
        RunInChild(c.out, c.in, [&] { return EvaluateAndReport(c.x, c.a, c.b); });
    ASSERT_TRUE(outcome.exited) << "killed by signal " << outcome.signal;
    EXPECT_EQ(outcome.output, c.expectedOutput);
    EXPECT_EQ(outcome.report, c.expectedReport);
}

const std::string kBadHandle = "I/O error " + std::to_string(EBADF);
const std::string kBrokenPipe = "I/O error " + std::to_string(EPIPE);

// A = B = 1e12 needs far more than 10000 terms of the continued fraction.
INSTANTIATE_TEST_SUITE_P(
    Streams, ConsoleDiagnostics,
    ::testing::Values(
        // The windowed case: no console, so the first write fails with 103
        // before any logarithm of a negative number is taken.
        StreamCase{"BelowZeroWithoutOutput", OutputMode::Closed, InputMode::EndOfInput, -0.1L, 2, 3,
                   "", "I/O error 103"},
        StreamCase{"AboveOneWithoutOutput", OutputMode::Closed, InputMode::EndOfInput, 1.1L, 2, 3,
                   "", "I/O error 103"},
        // Attached streams: the line, a read that finds the end, then the
        // evaluation goes on to the logarithm of a negative number.
        StreamCase{"BelowZeroAtEndOfInput", OutputMode::Captured, InputMode::EndOfInput, -0.1L, 2,
                   3, kBetaiPause, "Invalid floating point operation"},
        StreamCase{"AboveOneAfterEnter", OutputMode::Captured, InputMode::Text, 1.1L, 2, 3,
                   kBetaiPause, "Invalid floating point operation"},
        StreamCase{"InputNotOpen", OutputMode::Captured, InputMode::Closed, -0.1L, 2, 3,
                   kBetaiPause, kBadHandle},
        StreamCase{"ReaderGone", OutputMode::ReaderGone, InputMode::EndOfInput, -0.1L, 2, 3, "",
                   kBrokenPipe},
        StreamCase{"FractionUnsettledAtEndOfInput", OutputMode::Captured, InputMode::EndOfInput,
                   0.5L, 1e12L, 1e12L, kBetacfPause, "value"},
        StreamCase{"FractionUnsettledWithoutOutput", OutputMode::Closed, InputMode::EndOfInput,
                   0.5L, 1e12L, 1e12L, "", "I/O error 103"},
        StreamCase{"FractionUnsettledInputNotOpen", OutputMode::Captured, InputMode::Closed, 0.5L,
                   1e12L, 1e12L, kBetacfPause, kBadHandle}),
    [](const auto& info) { return info.param.name; });

TEST(ConsoleDiagnostics, ReadsOneLineAndNoMore) {
    // The pause takes exactly one line; the rest stays for whoever reads next.
    const ChildOutcome outcome = RunInChild(
        OutputMode::Captured, InputMode::Text,
        [] {
            const std::string first = EvaluateAndReport(-0.1L, 2, 3);
            char rest[16] = {};
            const ssize_t n = read(0, rest, sizeof rest - 1);
            return first + "|" + std::string(rest, n > 0 ? static_cast<std::size_t>(n) : 0);
        },
        "first line\nsecond\n");
    EXPECT_EQ(outcome.report, "Invalid floating point operation|second\n");
}

}  // namespace
