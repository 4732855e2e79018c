#include "solvetool/Input.h"

#include <cerrno>

#include <unistd.h>

#include "platform/StandardStreams.h"

namespace solvetool {
namespace {

constexpr std::string_view kBlanks = " \t";

}  // namespace

bool LineReader::Fill() {
    if (ended_) return false;
    // Drop what has been handed out before reading more.
    buffer_.erase(0, start_);
    start_ = 0;
    // A standard input that was not open at start reads as it would have.
    if (platform::ClosedAtStart(fd_)) {
        error_ = EBADF;
        ended_ = true;
        return false;
    }
    char chunk[4096];
    for (;;) {
        const ssize_t n = read(fd_, chunk, sizeof chunk);
        if (n > 0) {
            buffer_.append(chunk, static_cast<std::size_t>(n));
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error_ = errno;
        ended_ = true;
        return false;
    }
}

namespace {

// The length of a line as the limit counts it: a carriage return before the
// line break is not part of the line.
std::size_t CountedLength(std::string_view line) {
    return !line.empty() && line.back() == '\r' ? line.size() - 1 : line.size();
}

}  // namespace

LineReader::Result LineReader::Next(std::string& line) {
    if (error_ != 0) return Result::Failed;
    std::size_t searched = start_;
    bool tooLong = false;
    for (;;) {
        const std::size_t newline = buffer_.find('\n', searched);
        if (newline != std::string::npos) {
            const std::string_view text(buffer_.data() + start_, newline - start_);
            start_ = newline + 1;
            if (tooLong || CountedLength(text) > kLongestLine) return Result::TooLong;
            line.assign(text);
            break;
        }
        // Keep nothing of an overlong line; only its end is still wanted. One
        // byte more than the limit may be the carriage return of a line of
        // the longest length.
        if (tooLong || buffer_.size() - start_ > kLongestLine + 1) {
            tooLong = true;
            start_ = buffer_.size();
        }
        const std::size_t had = buffer_.size() - start_;
        if (!Fill()) {
            if (error_ != 0) return Result::Failed;
            // Whatever is left belongs to this last line, answered or not.
            const std::string_view text(buffer_.data() + start_, buffer_.size() - start_);
            start_ = buffer_.size();
            if (tooLong || CountedLength(text) > kLongestLine) return Result::TooLong;
            if (text.empty()) return Result::End;
            // A last line without a line break.
            line.assign(text);
            break;
        }
        searched = start_ + had;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return Result::Line;
}

bool IsSkippable(std::string_view line) {
    const auto first = line.find_first_not_of(kBlanks);
    return first == std::string_view::npos || line[first] == '#';
}

std::vector<std::string> SplitFields(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t pos = 0;
    for (;;) {
        pos = line.find_first_not_of(kBlanks, pos);
        if (pos == std::string_view::npos) break;
        const std::size_t end = line.find_first_of(kBlanks, pos);
        // substr takes the rest of the line when end is npos.
        fields.emplace_back(line.substr(pos, end - pos));
        pos = end;
    }
    return fields;
}

}  // namespace solvetool
