// vantrel-solve as a process under faulty standard streams. Its help promises
// exit status 3 when the input cannot be read or the output cannot be
// written; a reader that has gone away is an ordinary end, not a death by
// SIGPIPE and not an error message.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>

#include "ChildProcess.h"

namespace {

using testsupport::InputMode;
using testsupport::OutputMode;

constexpr int kAllSolved = 0;
constexpr int kStreamFailure = 3;

const std::vector<std::string> kBatch = {};
const std::vector<std::string> kOneCase = {"5", "0.15", "15", "0.75"};
const char* const kFirstExampleLine = "5 0.15 15 0.75\n";

struct ToolFault {
    const char* name;
    OutputMode out;
    InputMode in;
    std::vector<std::string> args;
    int exitCode;
    int outputLines;         // header and rows, checked when the output is captured
    const char* errorStart;  // what standard error starts with; "" for nothing
    bool errorClosed;        // standard error not open instead of a file
};

const ToolFault kFaults[] = {
    {"BatchOutputClosed", OutputMode::Closed, InputMode::Text, kBatch, kStreamFailure, 0,
     "vantrel-solve: cannot write the results: ", false},
    {"BatchOutputReaderGone", OutputMode::ReaderGone, InputMode::Text, kBatch, kStreamFailure, 0,
     "", false},
    {"BatchInputClosed", OutputMode::Captured, InputMode::Closed, kBatch, kStreamFailure, 1,
     "vantrel-solve: cannot read the cases: ", false},
    {"BatchInputAtEnd", OutputMode::Captured, InputMode::EndOfInput, kBatch, kAllSolved, 1, "",
     false},
    {"CaseOutputClosed", OutputMode::Closed, InputMode::EndOfInput, kOneCase, kStreamFailure, 0,
     "vantrel-solve: cannot write the results: ", false},
    {"CaseOutputReaderGone", OutputMode::ReaderGone, InputMode::EndOfInput, kOneCase,
     kStreamFailure, 0, "", false},
    // A case on the command line never reads standard input.
    {"CaseInputClosed", OutputMode::Captured, InputMode::Closed, kOneCase, kAllSolved, 2, "",
     false},
    // Streams closed at start: the tool still answers as for closed ones and
    // a stream it takes with /dev/null is never written.
    {"BatchInputAndOutputClosed", OutputMode::Closed, InputMode::Closed, kBatch, kStreamFailure, 0,
     "vantrel-solve: cannot write the results: ", false},
    {"BatchAllClosed", OutputMode::Closed, InputMode::Closed, kBatch, kStreamFailure, 0, "", true},
    {"CaseErrorClosed", OutputMode::Captured, InputMode::EndOfInput, kOneCase, kAllSolved, 2, "",
     true},
    {"BatchInputAndErrorClosed", OutputMode::Captured, InputMode::Closed, kBatch, kStreamFailure, 1,
     "", true},
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int CountLines(const std::string& text) {
    int lines = 0;
    for (const char c : text) lines += c == '\n' ? 1 : 0;
    return lines;
}

class ToolStreamFaults : public ::testing::TestWithParam<ToolFault> {};

TEST_P(ToolStreamFaults, EndAsTheHelpSays) {
    const ToolFault& fault = GetParam();
    char errorPath[] = "/tmp/vantrel-solve-stderr-XXXXXX";
    const int errorFd = mkstemp(errorPath);
    ASSERT_GE(errorFd, 0);

    // The child becomes the tool, with the streams RunInChild set up and its
    // standard error going to a file.
    const testsupport::ChildOutcome outcome = testsupport::RunInChild(
        fault.out, fault.in,
        [&]() -> std::string {
            if (fault.errorClosed) {
                close(STDERR_FILENO);
            } else {
                dup2(errorFd, STDERR_FILENO);
            }
            std::vector<char*> argv{const_cast<char*>(VANTREL_SOLVE_PATH)};
            for (const std::string& arg : fault.args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(VANTREL_SOLVE_PATH, argv.data());
            return "exec failed";
        },
        kFirstExampleLine);
    close(errorFd);
    const std::string errors = ReadFile(errorPath);
    std::remove(errorPath);

    ASSERT_TRUE(outcome.exited) << "killed by signal " << outcome.signal;
    EXPECT_EQ(outcome.report, "");  // the exec happened
    EXPECT_EQ(outcome.exitCode, fault.exitCode) << errors;
    if (fault.out == OutputMode::Captured) {
        EXPECT_EQ(CountLines(outcome.output), fault.outputLines) << outcome.output;
    }
    if (*fault.errorStart == '\0') {
        EXPECT_EQ(errors, "");
    } else {
        EXPECT_EQ(errors.rfind(fault.errorStart, 0), 0u) << errors;
        EXPECT_EQ(CountLines(errors), 1) << errors;
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, ToolStreamFaults, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<ToolFault>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
