// ln Γ: the three branches, the series' own error near 1 and 2, and where the
// reflection formula can and cannot be evaluated.

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ReferenceTable.h"
#include "numerics/BetaUnit.h"
#include "platform/Errors.h"

namespace {

// The references: tests/reference/beta_reference.py writes them, with each
// case's argument, into this table.
const char* const kTable = VANTREL_REFERENCE_DIR "/beta_values.tsv";

// A case's reference row: name, function, x, a, b, value, ...
std::vector<std::string> ReferenceRow(const std::string& name) {
    const auto rows = testsupport::ReadNamedRows(kTable);
    const auto row = rows.find(name);
    if (row == rows.end() || row->second.size() < 6 || row->second[1] != "LogGamma") return {};
    return row->second;
}

struct LogGammaCase {
    std::string name;
    long double tolerance;
};

class LogGammaValues : public ::testing::TestWithParam<LogGammaCase> {};

// The reference is the series/reflection formula at 60 digits, or in the
// extended format's own arithmetic where marked so in the table.
TEST_P(LogGammaValues, MatchesTheFormulaEvaluatedInHighPrecision) {
    const LogGammaCase& c = GetParam();
    const std::vector<std::string> row = ReferenceRow(c.name);
    ASSERT_FALSE(row.empty()) << "no LogGamma row " << c.name << " in " << kTable;
    const long double x = testsupport::ReferenceNumber(row[2]);
    const long double expected = testsupport::ReferenceNumber(row[5]);
    ASSERT_FALSE(std::isnan(x) || std::isnan(expected)) << row[2] << " " << row[5];
    EXPECT_NEAR(LogGamma(x), expected, c.tolerance) << "x = " << row[2];
}

// The series leaves an error of about 1e-10, so at 1 and 2 the result is not
// 0: a test against the true ln Γ would pass a wrong constant or a wrong
// evaluation order.
const LogGammaCase kLogGammaCases[] = {
    {"SeriesAtOne", 1e-19L},
    {"SeriesAtTwo", 1e-19L},
    {"SeriesAtOneAndAHalf", 1e-18L},
    {"SeriesAtTen", 1e-17L},
    {"SeriesAtHundredThousand", 1e-12L},
    {"ReflectionAtOneHalf", 1e-18L},
    // About -ln x. The sine is taken just below pi, where the processor's
    // sine carries a relative error of about 1e-11 from its own pi.
    {"ReflectionAtOneBillionth", 1e-9L},
    // 1 - 2^-64 is still below 1, so the sine stays positive; the
    // processor's sine differs from the exact one in the last digits here.
    {"ReflectionAtTwoToMinus64", 0.05L},
};

INSTANTIATE_TEST_SUITE_P(Branches, LogGammaValues, ::testing::ValuesIn(kLogGammaCases),
                         [](const auto& info) { return info.param.name; });

// Every LogGamma row of the table is a case above: a reference added to the
// script is not left unchecked.
TEST(LogGamma, EveryReferenceRowIsACase) {
    std::set<std::string> names;
    for (const LogGammaCase& c : kLogGammaCases) names.insert(c.name);
    std::size_t rows = 0;
    for (const auto& [name, row] : testsupport::ReadNamedRows(kTable)) {
        if (row.size() < 2 || row[1] != "LogGamma") continue;
        ++rows;
        EXPECT_EQ(names.count(name), 1u) << name << " has no case";
    }
    EXPECT_EQ(rows, names.size()) << kTable;
}

TEST(LogGamma, ZeroIsExactlyZero) {
    EXPECT_EQ(LogGamma(0.0L), 0.0L);
    EXPECT_FALSE(std::signbit(LogGamma(0.0L)));
}

struct FailingCase {
    std::string name;
    long double x;
};

class LogGammaFailures : public ::testing::TestWithParam<FailingCase> {};

// From 2^-65 down, 1 - x rounds to 1, pi(1 - x) lies just above pi and its
// sine is negative: the logarithm is an invalid operation. A NaN is an
// invalid operand.
TEST_P(LogGammaFailures, RaiseInvalidOperation) {
    try {
        (void)LogGamma(GetParam().x);
        FAIL() << "no error raised";
    } catch (const platform::InvalidOpError& e) {
        EXPECT_STREQ(e.what(), "Invalid floating point operation");
    }
}

INSTANTIATE_TEST_SUITE_P(BelowTwoToMinus65, LogGammaFailures,
                         ::testing::Values(FailingCase{"TwoToMinus65", std::ldexp(1.0L, -65)},
                                           FailingCase{"TenToMinus20", 1e-20L},
                                           FailingCase{"TwoToMinus1002", std::ldexp(1.0L, -1002)},
                                           // Would otherwise reflect into itself without end.
                                           FailingCase{"NotANumber", std::nanl("")}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
