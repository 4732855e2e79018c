// SPDX-License-Identifier: GPL-3.0-or-later
#include "fit/CommentText.h"

#include <algorithm>
#include <cstdio>

#include "fit/FitFormats.h"
#include "platform/SafeText.h"

namespace fit {
namespace {

// Builds comment text from notes that mix the program's words with typed text. Typed stretches are
// recorded as byte ranges, while appending or by searching for quoted words; CommentNote then
// escapes those strictly and the gaps more mildly. Offsets refer to the unescaped note, so text
// before a recorded echo must not change.
bool IsCommentSafe(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '.' || c == '+' || c == '-';
}

}  // namespace

std::string CommentSafe(std::string_view typed) {
    std::string out;
    out.reserve(typed.size());
    for (const char ch : typed) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsCommentSafe(c)) {
            out += ch;
        } else {
            // Four characters and the terminator: "=" becomes \x3D. The unsigned value keeps bytes
            // above 127 to two digits.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

std::string CommentNote(std::string_view note, std::span<const Echo> echoes) {
    std::vector<Echo> sorted(echoes.begin(), echoes.end());
    std::sort(sorted.begin(), sorted.end(),
              [](const Echo& x, const Echo& y) { return x.offset < y.offset; });
    std::string out;
    std::size_t done = 0;
    for (const Echo& echo : sorted) {
        // A duplicate echo starts before done and is skipped, so no text is written twice.
        if (echo.offset < done || echo.offset > note.size()) continue;
        // Clamping by subtraction cannot overflow, however large the length.
        const std::size_t length = std::min(echo.length, note.size() - echo.offset);
        out += EscapeControls(note.substr(done, echo.offset - done), InvalidUtf8::Escape);
        out += CommentSafe(note.substr(echo.offset, length));
        done = echo.offset + length;
    }
    return out + EscapeControls(note.substr(done), InvalidUtf8::Escape);
}

std::vector<Echo> QuotedEchoes(std::string_view note, std::span<const std::string> words) {
    std::vector<Echo> echoes;
    for (const std::string& word : words) {
        const std::string quoted = platform::Quoted(word);
        for (std::size_t at = note.find(quoted); at != std::string_view::npos;
             at = note.find(quoted, at + quoted.size())) {
            // Drops one quote byte at each end: a four-byte match at 10 gives offset 11, length 2.
            echoes.push_back({at + 1, quoted.size() - 2});
        }
    }
    return echoes;
}

void AppendEcho(std::string& note, std::vector<Echo>& echoes, std::string_view typed) {
    // Recorded before appending, while the note's size is still the offset.
    echoes.push_back({note.size(), typed.size()});
    note += typed;
}

}  // namespace fit
