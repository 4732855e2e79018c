// Reading a percentage box: a 32-bit integer that never fails to read.

#include <cstdint>

#include "platform/NumberText.h"

namespace platform {
namespace {

// The limit is the same for both signs, so negating can never overflow; "-2147483648" is therefore
// refused.
constexpr std::uint64_t kLargestMagnitude = 2147483647;

// Letters are valued before the base is checked, so in base 10 an 'a' becomes 10, is not below the
// base and gives -1.
int DigitValue(char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9') value = c - '0';
    if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    return value < base ? value : -1;
}

}  // namespace

std::optional<std::int32_t> TextToInt32(std::string_view text) {
    std::size_t i = 0;
    const std::size_t end = text.size();
    while (i < end && text[i] == ' ') ++i;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < end && text[i] == '$') {
        base = 16;
        ++i;
    }
    // A blank text, a lone sign or a lone "$" has no digits and is no number.
    if (i == end) return std::nullopt;
    std::uint64_t magnitude = 0;
    for (; i < end; ++i) {
        const int digit = DigitValue(text[i], base);
        if (digit < 0) return std::nullopt;
        magnitude =
            magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        // Checked after each digit, so the next product stays far below 2^64 however long the text
        // is.
        if (magnitude > kLargestMagnitude) return std::nullopt;
    }
    const auto value = static_cast<std::int32_t>(magnitude);
    return negative ? -value : value;
}

// Only an unreadable text gives minValue; a readable number below it is returned unchanged.
std::int32_t SpinEditValue(std::string_view text, std::int32_t minValue) {
    return TextToInt32(text).value_or(minValue);
}

}  // namespace platform
