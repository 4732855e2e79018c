#include "ToolProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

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
    std::vector<char*> argv;
    for (std::string& arg : argStrings) argv.push_back(arg.data());
    argv.push_back(nullptr);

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
