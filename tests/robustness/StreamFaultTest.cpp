// The calculator's console diagnostic under faulty standard streams, each in
// a child process: a solve whose upper x lies outside [0, 1] meets the
// diagnostic on its first evaluation and must end with the runtime's error
// for the stream's state, never with a signal.

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "ChildProcess.h"
#include "numerics/BetaUnit.h"
#include "platform/Errors.h"
#include "platform/Form.h"
#include "platform/NumberText.h"
#include "platform/StandardStreams.h"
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
std::string SolveInChild(const char* upperX);

// Streams closed when the program starts: main takes them with /dev/null
// first thing, then files are opened (as the toolkit does) and the solve
// meets the diagnostic. The console must answer as for the closed stream and
// the files must neither get a standard descriptor nor receive the line.
struct ClosedAtStart {
    const char* name;
    OutputMode out;
    InputMode in;
    bool errorClosed;
    std::string expectedError;
    std::string expectedOutput;  // checked when the output is captured
};

const ClosedAtStart kClosedAtStart[] = {
    {"Output", OutputMode::Closed, InputMode::EndOfInput, false, "I/O error 103", ""},
    {"Input", OutputMode::Captured, InputMode::Closed, false, "I/O error " + std::to_string(EBADF),
     kDiagnostic},
    {"InputAndOutput", OutputMode::Closed, InputMode::Closed, false, "I/O error 103", ""},
    {"Error", OutputMode::Captured, InputMode::EndOfInput, true, "Invalid floating point operation",
     kDiagnostic},
    {"All", OutputMode::Closed, InputMode::Closed, true, "I/O error 103", ""},
};

void PrintTo(const ClosedAtStart& c, std::ostream* os) {
    *os << c.name;
}

// Opens three files after the streams were taken; reports the solve's
// outcome, then each file's descriptor and size after the solve.
std::string SolveWithFilesOpenedLater(bool errorClosed) {
    if (errorClosed) close(STDERR_FILENO);
    platform::TakeClosedStandardStreams();
    std::vector<int> fds;
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i) {
        char path[] = "/tmp/vantrel-later-XXXXXX";
        fds.push_back(mkstemp(path));
        paths.emplace_back(path);
    }
    std::string report = SolveInChild("1.5");
    for (std::size_t i = 0; i < fds.size(); ++i) {
        struct stat info {};
        fstat(fds[i], &info);
        report += " | fd " + std::string(fds[i] > STDERR_FILENO ? "above 2" : "standard") + ", " +
                  std::to_string(info.st_size) + " bytes";
        close(fds[i]);
        std::remove(paths[i].c_str());
    }
    return report;
}

class StreamsClosedAtStart : public ::testing::TestWithParam<ClosedAtStart> {};

TEST_P(StreamsClosedAtStart, AnswerAsClosedAndWriteIntoNoLaterFile) {
    const ClosedAtStart& c = GetParam();
    const testsupport::ChildOutcome outcome = testsupport::RunInChild(
        c.out, c.in, [&] { return SolveWithFilesOpenedLater(c.errorClosed); });
    ASSERT_TRUE(outcome.exited) << "killed by signal " << outcome.signal;
    EXPECT_EQ(outcome.exitCode, 0);
    const std::string laterFile = " | fd above 2, 0 bytes";
    EXPECT_EQ(outcome.report, c.expectedError + laterFile + laterFile + laterFile);
    if (c.out == OutputMode::Captured) {
        EXPECT_EQ(outcome.output, c.expectedOutput);
    }
}

INSTANTIATE_TEST_SUITE_P(UpperXAboveOne, StreamsClosedAtStart, ::testing::ValuesIn(kClosedAtStart),
                         [](const ::testing::TestParamInfo<ClosedAtStart>& info) {
                             return std::string(info.param.name);
                         });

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
