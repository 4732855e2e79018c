#include "platform/Console.h"

#include <cerrno>
#include <csignal>
#include <ctime>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include "platform/Errors.h"
#include "platform/StandardStreams.h"

namespace platform {
namespace {

StandardConsole gStandard;
ConsoleStreams* gReplacement = nullptr;

// A standard stream that was closed at start holds /dev/null only to keep
// its number from being reused; it counts as not open.
bool DescriptorOpen(int fd) {
    if (ClosedAtStart(fd)) return false;
    return fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

}  // namespace

int WriteAllNoSigpipe(int fd, const char* data, std::size_t size) {
    // What the closed descriptor would have answered.
    if (ClosedAtStart(fd)) return EBADF;
    // Block SIGPIPE around the write; if the write itself raised it, take the
    // pending signal off the thread before unblocking so it is never delivered.
    sigset_t pipeSet;
    sigset_t oldSet;
    sigemptyset(&pipeSet);
    sigaddset(&pipeSet, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSet, &oldSet);
    sigset_t pendingBefore;
    sigpending(&pendingBefore);
    const bool wasPending = sigismember(&pendingBefore, SIGPIPE) == 1;

    int error = 0;
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }

    if (error == EPIPE && !wasPending) {
        const timespec zero{0, 0};
        while (sigtimedwait(&pipeSet, nullptr, &zero) == -1 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &oldSet, nullptr);
    return error;
}

void StandardConsole::WriteLine(std::string_view text) {
    if (!DescriptorOpen(STDOUT_FILENO)) throw InOutError(kFileNotOpen);
    // One buffer for text and line break keeps the line whole and needs no
    // allocation for the short diagnostic lines.
    char buffer[256];
    if (text.size() < sizeof buffer) {
        text.copy(buffer, text.size());
        buffer[text.size()] = '\n';
        if (const int e = WriteAllNoSigpipe(STDOUT_FILENO, buffer, text.size() + 1)) {
            throw InOutError(e);
        }
        return;
    }
    if (const int e = WriteAllNoSigpipe(STDOUT_FILENO, text.data(), text.size())) {
        throw InOutError(e);
    }
    if (const int e = WriteAllNoSigpipe(STDOUT_FILENO, "\n", 1)) throw InOutError(e);
}

void StandardConsole::ReadLine() {
    if (ClosedAtStart(STDIN_FILENO)) throw InOutError(EBADF);
    // One byte at a time, so nothing beyond the line is taken from the input.
    for (;;) {
        char c;
        const ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n == 0) return;
        if (n < 0) {
            if (errno == EINTR) continue;
            throw InOutError(errno);
        }
        if (c == '\n') return;
    }
}

ConsoleStreams& Console() {
    return gReplacement != nullptr ? *gReplacement : gStandard;
}

ConsoleStreams* SetConsole(ConsoleStreams* console) {
    ConsoleStreams* previous = gReplacement;
    gReplacement = console;
    return previous;
}

}  // namespace platform
