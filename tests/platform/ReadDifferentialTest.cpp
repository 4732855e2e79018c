// Reading agrees with the C library's correctly rounded strtold on texts of up
// to 19 significant digits whose power of ten (exponent less fraction digits)
// lies within -27..27.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

#include "platform/NumberText.h"

namespace {

class RandomDecimalText {
  public:
    explicit RandomDecimalText(std::uint64_t seed) : engine_(seed) {}

    std::string Next() {
        const int significant = Uniform(1, 19);
        std::string digits(static_cast<std::size_t>(Uniform(0, 3)), '0');  // leading zeros
        digits.push_back(static_cast<char>('0' + Uniform(1, 9)));
        for (int i = 1; i < significant; ++i)
            digits.push_back(static_cast<char>('0' + Uniform(0, 9)));
        const int allDigits = static_cast<int>(digits.size());
        const int fractionDigits = Uniform(0, allDigits);
        const int powerOfTen = Uniform(-27, 27);
        const int exponent = powerOfTen + fractionDigits;

        std::string text(static_cast<std::size_t>(Uniform(0, 2)), ' ');
        const int sign = Uniform(0, 2);
        if (sign == 1) text.push_back('-');
        if (sign == 2) text.push_back('+');
        const int whole = allDigits - fractionDigits;
        text.append(digits, 0, static_cast<std::size_t>(whole));
        if (fractionDigits > 0 || Uniform(0, 3) == 0) {
            text.push_back('.');
            text.append(digits, static_cast<std::size_t>(whole));
        }
        if (exponent != 0 || Uniform(0, 3) == 0) {
            text.push_back(Uniform(0, 1) == 0 ? 'e' : 'E');
            if (exponent >= 0 && Uniform(0, 1) == 0) text.push_back('+');
            text.append(std::to_string(exponent));
        }
        text.append(static_cast<std::size_t>(Uniform(0, 2)), ' ');
        return text;
    }

  private:
    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine_); }
    std::mt19937_64 engine_;
};

TEST(ReadDifferentialTest, MatchesCorrectlyRoundedReadingInTheExactRange) {
    constexpr int kTexts = 200000;
    constexpr std::uint64_t kSeed = 20261216;
    RandomDecimalText texts(kSeed);
    int mismatches = 0;
    for (int i = 0; i < kTexts; ++i) {
        const std::string text = texts.Next();
        char* end = nullptr;
        const long double reference = std::strtold(text.c_str(), &end);
        ASSERT_EQ(std::string(end).find_first_not_of(' '), std::string::npos) << text;
        const long double value = platform::ReadExtended(text, '.');
        if (value != reference || std::signbit(value) != std::signbit(reference)) {
            if (++mismatches <= 10) {
                ADD_FAILURE() << "'" << text << "' read as " << static_cast<double>(value);
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << "of " << kTexts << " texts (seed " << kSeed << ")";
}

}  // namespace
