// Texts the fuzz targets turned up, kept as ordinary cases.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/NumberText.h"

namespace {

// At most 19 significant digits and a power of ten the reader can apply
// exactly, once trailing zeros are counted in the power and surplus powers
// join the digits: each must read as the C library's correctly rounded value.
class ExactRangeText : public ::testing::TestWithParam<const char*> {};

TEST_P(ExactRangeText, ReadsCorrectlyRounded) {
    const char* text = GetParam();
    EXPECT_EQ(platform::ReadExtended(text, '.'), std::strtold(text, nullptr)) << text;
}

INSTANTIATE_TEST_SUITE_P(FuzzFindings, ExactRangeText,
                         ::testing::Values(
                             // Trailing zeros made the gathered integer inexact.
                             "1000000000000000010.0000", "1000000000000000000000000000000",
                             "12345000000000000000000000000000000000000000",
                             // A power beyond 10^27 was applied as a rounded constant.
                             "42e33", "1792e35", "5336733e35"));

}  // namespace
