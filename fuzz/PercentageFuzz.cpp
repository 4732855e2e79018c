// Fuzzes the reading of a percentage box. The reader must never fail and must
// agree with a reference written here from the rules: optional leading
// spaces, an optional sign, then decimal digits or "$" and hexadecimal
// digits, nothing else, magnitude at most 2147483647; anything else reads as
// the box's minimum.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/NumberText.h"

namespace {

constexpr std::int64_t kLargest = 2147483647;
constexpr std::int32_t kBoxMinimum = 1;

int HexValue(char c) {
    static constexpr std::string_view kDigits = "0123456789abcdef";
    const char lower = (c >= 'A' && c <= 'F') ? static_cast<char>(c - 'A' + 'a') : c;
    const std::size_t at = kDigits.find(lower);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

std::optional<std::int32_t> Reference(std::string_view text) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) return std::nullopt;
    text.remove_prefix(start);
    std::int64_t sign = 1;
    if (text.front() == '+' || text.front() == '-') {
        sign = text.front() == '-' ? -1 : 1;
        text.remove_prefix(1);
    }
    int radix = 10;
    if (!text.empty() && text.front() == '$') {
        radix = 16;
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    // Leading zeros never change the value, so they are dropped before the
    // length decides whether the value can fit at all.
    const std::size_t firstNonZero = text.find_first_not_of('0');
    const std::string_view significant =
        firstNonZero == std::string_view::npos ? std::string_view{} : text.substr(firstNonZero);
    for (const char c : text) {
        const int v = HexValue(c);
        if (v < 0 || v >= radix) return std::nullopt;
    }
    if (significant.size() > (radix == 10 ? 10u : 8u)) return std::nullopt;
    std::int64_t magnitude = 0;
    for (const char c : significant) magnitude = magnitude * radix + HexValue(c);
    if (magnitude > kLargest) return std::nullopt;
    return static_cast<std::int32_t>(sign * magnitude);
}

[[noreturn]] void Fail(std::string_view text, const char* what, long long got, long long want) {
    std::fprintf(stderr, "percentage reader: %s for '%.*s': %lld, expected %lld\n", what,
                 static_cast<int>(text.size()), text.data(), got, want);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> want = Reference(text);
    const std::optional<std::int32_t> got = platform::TextToInt32(text);
    if (got.has_value() != want.has_value()) {
        Fail(text, got ? "read" : "not read", got.value_or(0), want.value_or(0));
    }
    if (got && *got != *want) Fail(text, "wrong value", *got, *want);
    const std::int32_t boxValue = platform::SpinEditValue(text, kBoxMinimum);
    if (boxValue != want.value_or(kBoxMinimum)) {
        Fail(text, "wrong box value", boxValue, want.value_or(kBoxMinimum));
    }
    return 0;
}
