#include "ToolProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace toolprocess {
namespace {

// A file in the temporary folder, removed when it goes out of scope.
class TempFile {
  public:
    TempFile() {
        char name[] = "/tmp/vantrel-solve-test-XXXXXX";
        fd_ = mkstemp(name);
        if (fd_ < 0) throw std::runtime_error("mkstemp failed");
        path_ = name;
    }
    ~TempFile() {
        close(fd_);
        unlink(path_.c_str());
    }
    int fd() const { return fd_; }
    std::string Read() const {
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Write(const std::string& text) const { std::ofstream(path_, std::ios::binary) << text; }

  private:
    int fd_;
    std::string path_;
};

// The execv argument vector over strings that outlive it.
std::vector<char*> Argv(std::vector<std::string>& strings) {
    std::vector<char*> argv;
    argv.reserve(strings.size() + 1);
    for (std::string& arg : strings) argv.push_back(arg.data());
    argv.push_back(nullptr);
    return argv;
}

// The largest resident set a running process has had, in kilobytes (0 when
// it cannot be read).
long HighWaterKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

}  // namespace

namespace {

ToolRun Run(const std::vector<std::string>& args, const std::string& inputText,
            const Environment& environment, bool outputReaderGone) {
    TempFile input;
    TempFile output;
    TempFile errors;
    input.Write(inputText);
    int goneReader[2] = {-1, -1};
    if (outputReaderGone) {
        if (pipe(goneReader) != 0) throw std::runtime_error("pipe failed");
        close(goneReader[0]);
    }

    std::vector<std::string> argStrings = {VANTREL_SOLVE_PATH};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    const std::vector<char*> argv = Argv(argStrings);

    const pid_t pid = fork();
    if (pid == 0) {
        // The temporary files' descriptors are still at offset 0.
        dup2(input.fd(), STDIN_FILENO);
        dup2(outputReaderGone ? goneReader[1] : output.fd(), STDOUT_FILENO);
        dup2(errors.fd(), STDERR_FILENO);
        for (const auto& [name, value] : environment) {
            setenv(name.c_str(), value.c_str(), 1);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (outputReaderGone) close(goneReader[1]);
    int status = 0;
    waitpid(pid, &status, 0);

    ToolRun run;
    run.exited = WIFEXITED(status);
    run.exitCode = run.exited ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.out = output.Read();
    run.err = errors.Read();
    return run;
}

}  // namespace

ToolRun RunTool(const std::vector<std::string>& args, const std::string& input,
                const Environment& environment) {
    return Run(args, input, environment, false);
}

ToolRun RunToolWithoutReader(const std::string& input) {
    return Run({}, input, {}, true);
}

StreamedRun StreamThroughTool(const std::vector<std::string>& args, const std::string& input) {
    TempFile inputFile;
    inputFile.Write(input);
    int fromTool[2];
    if (pipe(fromTool) != 0) throw std::runtime_error("pipe failed");

    std::vector<std::string> argStrings = {VANTREL_SOLVE_PATH};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    const std::vector<char*> argv = Argv(argStrings);

    const pid_t pid = fork();
    if (pid == 0) {
        dup2(inputFile.fd(), STDIN_FILENO);
        dup2(fromTool[1], STDOUT_FILENO);
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0) dup2(devNull, STDERR_FILENO);
        close(fromTool[0]);
        close(fromTool[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fromTool[1]);
    StreamedRun run;
    constexpr std::size_t kLookEvery = 1 << 20;
    std::size_t bytesAtLastLook = 0;
    std::string line;  // the line being read, kept only until its end
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = read(fromTool[0], chunk, sizeof chunk);
        if (n <= 0) break;
        run.outputBytes += static_cast<std::size_t>(n);
        // Output comes only after the tool has started, so its high-water
        // mark is the tool's own, not the forked copy of this process that
        // the rusage of the child would also count.
        if (run.outputBytes - bytesAtLastLook >= kLookEvery) {
            run.peakKilobytes = std::max(run.peakKilobytes, HighWaterKilobytes(pid));
            bytesAtLastLook = run.outputBytes;
        }
        const std::string_view text(chunk, static_cast<std::size_t>(n));
        run.outputLines += static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        const std::size_t lastBreak = text.rfind('\n');
        if (lastBreak == std::string_view::npos) {
            line += text;
            continue;
        }
        const std::size_t breakBefore =
            lastBreak == 0 ? std::string_view::npos : text.rfind('\n', lastBreak - 1);
        if (breakBefore == std::string_view::npos) {
            line += text.substr(0, lastBreak);
            run.lastLine = line;
        } else {
            run.lastLine = text.substr(breakBefore + 1, lastBreak - breakBefore - 1);
        }
        line = text.substr(lastBreak + 1);
    }
    close(fromTool[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.exited = WIFEXITED(status);
    run.exitCode = run.exited ? WEXITSTATUS(status) : -1;
    return run;
}

std::string AnswerBeforeEndOfInput(const std::string& lines, int timeoutMs, int& exitCode,
                                   const std::string& option, int answers) {
    int toTool[2];
    int fromTool[2];
    if (pipe(toTool) != 0 || pipe(fromTool) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(toTool[0], STDIN_FILENO);
        dup2(fromTool[1], STDOUT_FILENO);
        close(toTool[1]);
        close(fromTool[0]);
        if (option.empty()) {
            execl(VANTREL_SOLVE_PATH, VANTREL_SOLVE_PATH, static_cast<char*>(nullptr));
        } else {
            execl(VANTREL_SOLVE_PATH, VANTREL_SOLVE_PATH, option.c_str(),
                  static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    close(toTool[0]);
    close(fromTool[1]);
    (void)!write(toTool[1], lines.data(), lines.size());
    std::string received;
    // The header's line break and one for each answer.
    while (std::count(received.begin(), received.end(), '\n') < 1 + answers) {
        pollfd ready{fromTool[0], POLLIN, 0};
        if (poll(&ready, 1, timeoutMs) <= 0) break;
        char chunk[4096];
        const ssize_t n = read(fromTool[0], chunk, sizeof chunk);
        if (n <= 0) break;
        received.append(chunk, static_cast<std::size_t>(n));
    }
    close(toTool[1]);
    char rest[4096];
    while (read(fromTool[0], rest, sizeof rest) > 0) {
    }
    close(fromTool[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return received;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return fields;
}

std::vector<std::vector<std::string>> Blocks(const std::string& out) {
    std::vector<std::vector<std::string>> blocks(1);
    for (const std::string& line : Lines(out)) {
        if (line.empty()) {
            blocks.emplace_back();
        } else {
            blocks.back().push_back(line);
        }
    }
    return blocks;
}

std::vector<std::vector<std::string>> CsvRecords(const std::string& text) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '"') {
            for (++i;; ++i) {
                if (i >= text.size()) {
                    ADD_FAILURE() << "unterminated quoted field";
                    return records;
                }
                if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else if (text[i] == '"') {
                    ++i;
                    break;
                } else {
                    field += text[i];
                }
            }
        } else {
            while (i < text.size() && text[i] != ',' && text[i] != '\r') {
                EXPECT_NE(text[i], '"') << "quote inside an unquoted field";
                EXPECT_NE(text[i], '\n') << "bare line feed";
                field += text[i++];
            }
        }
        record.push_back(field);
        field.clear();
        if (i < text.size() && text[i] == ',') {
            ++i;
        } else if (text.compare(i, 2, "\r\n") == 0) {
            i += 2;
            records.push_back(record);
            record.clear();
        } else {
            ADD_FAILURE() << "a field is followed by neither a comma nor CR LF at " << i;
            return records;
        }
    }
    EXPECT_TRUE(record.empty()) << "last record without CR LF";
    return records;
}
}  // namespace toolprocess
