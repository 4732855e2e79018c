#include "solvetool/Console.h"

#include <string>

namespace solvetool {

DiagnosticConsole::DiagnosticConsole(int fd) : fd_(fd) {}

void DiagnosticConsole::WriteLine(std::string_view text) {
    std::string line(text);
    line += '\n';
    platform::WriteAllNoSigpipe(fd_, line.data(), line.size());
    ++lines_;
}

int DiagnosticConsole::TakeLineCount() {
    const int lines = lines_;
    lines_ = 0;
    return lines;
}

}  // namespace solvetool
