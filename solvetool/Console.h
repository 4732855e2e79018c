#pragma once
// The special functions' console diagnostic, as the command-line solver
// gives it: lines go to standard error and nothing waits for input, since
// standard input carries the cases.

#include "platform/Console.h"

namespace solvetool {

class DiagnosticConsole : public platform::ConsoleStreams {
  public:
    explicit DiagnosticConsole(int fd);

    // A write that fails is dropped: losing a diagnostic line must not turn
    // a result into an error.
    void WriteLine(std::string_view text) override;
    // Returns at once, as if an empty line had been read.
    void ReadLine() override {}

    // Lines written since the last call.
    int TakeLineCount();

  private:
    int fd_;
    int lines_ = 0;
};

}  // namespace solvetool
