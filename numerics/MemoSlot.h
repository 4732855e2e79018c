#pragma once
// One remembered evaluation of a pure function: its arguments, bit for bit,
// and the values it gave. Fixed size, so remembering never allocates.

#include <array>
#include <cstddef>
#include <cstring>

namespace memo {

// Extended values hold 10 significant bytes; the rest of their storage is
// padding with no defined content.
constexpr std::size_t kExtendedBytes = 10;

// Equal as bit patterns: tells -0 from +0 and compares NaNs by their bits,
// which is what a pure function of the bits needs.
inline bool SameBits(long double a, long double b) {
    return std::memcmp(&a, &b, kExtendedBytes) == 0;
}

template <std::size_t Keys, std::size_t Values>
struct Slot {
    using KeyArray = std::array<long double, Keys>;
    using ValueArray = std::array<long double, Values>;

    bool Holds(const KeyArray& k) const {
        if (!filled) return false;
        for (std::size_t i = 0; i < Keys; ++i) {
            if (!SameBits(key[i], k[i])) return false;
        }
        return true;
    }
    void Keep(const KeyArray& k, const ValueArray& v) {
        key = k;
        value = v;
        filled = true;
    }

    KeyArray key{};
    ValueArray value{};
    bool filled = false;
};

}  // namespace memo
