#pragma once
// Runs a piece of test code in a forked child with its standard streams set
// up as a test needs (closed, a pipe, a pipe whose reader has gone, ...), and
// brings back what it wrote to standard output, its report and how it ended.

#include <functional>
#include <string>

namespace testsupport {

enum class OutputMode {
    Captured,    // a pipe the parent reads
    Closed,      // descriptor 1 not open
    ReaderGone,  // a pipe whose read end is closed everywhere
};

enum class InputMode {
    EndOfInput,  // an empty pipe, closed: the first read finds the end
    Closed,      // descriptor 0 not open
    Text,        // a pipe holding the given text, then closed
};

struct ChildOutcome {
    bool exited = false;  // ended by _exit rather than by a signal
    int exitCode = -1;
    int signal = 0;
    std::string output;  // what the child wrote to standard output
    std::string report;  // what the body returned
};

// body runs in the child; its return value becomes the report. An exception
// escaping it is reported as "exception: <what>".
ChildOutcome RunInChild(OutputMode out, InputMode in, const std::function<std::string()>& body,
                        const std::string& inputText = "");

}  // namespace testsupport
