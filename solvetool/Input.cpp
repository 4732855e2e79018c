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

bool LineReader::LineWaiting() const {
    if (ended_ || error_ != 0) return true;
    const std::size_t end =
        returnEndsLine_ ? buffer_.find_first_of("\r\n", start_) : buffer_.find('\n', start_);
    if (end == std::string::npos) return false;
    // A carriage return last in the buffer waits for a possible line feed.
    return !(buffer_[end] == '\r' && end + 1 == buffer_.size());
}

LineReader::Result LineReader::Next(std::string& line) {
    if (error_ != 0) return Result::Failed;
    std::size_t searched = start_;
    bool tooLong = false;
    for (;;) {
        // A line ends at a line feed, a carriage return, or the two together
        // (a carriage return alone only when it ends lines).
        const std::size_t end = returnEndsLine_ ? buffer_.find_first_of("\r\n", searched)
                                                : buffer_.find('\n', searched);
        // A carriage return last in the buffer may have its line feed still
        // to come.
        const bool waitForFeed = end != std::string::npos && buffer_[end] == '\r' &&
                                 end + 1 == buffer_.size() && !ended_;
        if (end != std::string::npos && !waitForFeed) {
            std::string_view text(buffer_.data() + start_, end - start_);
            const bool pair =
                buffer_[end] == '\r' && end + 1 < buffer_.size() && buffer_[end + 1] == '\n';
            start_ = end + (pair ? 2 : 1);
            if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
            if (tooLong || text.size() > kLongestLine) return Result::TooLong;
            line.assign(text);
            return Result::Line;
        }
        // Keep nothing of an overlong line; only its end is still wanted.
        if (tooLong || buffer_.size() - start_ > kLongestLine + 1) {
            tooLong = true;
            // A carriage return waiting for its line feed stays.
            start_ = waitForFeed ? end : buffer_.size();
        }
        const std::size_t had = buffer_.size() - start_;
        if (!Fill()) {
            if (error_ != 0) return Result::Failed;
            // Whatever is left belongs to this last line, answered or not.
            std::string_view text(buffer_.data() + start_, buffer_.size() - start_);
            start_ = buffer_.size();
            // Nothing left is the end; a carriage return alone is still a
            // (blank) last line.
            const bool nothingLeft = text.empty();
            if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
            if (tooLong || text.size() > kLongestLine) return Result::TooLong;
            if (nothingLeft) return Result::End;
            // A last line without a line break.
            line.assign(text);
            return Result::Line;
        }
        searched = start_ + (waitForFeed && had > 0 ? had - 1 : had);
    }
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
