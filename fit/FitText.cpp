// SPDX-License-Identifier: GPL-3.0-or-later
#include "fit/FitText.h"

#include "platform/NumberText.h"

namespace fit {
namespace {

// Characters, counting a UTF-8 sequence once.
std::size_t Length(std::string_view text) {
    std::size_t n = 0;
    for (const char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "·" (C2 B7) adds
        // one.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    }
    return n;
}

// Fills lines greedily and appends them to out. The paragraph must hold no line break, since
// lineLength restarts only at breaks made here.
void WrapParagraph(std::string_view paragraph, std::size_t width, std::string& out) {
    std::size_t lineLength = 0;
    std::size_t pos = 0;
    while (pos < paragraph.size()) {
        const std::size_t space = paragraph.find(' ', pos);
        const std::size_t end = space == std::string_view::npos ? paragraph.size() : space;
        const std::string_view word = paragraph.substr(pos, end - pos);
        const std::size_t wordLength = Length(word);
        // The 1 is the joining space: at width 60, a line of 55 still takes a word of 4 but not
        // one of 5. Testing lineLength first keeps an overlong word from leaving an empty line
        // above it.
        if (lineLength > 0 && lineLength + 1 + wordLength > width) {
            out += '\n';
            lineLength = 0;
        } else if (lineLength > 0) {
            out += ' ';
            ++lineLength;
        }
        out += word;
        lineLength += wordLength;
        // After the last word end is the paragraph's size, so this steps past it and ends the
        // loop.
        pos = end + 1;
    }
}

std::string QuantileLine(const Statement& s, double quantile, char separator) {
    return platform::IntToText(s.percent) +
           " % quantile: " + platform::NumberText(quantile, separator) + " (asked " + XText(s) +
           ")";
}

}  // namespace

std::string Wrap(std::string_view text, std::size_t width) {
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t newline = text.find('\n', pos);
        // Each existing line is wrapped by itself. After a final line break the piece is empty, so
        // that break survives, which SummaryText relies on.
        WrapParagraph(text.substr(pos, newline == std::string_view::npos ? std::string_view::npos
                                                                         : newline - pos),
                      width, out);
        if (newline == std::string_view::npos) return out;
        out += '\n';
        pos = newline + 1;
    }
}

std::string NoBreakBeforeUnits(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool afterDigit = i > 0 && text[i - 1] >= '0' && text[i - 1] <= '9';
        // "5 %" is joined, while "5%" and "about %" stay as they are.
        if (afterDigit && text[i] == ' ' && i + 1 < text.size() && text[i + 1] == '%') {
            out += "\u00A0";
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string VerdictLine(const FitResult& result) {
    // Joining comes before any wrapping: Wrap splits only at plain spaces, so "95 %" then moves as
    // one word.
    return NoBreakBeforeUnits(std::string(OutcomeName(result.outcome)) + ": " + result.note);
}

std::string VerdictText(const FitResult& result) {
    return Wrap(VerdictLine(result), kReadableWidth);
}

std::string SummaryText(const FitResult& result, char separator) {
    std::string text;
    if (HasSolution(result.outcome)) {
        text += "a = n\u00B7m = " + platform::NumberText(result.a, separator) + "\n";
        text += "b = n\u00B7(1 \u2212 m) = " + platform::NumberText(result.b, separator) + "\n";
    }
    // Tested apart from the outcome, because a solved result can still lack fitted numbers.
    if (result.fitted) {
        text +=
            QuantileLine(result.statements.lower, result.fitted->lowerQuantile, separator) + "\n";
        text +=
            QuantileLine(result.statements.upper, result.fitted->upperQuantile, separator) + "\n";
    }
    // The text is either empty or ends in a line break, so the verdict starts its own line, and
    // for an error it stands alone.
    return Wrap(NoBreakBeforeUnits(text), kReadableWidth) + VerdictText(result);
}

}  // namespace fit
