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
inline bool SameBytes(const long double& a, const long double& b) {
    return std::memcmp(&a, &b, kExtendedBytes) == 0;
}

inline bool SameBits(long double a, long double b) {
    return SameBytes(a, b);
}

template <std::size_t Keys, std::size_t Values>
struct Slot {
    using KeyArray = std::array<long double, Keys>;
    using ValueArray = std::array<long double, Values>;

    // Compares the stored bytes of the arguments where they lie, so that
    // looking up fields costs no loads and stores of extended values.
    template <class... Arguments>
    bool Holds(const Arguments&... k) const {
        static_assert(sizeof...(Arguments) == Keys);
        if (!filled) return false;
        std::size_t i = 0;
        return (SameBytes(k, key[i++]) && ...);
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
