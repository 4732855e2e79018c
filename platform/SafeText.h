// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text that came from a file or a user, made safe for where it goes: one
// function for messages (a terminal or an error box) and one for markup
// (HTML, XHTML and SVG, in text and in quoted attributes). Nothing from a
// file reaches either any other way.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The number of bytes of the UTF-8 character starting at text[i] (1 to 4);
// 0 when the bytes there are not UTF-8 (a stray continuation byte, an
// overlong form, a surrogate, beyond U+10FFFF or cut short).
std::size_t Utf8CharLength(std::string_view text, std::size_t i);

// True when the whole text is UTF-8.
bool IsUtf8(std::string_view text);

// How many bytes of a file's text a message quotes at most.
inline constexpr std::size_t kQuotedLength = 40;

// A text from a file quoted for a message: in single quotes, control
// characters as \t, \n, \r or \xHH, bytes that are not UTF-8 as \xHH, and
// cut to about kQuotedLength bytes on a character boundary with "..." after
// it. A message never carries a terminal's escape sequence, a NUL or half a
// character, however long or strange the text.
std::string Quoted(std::string_view text);

// A UTF-8 text for markup: & < > " as character references, the control
// characters XML and HTML refuse (all below U+0020 but tab, line feed and
// carriage return, U+007F to U+009F) and the noncharacters U+FFFE and U+FFFF
// dropped, bytes that are not UTF-8 replaced by U+FFFD. Safe in element
// content and in a double-quoted attribute (the only kind the program
// writes) of XML, XHTML, HTML5 and SVG.
std::string MarkupText(std::string_view text);

}  // namespace platform
