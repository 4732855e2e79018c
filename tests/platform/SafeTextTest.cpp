// SPDX-License-Identifier: GPL-3.0-or-later
// Text from a file on its way into a message and into markup: a table of
// the texts an attacker would write, and what each must become.

#include <gtest/gtest.h>

#include <string>

#include "platform/SafeText.h"

namespace {

struct Case {
    const char* name;
    std::string text;
    std::string quoted;  // platform::Quoted
    std::string markup;  // platform::MarkupText
};

const Case kCases[] = {
    {"plain", "median", "'median'", "median"},
    {"markup", "</svg><img src=x onerror=alert(2)>", "'</svg><img src=x onerror=alert(2)>'",
     "&lt;/svg&gt;&lt;img src=x onerror=alert(2)&gt;"},
    {"quotes-and-ampersand", "a&b \"c\" 'd'", "'a&b \"c\" 'd''",
     "a&amp;b &quot;c&quot; 'd'"},
    {"terminal-escapes", "\x1b]0;PWNED\x07\x1b[2J", "'\\x1B]0;PWNED\\x07\\x1B[2J'", "]0;PWNED[2J"},
    {"nul-inside", std::string("a\0b", 3), "'a\\x00b'", "ab"},
    {"line-breaks", "a\tb\nc\rd", "'a\\tb\\nc\\rd'", "a\tb\nc\nd"},
    {"c1-control",
     "x\xc2\x9b"
     "2J\xc2\x85",
     "'x\\xC2\\x9B2J\\xC2\\x85'", "x2J"},
    {"delete", "a\x7f", "'a\\x7F'", "a"},
    {"not-utf8", "caf\xe9", "'caf\\xE9'", "caf\xef\xbf\xbd"},
    {"noncharacters", "a\xef\xbf\xbe\xef\xbf\xbf", "'a\xef\xbf\xbe\xef\xbf\xbf'", "a"},
    {"accents-kept", "J\xc3\xbcrgen \xe6\x9d\x8e", "'J\xc3\xbcrgen \xe6\x9d\x8e'",
     "J\xc3\xbcrgen \xe6\x9d\x8e"},
    // Cut at 40 bytes, on a character boundary: 39 "a" then the whole "é".
    {"cut-on-a-character", std::string(39, 'a') + "\xc3\xa9\xc3\xa9",
     "'" + std::string(39, 'a') + "\xc3\xa9...'", std::string(39, 'a') + "\xc3\xa9\xc3\xa9"},
    {"cut-long", std::string(5000000, 'k'), "'" + std::string(40, 'k') + "...'",
     std::string(5000000, 'k')},
};

class SafeTextTest : public ::testing::TestWithParam<Case> {};

TEST_P(SafeTextTest, QuotedForMessages) {
    EXPECT_EQ(platform::Quoted(GetParam().text), GetParam().quoted);
}

TEST_P(SafeTextTest, EscapedForMarkup) {
    EXPECT_EQ(platform::MarkupText(GetParam().text), GetParam().markup);
}

INSTANTIATE_TEST_SUITE_P(Table, SafeTextTest, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        if (c == '-') c = '_';
    }
    return name;
});

TEST(SafeText, Utf8Check) {
    EXPECT_TRUE(platform::IsUtf8("caf\xc3\xa9"));
    EXPECT_FALSE(platform::IsUtf8("caf\xe9"));
    EXPECT_FALSE(platform::IsUtf8("\xc0\xaf"));          // overlong "/"
    EXPECT_FALSE(platform::IsUtf8("\xed\xa0\x80"));      // a surrogate
    EXPECT_FALSE(platform::IsUtf8("\xf4\x90\x80\x80"));  // beyond U+10FFFF
    EXPECT_FALSE(platform::IsUtf8("\xe2\x82"));          // cut short
}

}  // namespace
