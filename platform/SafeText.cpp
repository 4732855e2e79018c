// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SafeText.h"

#include <cstdio>

namespace platform {

std::size_t Utf8CharLength(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) return 1;
    std::size_t length = 0;
    char32_t code = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        code = c & 0x07;
    } else {
        return 0;
    }
    if (length > text.size() - i) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto t = static_cast<unsigned char>(text[i + k]);
        if ((t & 0xC0) != 0x80) return 0;
        code = (code << 6) | (t & 0x3F);
    }
    if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
        (length == 4 && (code < 0x10000 || code > 0x10FFFF))) {
        return 0;
    }
    return length;
}

bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8CharLength(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string Quoted(std::string_view text) {
    std::string out = "'";
    const std::size_t start = out.size();
    for (std::size_t i = 0; i < text.size();) {
        if (out.size() - start >= kQuotedLength) {
            out += "...";
            break;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = Utf8CharLength(text, i);
        const bool c1 = length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (length == 0 || c < 0x20 || c == 0x7F || c1) {
            // A byte that is not UTF-8, a C0 control or DEL, or a C1 control
            // (U+0080 to U+009F, which some terminals obey as escapes): each
            // byte as \xHH.
            const std::size_t bytes = length == 0 ? 1 : length;
            for (std::size_t k = 0; k < bytes; ++k) {
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[i + k]));
                out += hex;
            }
            i += bytes;
            continue;
        } else {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        ++i;
    }
    return out + "'";
}

std::string MarkupText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = Utf8CharLength(text, i);
        if (length == 0) {
            out += "\xEF\xBF\xBD";  // U+FFFD
            ++i;
            continue;
        }
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\t':
            case '\n':
                out += static_cast<char>(c);
                break;
            case '\r':
                // Both parsers read a CR as a line feed (and CR LF as one);
                // written so, it means the same to both.
                if (text.substr(i + 1, 1) != "\n") out += '\n';
                break;
            default: {
                const bool c0 = c < 0x20 || c == 0x7F;
                const bool c1 = c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
                const bool nonCharacter = c == 0xEF && text.substr(i, 2) == "\xEF\xBF" &&
                                          static_cast<unsigned char>(text[i + 2]) >= 0xBE;
                if (!c0 && !c1 && !nonCharacter) out.append(text.substr(i, length));
                break;
            }
        }
        i += length;
    }
    return out;
}

}  // namespace platform
