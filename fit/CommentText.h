// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Notes written inside model-code comments. A note may repeat text as the
// user typed it; inside a comment that text must stay comment text in every
// language the exports write, so a typed "coding=" (which Python reads as the
// source encoding on the first two lines) or a typed line break cannot make
// the comment mean anything else.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fit {

// A stretch of a note that repeats text as it was typed.
struct Echo {
    std::size_t offset = 0;
    std::size_t length = 0;
};

// Typed text as a comment may hold it: ASCII letters, digits, space, ".",
// "+" and "-" as they are, every other byte as \xHH.
std::string CommentSafe(std::string_view typed);

// The note on one comment line: its echoes of typed text CommentSafe, the
// rest (the program's own words) with control characters and bytes that are
// not UTF-8 escaped. Echoes outside the note are ignored.
std::string CommentNote(std::string_view note, std::span<const Echo> echoes);

// The echoes of typed words in a note that quotes them as messages do
// (platform::Quoted): each quoted word's text between its quotes, wherever
// it appears.
std::vector<Echo> QuotedEchoes(std::string_view note, std::span<const std::string> words);

// Appends typed text to a note and records it as an echo.
void AppendEcho(std::string& note, std::vector<Echo>& echoes, std::string_view typed);

}  // namespace fit
