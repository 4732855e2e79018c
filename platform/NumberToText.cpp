// Writing results for display.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/NumberText.h"

namespace platform {
namespace {

constexpr int kFirstStepDigits = 18;

// A magnitude written as 0.d1d2...dk x 10^exponent.
struct DecimalDigits {
    std::string digits;
    int exponent = 0;
};

// The first `count` significant digits of a finite positive value, correctly
// rounded (the C library's conversion is exact).
DecimalDigits LeadingDigits(long double magnitude, int count) {
    char buffer[64];
    const auto narrow = static_cast<double>(magnitude);
    if (static_cast<long double>(narrow) == magnitude) {
        // The same value held in a double (every fitted number is): the
        // library's conversion of a double writes the same correctly rounded
        // digits, ties to even as the C library's, in a fraction of the time.
        std::to_chars(buffer, buffer + sizeof buffer - 1, narrow, std::chars_format::scientific,
                      count - 1)
            .ptr[0] = '\0';
    } else {
        // d<point>ddd...e[+-]x, the point being whatever the process's locale
        // (which a GUI toolkit may have set) uses.
        std::snprintf(buffer, sizeof buffer, "%.*Le", count - 1, magnitude);
    }
    DecimalDigits result;
    const char* p = buffer;
    for (; *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') result.digits.push_back(*p);
    }
    result.exponent = std::atoi(p + 1) + 1;
    return result;
}

// Keeps `count` digits, raising the last when the next one is 5 or more.
void RoundHalfAway(DecimalDigits& d, int count) {
    if (static_cast<int>(d.digits.size()) <= count) return;
    const bool up = d.digits[static_cast<std::size_t>(count)] >= '5';
    d.digits.resize(static_cast<std::size_t>(count));
    if (!up) return;
    int i = count - 1;
    while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
        d.digits[static_cast<std::size_t>(i)] = '0';
        --i;
    }
    if (i >= 0) {
        ++d.digits[static_cast<std::size_t>(i)];
    } else {
        // 99..9 became 100..0: one more digit before the point.
        d.digits.insert(d.digits.begin(), '1');
        d.digits.pop_back();
        ++d.exponent;
    }
}

void DropTrailingZeros(DecimalDigits& d) {
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
}

std::string Fixed(const DecimalDigits& d, char separator) {
    const int k = static_cast<int>(d.digits.size());
    std::string text;
    if (d.exponent >= 1) {
        const int whole = d.exponent;
        text = d.digits.substr(0, static_cast<std::size_t>(std::min(whole, k)));
        if (k < whole) text.append(static_cast<std::size_t>(whole - k), '0');
        if (k > whole) {
            text.push_back(separator);
            text.append(d.digits, static_cast<std::size_t>(whole));
        }
    } else {
        text = "0";
        text.push_back(separator);
        text.append(static_cast<std::size_t>(-d.exponent), '0');
        text.append(d.digits);
    }
    return text;
}

std::string Scientific(const DecimalDigits& d, char separator) {
    std::string text(1, d.digits[0]);
    if (d.digits.size() > 1) {
        text.push_back(separator);
        text.append(d.digits, 1);
    }
    text.push_back('E');
    text.append(std::to_string(d.exponent - 1));
    return text;
}

}  // namespace

std::string FormatGeneral(long double v, int digits, char separator) {
    digits = std::clamp(digits, kFewestDigits, kMostDigits);
    if (std::isnan(v)) return "NAN";
    std::string sign = std::signbit(v) ? "-" : "";
    if (std::isinf(v)) return sign + "INF";
    if (v == 0.0L) return "0";
    DecimalDigits d;
    if (digits < kFirstStepDigits) {
        d = LeadingDigits(std::fabs(v), kFirstStepDigits);
        RoundHalfAway(d, digits);
    } else {
        d = LeadingDigits(std::fabs(v), digits);
    }
    DropTrailingZeros(d);
    const bool fixed = d.exponent >= -3 && d.exponent <= digits;
    return sign + (fixed ? Fixed(d, separator) : Scientific(d, separator));
}

std::string ExtendedToText(long double v) {
    return FormatGeneral(v, kDisplayDigits, DecimalSeparator());
}

std::string NumberText(long double v, char separator, int digits) {
    return FormatGeneral(v, digits, separator);
}

std::string FixedText(double v, int decimals, char separator) {
    if (!std::isfinite(v)) return {};
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed,
                                      std::max(0, decimals));
    std::string text(buffer, result.ptr);
    // A value that rounds to zero is written without its sign.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    std::replace(text.begin(), text.end(), '.', separator);
    return text;
}

std::string MissText(double miss, bool points, char separator) {
    const double shown = std::fabs(miss) < (points ? 0.005 : 5e-7) ? 0.0 : miss;
    return FormatGeneral(shown, points ? 2 : 3, separator);
}

std::string PercentText(double percent) {
    if (std::isnan(percent)) return "not available";
    if (percent <= 0) return "0";
    if (percent >= 100) return "100";
    // One decimal in the middle; towards either end, two significant digits
    // of the distance from it, so 0.57 and 99.93 do not read as 1 and 100.
    const double distance = std::min(percent, 100 - percent);
    int decimals = 1;
    if (distance < 1) {
        decimals = 1 - static_cast<int>(std::floor(std::log10(distance)));
        constexpr int kMostDecimals = 10;
        if (decimals > kMostDecimals) {
            return percent < 50 ? "less than 0.0000000001" : "more than 99.9999999999";
        }
    }
    std::string out = FixedText(percent, decimals, '.');
    while (decimals > 1 && out.back() == '0') {
        out.pop_back();
        --decimals;
    }
    return out;
}

std::string RoundTripText(double v) {
    if (!std::isfinite(v)) return {};
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    if (ec != std::errc()) return {};
    return std::string(text, end);
}

std::string TrimSpaces(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

std::string IntToText(std::int32_t v) {
    return std::to_string(v);
}

}  // namespace platform
