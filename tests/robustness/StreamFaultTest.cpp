// The calculator's console diagnostic under faulty standard streams, each in
// a child process: a solve whose upper x lies outside [0, 1] meets the
// diagnostic on its first evaluation and must end with the runtime's error
// for the stream's state, never with a signal.

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "ChildProcess.h"
#include "numerics/BetaUnit.h"
#include "platform/Errors.h"
#include "platform/Form.h"
#include "platform/NumberText.h"
#include "solver/ParamUnit.h"

namespace {

using testsupport::InputMode;
using testsupport::OutputMode;

struct StreamFault {
    const char* name;
    OutputMode out;
    InputMode in;
    const char* input;
    std::string expectedError;   // the message the error box would show
    std::string expectedOutput;  // checked when the output is captured
};

struct FaultCase {
    StreamFault fault;
    const char* upperX;
};

const std::string kDiagnostic = "pause in routine BETAI\n";

const StreamFault kFaults[] = {
    // The windowed program's usual case: no console at all.
    {"OutputClosed", OutputMode::Closed, InputMode::EndOfInput, "", "I/O error 103", ""},
    // The write fails with EPIPE and the process lives on.
    {"OutputReaderGone", OutputMode::ReaderGone, InputMode::EndOfInput, "",
     "I/O error " + std::to_string(EPIPE), ""},
    // The line goes out; the wait for input fails with the system's code.
    {"InputClosed", OutputMode::Captured, InputMode::Closed, "",
     "I/O error " + std::to_string(EBADF), kDiagnostic},
    // The end of the input ends the wait; the evaluation goes on to the
    // logarithm of a negative number.
    {"InputAtEnd", OutputMode::Captured, InputMode::EndOfInput, "",
     "Invalid floating point operation", kDiagnostic},
    {"InputOneLine", OutputMode::Captured, InputMode::Text, "\n",
     "Invalid floating point operation", kDiagnostic},
};

std::vector<FaultCase> AllCases() {
    std::vector<FaultCase> cases;
    for (const StreamFault& fault : kFaults) {
        for (const char* upperX : {"1.5", "-0.2"}) cases.push_back({fault, upperX});
    }
    return cases;
}

// The calculator's road: the texts read, the inputs stored, Solve called.
std::string SolveInChild(const char* upperX) {
    std::signal(SIGPIPE, SIG_DFL);  // as a freshly started program has it
    platform::CreateForm(BetaForm);
    platform::CreateForm(ParamForm);
    platform::SetDecimalSeparator('.');
    try {
        ParamForm->LowerX = platform::TextToExtended("0.15");
        ParamForm->UpperX = platform::TextToExtended(upperX);
        ParamForm->LowerQ = 5;
        ParamForm->UpperQ = 15;
        ParamForm->Solve();
    } catch (const platform::RuntimeError& error) {
        return error.what();
    }
    return "solved";
}

class CalculatorStreamFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(CalculatorStreamFaults, EndWithTheRuntimesError) {
    const FaultCase& c = GetParam();
    const testsupport::ChildOutcome outcome = testsupport::RunInChild(
        c.fault.out, c.fault.in, [&] { return SolveInChild(c.upperX); }, c.fault.input);
    ASSERT_TRUE(outcome.exited) << "killed by signal " << outcome.signal;
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.report, c.fault.expectedError);
    if (c.fault.out == OutputMode::Captured) {
        EXPECT_EQ(outcome.output, c.fault.expectedOutput);
    }
}

INSTANTIATE_TEST_SUITE_P(UpperXOutsideZeroOne, CalculatorStreamFaults,
                         ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                             const std::string x = info.param.upperX[0] == '-' ? "Below" : "Above";
                             return std::string(info.param.fault.name) + x;
                         });

}  // namespace
