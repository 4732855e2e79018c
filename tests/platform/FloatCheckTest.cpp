// Checked arithmetic: which conditions are reported, with which message, and
// that nothing is left unmasked for other code to trip over.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/FloatCheck.h"

namespace {

using platform::fp::Checked;

// volatile keeps the compiler from folding the operations away.
volatile long double gZero = 0;
volatile long double gOne = 1;
volatile long double gHuge = LDBL_MAX;
volatile long double gTiny = LDBL_MIN;

std::string MessageOf(long double (*operation)()) {
    platform::fp::ClearFlags();
    try {
        (void)operation();
    } catch (const platform::RuntimeError& e) {
        return e.what();
    }
    return "";
}

struct OperationCase {
    std::string name;
    long double (*operation)();
    std::string message;  // empty: must not raise
};

class CheckedOperations : public ::testing::TestWithParam<OperationCase> {};

TEST_P(CheckedOperations, ReportOnlyInvalidDivisionByZeroAndOverflow) {
    EXPECT_EQ(MessageOf(GetParam().operation), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, CheckedOperations,
    ::testing::Values(OperationCase{"ZeroOverZero", [] { return Checked(gZero / gZero); },
                                    "Invalid floating point operation"},
                      OperationCase{"OneOverZero", [] { return Checked(gOne / gZero); },
                                    "Floating point division by zero"},
                      OperationCase{"HugeTimesHuge", [] { return Checked(gHuge * gHuge); },
                                    "Floating point overflow"},
                      OperationCase{"LnOfZero", [] { return Checked(platform::fp::Ln(gZero)); },
                                    "Floating point division by zero"},
                      OperationCase{"LnOfNegative", [] { return Checked(platform::fp::Ln(-gOne)); },
                                    "Invalid floating point operation"},
                      OperationCase{"ExpTooLarge", [] { return Checked(platform::fp::Exp(gHuge)); },
                                    "Floating point overflow"},
                      OperationCase{"Underflow", [] { return Checked(gTiny * gTiny); }, ""},
                      OperationCase{"Denormal", [] { return Checked(gTiny / 1024); }, ""},
                      OperationCase{"Inexact", [] { return Checked(gOne / 3); }, ""},
                      OperationCase{"ExpUnderflow",
                                    [] { return Checked(platform::fp::Exp(-gHuge)); }, ""}),
    [](const auto& info) { return info.param.name; });

TEST(CheckedArithmetic, TheFirstConditionWinsOverLaterOnes) {
    // The overflow produces infinity; inf - inf afterwards would be invalid,
    // but the calculation stops at the overflow.
    const std::string message = MessageOf([] {
        const long double big = Checked(gHuge * gHuge);
        return Checked(big - big);
    });
    EXPECT_EQ(message, "Floating point overflow");
}

TEST(CheckedArithmetic, LeavesTheControlWordAsItFoundIt) {
    std::uint16_t before;
    std::uint16_t after;
    asm volatile("fnstcw %0" : "=m"(before));
    (void)MessageOf([] { return Checked(gOne / gZero); });
    asm volatile("fnstcw %0" : "=m"(after));
    EXPECT_EQ(before, after);
    // All x87 exceptions stay masked, so nothing can trap outside a check.
    EXPECT_EQ(after & 0x3F, 0x3F);
    EXPECT_EQ(platform::fp::RaisedFlags(), 0) << "flags cleared when the error is raised";
}

TEST(ProcessorSine, OutOfRangeGivesZeroAndInRangeIsTheSine) {
    EXPECT_EQ(platform::fp::ProcessorSin(std::ldexp(1.0L, 63)), 0.0L);
    EXPECT_NEAR(platform::fp::ProcessorSin(0.5L), 0.47942553860420300027L, 1e-18L);
    // Just above pi: a tiny negative value, as the reflection formula meets it.
    EXPECT_LT(platform::fp::ProcessorSin(3.1415926535897932385L), 0.0L);
}

}  // namespace
