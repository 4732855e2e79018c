#pragma once
// The console streams the numerical routines report trouble on, in the manner
// of a console program: write a line, then wait for a line of input. Every
// write and read is checked at once and a failure raises InOutError.
//
// The routines reach the console only through Console(), so a tool can route
// the lines elsewhere with SetConsole().

#include <string_view>

namespace platform {

class ConsoleStreams {
  public:
    virtual ~ConsoleStreams() = default;
    // Writes text and a line break.
    virtual void WriteLine(std::string_view text) = 0;
    // Reads and discards one line; the end of the input is not an error.
    virtual void ReadLine() = 0;
};

// Standard output and standard input of the process, unbuffered.
// Standard output not open (now or at start): "I/O error 103"; standard input
// not open: "I/O error 9". Any other failure: the operating system's error
// code. A reader that has gone away gives EPIPE, never SIGPIPE.
class StandardConsole : public ConsoleStreams {
  public:
    void WriteLine(std::string_view text) override;
    void ReadLine() override;
};

// The runtime's code for a standard stream that is not open.
constexpr int kFileNotOpen = 103;

// The console the routines write to; the standard one unless replaced.
ConsoleStreams& Console();

// Replaces the console (nullptr restores the standard one); returns the
// previous replacement, or nullptr when the standard one was in use.
ConsoleStreams* SetConsole(ConsoleStreams* console);

// Writes all of data to fd with SIGPIPE held off for the duration of the
// call; returns 0 or the errno of the failed write (EBADF for a standard
// stream that was not open at start).
int WriteAllNoSigpipe(int fd, const char* data, std::size_t size);

}  // namespace platform
