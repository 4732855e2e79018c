// Fuzzes the reading of an x value typed into the calculator.
//
// Every text must either read as a finite number or raise ConvertError with
// the message naming the whole text, never anything else, and must leave no
// reported floating-point flag behind. Whether a text reads at all is judged
// by a grammar written here independently of the reader. Texts in the exact
// range (InExactRange) must give exactly the C library's correctly rounded
// value; other texts must come within the rounding the digit gathering allows.

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Errors.h"
#include "platform/FloatCheck.h"
#include "platform/NumberText.h"

namespace {

constexpr int kExponentCutoff = 500;
constexpr std::size_t kExactDigits = 19;
constexpr std::int64_t kExactPower = 27;

// What the grammar makes of a text.
struct Expected {
    bool valid = false;
    bool negative = false;
    std::string significant;        // digits from the first non-zero to the last non-zero
    std::int64_t power = 0;         // exponent less fraction digits
    std::size_t trailingZeros = 0;  // zeros after the last non-zero digit
    std::size_t digitCount = 0;     // all digits gathered, leading zeros left out
};

std::size_t SpanOf(std::string_view text, std::size_t from, bool (*accept)(char)) {
    std::size_t to = from;
    while (to < text.size() && accept(text[to])) ++to;
    return to - from;
}

bool Digit(char c) {
    return c >= '0' && c <= '9';
}
bool Space(char c) {
    return c == ' ';
}

Expected Judge(std::string_view text) {
    Expected e;
    std::size_t at = SpanOf(text, 0, Space);
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) e.negative = text[at++] == '-';
    const std::size_t wholeLength = SpanOf(text, at, Digit);
    std::string digits(text.substr(at, wholeLength));
    at += wholeLength;
    bool separator = false;
    std::size_t fractionLength = 0;
    if (at < text.size() && text[at] == '.') {
        separator = true;
        fractionLength = SpanOf(text, ++at, Digit);
        digits.append(text.substr(at, fractionLength));
        at += fractionLength;
    }
    if (digits.empty() && !separator) return e;
    std::int64_t exponent = 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        bool exponentNegative = false;
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
            exponentNegative = text[at++] == '-';
        }
        while (at < text.size() && Digit(text[at])) {
            if (exponent >= kExponentCutoff) return e;  // a digit left over
            exponent = exponent * 10 + (text[at++] - '0');
        }
        if (exponentNegative) exponent = -exponent;
    }
    at += SpanOf(text, at, Space);
    if (at != text.size()) return e;

    e.valid = true;
    e.power = exponent - static_cast<std::int64_t>(fractionLength);
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return e;  // zero
    const std::size_t last = digits.find_last_not_of('0');
    e.significant = digits.substr(first, last - first + 1);
    e.trailingZeros = digits.size() - 1 - last;
    e.digitCount = digits.size() - first;
    return e;
}

// The correctly rounded value of the digits, from the C library.
long double CorrectlyRounded(const Expected& e) {
    if (e.significant.empty()) return 0.0L;
    const std::string canonical =
        (e.negative ? "-" : "") + e.significant + "e" +
        std::to_string(e.power + static_cast<std::int64_t>(e.trailingZeros));
    return std::strtold(canonical.c_str(), nullptr);
}

// The significant digits times a power of ten, both exact in extended: up to
// 19 digits and 10^-27..10^27, where surplus powers may join the digits as
// long as they stay within 19 ("1e30" is 1000 * 10^27). Trailing zeros are
// not significant: "0.1500" lies in the range as "0.15" does.
bool InExactRange(const Expected& e) {
    const auto digits = static_cast<std::int64_t>(e.significant.size());
    const std::int64_t power = e.power + static_cast<std::int64_t>(e.trailingZeros);
    return digits <= static_cast<std::int64_t>(kExactDigits) && power >= -kExactPower &&
           power <= kExactPower + (static_cast<std::int64_t>(kExactDigits) - digits);
}

[[noreturn]] void Fail(std::string_view text, const char* what, long double got = 0,
                       long double want = 0) {
    std::fprintf(stderr, "x-value reader: %s for '%.*s': read %.21Lg, expected %.21Lg\n", what,
                 static_cast<int>(text.size()), text.data(), got, want);
    std::abort();
}

// Near the top of the range the reader and the C library may round to
// opposite sides of the overflow threshold.
constexpr long double kNearOverflow = LDBL_MAX / 2;

void CheckRejection(std::string_view text, const Expected& e, const std::string& message) {
    // what() is a C string: a text holding a NUL byte is cut there, alike in
    // the message and in what the error box can show.
    const std::string full = "'" + std::string(text) + "' is not a valid floating point value";
    if (message != full.c_str()) {
        Fail(text, ("wrong message: " + message).c_str());
    }
    if (!e.valid) return;
    // A valid text is rejected only when it overflows: its value is beyond
    // the range, or its digits gathered as one integer are.
    const long double reference = std::fabs(CorrectlyRounded(e));
    const bool integerOverflows = e.digitCount > LDBL_MAX_10_EXP;
    if (reference < kNearOverflow && !integerOverflows) Fail(text, "rejected", 0, reference);
}

void CheckValue(std::string_view text, const Expected& e, long double value) {
    if (!e.valid) Fail(text, "accepted", value);
    if (!std::isfinite(value)) Fail(text, "not finite", value);
    const long double reference = CorrectlyRounded(e);
    if (InExactRange(e)) {
        if (value != reference) Fail(text, "not correctly rounded", value, reference);
        return;
    }
    if (std::fabs(value) >= kNearOverflow && std::fabs(reference) >= kNearOverflow) return;
    // Each gathered digit and each scaling step rounds once.
    const long double relative = (static_cast<long double>(e.digitCount) + 4) * LDBL_EPSILON;
    const long double allowed = relative * std::fabs(reference) + 2 * LDBL_TRUE_MIN;
    if (!(std::fabs(value - reference) <= allowed)) Fail(text, "too far off", value, reference);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::SetDecimalSeparator('.');
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Expected expected = Judge(text);
    // The flags are looked at before the reference's own arithmetic can raise any.
    std::feclearexcept(FE_ALL_EXCEPT);
    long double value = 0;
    std::string rejection;
    bool read = false;
    try {
        value = platform::TextToExtended(text);
        read = true;
    } catch (const platform::ConvertError& error) {
        rejection = error.what();
    }
    if (platform::fp::RaisedFlags() != 0) Fail(text, "left a floating-point flag raised");
    if (read) {
        CheckValue(text, expected, value);
    } else {
        CheckRejection(text, expected, rejection);
    }
    return 0;
}
