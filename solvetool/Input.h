#pragma once
// Reading batch cases: lines from a file descriptor, split into fields.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace solvetool {

// Reads lines as they arrive, so each case is answered before the next line
// is typed. A line longer than the limit is reported as such and skipped
// whole, so no input can make the tool hold more than the limit.
class LineReader {
  public:
    enum class Result { Line, TooLong, End, Failed };

    static constexpr std::size_t kLongestLine = 65536;

    // With `returnEndsLine`, a carriage return on its own ends a line too
    // (text from an old Mac or a terminal in raw mode); else it is part of
    // the line unless a line feed follows it.
    explicit LineReader(int fd, bool returnEndsLine = false)
        : fd_(fd), returnEndsLine_(returnEndsLine) {}

    // The next line without its line break: a line feed, a carriage return
    // and line feed, or (returnEndsLine) a carriage return. After Failed, Error() is the errno of
    // the failed read.
    Result Next(std::string& line);
    int Error() const { return error_; }
    // Whether Next can answer without waiting for more input: a whole line
    // is held, or the input has ended.
    bool LineWaiting() const;

  private:
    bool Fill();  // false at the end of the input or on failure

    int fd_;
    bool returnEndsLine_;
    int error_ = 0;
    bool ended_ = false;
    std::string buffer_;
    std::size_t start_ = 0;
};

// Blank lines and lines whose first non-blank character is "#".
bool IsSkippable(std::string_view line);

// The fields of a line, separated by runs of spaces and tabs.
std::vector<std::string> SplitFields(std::string_view line);

}  // namespace solvetool
