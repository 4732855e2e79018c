// Reading an x value typed into the calculator.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/Errors.h"
#include "platform/FloatCheck.h"
#include "platform/NumberText.h"

namespace platform {
namespace {

// Exponent digits stop being taken once the exponent reaches this.
constexpr int kExponentCutoff = 500;

// 10^27 = 2^27 * 5^27 and 5^27 < 2^64, so every power up to here is exact in
// extended and one multiplication or division by it rounds correctly.
constexpr int kLastExactPower = 27;
// Every integer below 2^64 is exact in extended.
constexpr long double kExactIntegerLimit = 18446744073709551616.0L;
// The largest power of ten below the extended maximum (about 1.19e4932).
constexpr int kLastFinitePower = 4932;

constexpr std::array<long double, kLastExactPower + 1> kExactPowers = [] {
    std::array<long double, kLastExactPower + 1> powers{};
    long double p = 1.0L;
    for (long double& entry : powers) {
        entry = p;
        p *= 10.0L;
    }
    return powers;
}();

// The extended value nearest 10^m for 0 <= m <= kLastFinitePower.
long double PowerOfTen(std::int64_t m) {
    if (m <= kLastExactPower) return kExactPowers[static_cast<std::size_t>(m)];
    // The C library reads decimal constants correctly rounded; the text has
    // no decimal separator, so its locale does not matter.
    const std::string constant = "1e" + std::to_string(m);
    return std::strtold(constant.c_str(), nullptr);
}

// digits * 10^k for a positive integer `digits`; infinite when it overflows.
long double Scale(long double digits, std::int64_t k) {
    if (k >= 0) {
        // Powers beyond the exact ones move into the integer while it stays
        // below 2^64 (so exact): "1e30" is 1000 * 10^27, rounded once.
        while (k > kLastExactPower && digits < kExactIntegerLimit / 10) {
            digits *= 10.0L;
            --k;
        }
        if (k > kLastFinitePower) return HUGE_VALL;
        return digits * PowerOfTen(k);
    }
    std::int64_t m = -k;
    // A divisor beyond the range is applied in parts; what is lost there lies
    // below the normal range anyway and reads as 0 or a denormal.
    while (m > kLastFinitePower && digits != 0.0L) {
        digits /= PowerOfTen(kLastFinitePower);
        m -= kLastFinitePower;
    }
    if (digits == 0.0L) return 0.0L;
    return digits / PowerOfTen(m);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

[[noreturn]] void Reject(std::string_view text) {
    std::string message = "'";
    message.append(text);
    message.append("' is not a valid floating point value");
    throw platform::ConvertError(message);
}

// The parts of a syntactically valid text.
struct DecimalText {
    bool negative = false;
    long double digits = 0.0L;    // all mantissa digits as one integer
    std::int64_t powerOfTen = 0;  // exponent less the number of fraction digits
};

std::optional<DecimalText> Parse(std::string_view text, char separator) {
    DecimalText parsed;
    std::size_t i = 0;
    const std::size_t end = text.size();
    while (i < end && text[i] == ' ') ++i;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        parsed.negative = text[i] == '-';
        ++i;
    }
    // Zeros after the last non-zero digit stay out of the integer and count
    // in the power of ten instead, so "0.1500" reads exactly as "0.15" and
    // the integer is exact whenever its significant digits fit in 64 bits.
    std::int64_t trailingZeros = 0;
    const auto gather = [&](char digit) {
        if (digit == '0') {
            ++trailingZeros;
            return;
        }
        for (; trailingZeros > 0; --trailingZeros) parsed.digits *= 10.0L;
        parsed.digits = parsed.digits * 10.0L + (digit - '0');
    };
    bool anyMark = false;
    for (; i < end && IsDigit(text[i]); ++i) {
        gather(text[i]);
        anyMark = true;
    }
    std::int64_t fractionDigits = 0;
    if (i < end && text[i] == separator) {
        anyMark = true;  // a lone separator reads as 0
        for (++i; i < end && IsDigit(text[i]); ++i) {
            gather(text[i]);
            ++fractionDigits;
        }
    }
    if (!anyMark) return std::nullopt;
    std::int64_t exponent = 0;
    if (i < end && (text[i] == 'E' || text[i] == 'e')) {
        bool exponentNegative = false;
        if (++i < end && (text[i] == '+' || text[i] == '-')) {
            exponentNegative = text[i] == '-';
            ++i;
        }
        // No digits at all leaves the exponent at 0.
        for (; i < end && IsDigit(text[i]) && exponent < kExponentCutoff; ++i) {
            exponent = exponent * 10 + (text[i] - '0');
        }
        if (i < end && IsDigit(text[i])) return std::nullopt;
        if (exponentNegative) exponent = -exponent;
    }
    while (i < end && text[i] == ' ') ++i;
    if (i != end) return std::nullopt;
    parsed.powerOfTen = exponent - fractionDigits + trailingZeros;
    return parsed;
}

}  // namespace

long double ReadExtended(std::string_view text, char separator) {
    const std::optional<DecimalText> parsed = Parse(text, separator);
    // Neither the accumulation nor the scaling may leave a flag behind for
    // the checked arithmetic of the next calculation to find.
    long double magnitude = 0.0L;
    if (parsed && parsed->digits != 0.0L) magnitude = Scale(parsed->digits, parsed->powerOfTen);
    platform::fp::ClearFlags();
    // An integer part too long for the range overflows already while the
    // digits are gathered.
    if (!parsed || std::isinf(magnitude)) Reject(text);
    return parsed->negative ? -magnitude : magnitude;
}

long double TextToExtended(std::string_view text) {
    return ReadExtended(text, DecimalSeparator());
}

}  // namespace platform
