#include "ChildProcess.h"

#include <cerrno>
#include <exception>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {
namespace {

std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            return text;
        }
    }
}

void WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// Moves fd to a descriptor number above the standard ones.
int Lift(int fd) {
    const int lifted = fcntl(fd, F_DUPFD_CLOEXEC, 10);
    close(fd);
    return lifted;
}

}  // namespace

ChildOutcome RunInChild(OutputMode out, InputMode in, const std::function<std::string()>& body,
                        const std::string& inputText) {
    int reportPipe[2];
    int outputPipe[2] = {-1, -1};
    if (pipe(reportPipe) != 0) return {};
    if (out == OutputMode::Captured && pipe(outputPipe) != 0) return {};

    const pid_t pid = fork();
    if (pid == 0) {
        const int reportFd = Lift(reportPipe[1]);
        close(reportPipe[0]);
        if (in == InputMode::Closed) {
            close(STDIN_FILENO);
        } else {
            int inputPipe[2];
            if (pipe(inputPipe) != 0) _exit(120);
            if (in == InputMode::Text) WriteAll(inputPipe[1], inputText);
            close(inputPipe[1]);
            dup2(inputPipe[0], STDIN_FILENO);
            close(inputPipe[0]);
        }
        if (out == OutputMode::Closed) {
            close(STDOUT_FILENO);
        } else if (out == OutputMode::Captured) {
            close(outputPipe[0]);
            dup2(outputPipe[1], STDOUT_FILENO);
            close(outputPipe[1]);
        } else {
            // Made here, so no other process holds the read end.
            int gone[2];
            if (pipe(gone) != 0) _exit(121);
            close(gone[0]);
            dup2(gone[1], STDOUT_FILENO);
            close(gone[1]);
        }
        std::string report;
        try {
            report = body();
        } catch (const std::exception& e) {
            report = std::string("exception: ") + e.what();
        }
        WriteAll(reportFd, report);
        close(reportFd);
        _exit(0);
    }

    close(reportPipe[1]);
    ChildOutcome outcome;
    if (out == OutputMode::Captured) {
        close(outputPipe[1]);
        outcome.output = ReadAll(outputPipe[0]);
        close(outputPipe[0]);
    }
    outcome.report = ReadAll(reportPipe[0]);
    close(reportPipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) {
        outcome.exited = true;
        outcome.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        outcome.signal = WTERMSIG(status);
    }
    return outcome;
}

}  // namespace testsupport
