// The incomplete beta evaluator: exact end points, the branch test, the
// values the searches depend on, and the errors of a zero shape parameter.

#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ReferenceTable.h"
#include "numerics/BetaUnit.h"
#include "platform/Errors.h"

namespace {

class BetaiTest : public ::testing::Test {
  protected:
    void SetUp() override { platform::CreateForm(BetaForm); }
    void TearDown() override { platform::DestroyForms(); }

    static long double Evaluate(long double x, long double a, long double b) {
        BetaForm->X = x;
        BetaForm->A = a;
        BetaForm->B = b;
        return BetaForm->BETAI();
    }
};

TEST_F(BetaiTest, FormCreateClearsTheArgumentsAndBetaiLeavesThemAlone) {
    EXPECT_EQ(BetaForm->X, 0.0L);
    EXPECT_EQ(BetaForm->A, 0.0L);
    EXPECT_EQ(BetaForm->B, 0.0L);
    EXPECT_EQ(BetaForm->Caption(), "BetaForm");
    EXPECT_FALSE(BetaForm->Visible());
    (void)Evaluate(0.3L, 5, 7);
    EXPECT_EQ(BetaForm->X, 0.3L);
    EXPECT_EQ(BetaForm->A, 5.0L);
    EXPECT_EQ(BetaForm->B, 7.0L);
}

// The references: tests/reference/beta_reference.py writes them, with each
// case's arguments, into this table.
const char* const kTable = VANTREL_REFERENCE_DIR "/beta_values.tsv";

// A case's arguments and reference, from its row: name, function, x, a, b,
// value, ...
struct Reference {
    long double x, a, b;
    long double value;
};

std::optional<Reference> ReferenceFor(const std::string& name) {
    const auto rows = testsupport::ReadNamedRows(kTable);
    const auto row = rows.find(name);
    if (row == rows.end() || row->second.size() < 6 || row->second[1] != "BETAI") {
        return std::nullopt;
    }
    const std::vector<std::string>& f = row->second;
    const Reference r{testsupport::ReferenceNumber(f[2]), testsupport::ReferenceNumber(f[3]),
                      testsupport::ReferenceNumber(f[4]), testsupport::ReferenceNumber(f[5])};
    if (std::isnan(r.x) || std::isnan(r.a) || std::isnan(r.b) || std::isnan(r.value)) {
        return std::nullopt;
    }
    return r;
}

struct BetaiCase {
    std::string name;
    long double tolerance;  // 0: exactly the reference
};

class BetaiValues : public BetaiTest, public ::testing::WithParamInterface<BetaiCase> {};

TEST_P(BetaiValues, MatchReference) {
    const BetaiCase& c = GetParam();
    const std::optional<Reference> r = ReferenceFor(c.name);
    ASSERT_TRUE(r.has_value()) << "no BETAI row " << c.name << " in " << kTable;
    const long double v = Evaluate(r->x, r->a, r->b);
    if (c.tolerance == 0) {
        EXPECT_EQ(v, r->value);
    } else {
        EXPECT_NEAR(v, r->value, c.tolerance);
    }
}

const long double kBelowHalf = std::nextafter(0.5L, 0.0L);

// References: the same formula at 60 digits, or in 64-bit binary arithmetic
// where the rounding decides; the end points are exact by construction of
// the front factor.
const BetaiCase kBetaiCases[] = {
    {"ZeroGivesExactlyZero", 0},
    {"OneGivesExactlyOne", 0},
    {"ZeroWithTinyShapes", 0},
    {"OneWithTinyShapes", 0},
    // The true value is 0.2103046173; the series error shows at 1e-9.
    {"ThreeTenthsFiveSeven", 1e-17L},
    {"OneTenthTwoThree", 1e-17L},
    {"NineTenthsHalfHalf", 1e-17L},
    {"NearOneSmallB", 1e-16L},
    // Not exactly one half: the log-gamma series error.
    {"HalfWithFiveEighths", 1e-17L},
    {"HalfWithOneOne", 1e-18L},
    // 0.5 is the switch point for A = B: the complement branch is taken.
    {"HalfWithHundredHundred", 1e-16L},
    {"JustBelowHalfWithHundredHundred", 1e-16L},
};

INSTANTIATE_TEST_SUITE_P(References, BetaiValues, ::testing::ValuesIn(kBetaiCases),
                         [](const auto& info) { return info.param.name; });

// Every BETAI row of the table is a case above, and the one just below one
// half is the largest extended value there.
TEST(BetaiTable, EveryReferenceRowIsACase) {
    std::set<std::string> names;
    for (const BetaiCase& c : kBetaiCases) names.insert(c.name);
    std::size_t rows = 0;
    for (const auto& [name, row] : testsupport::ReadNamedRows(kTable)) {
        if (row.size() < 2 || row[1] != "BETAI") continue;
        ++rows;
        EXPECT_EQ(names.count(name), 1u) << name << " has no case";
    }
    EXPECT_EQ(rows, names.size()) << kTable;
    const std::optional<Reference> below = ReferenceFor("JustBelowHalfWithHundredHundred");
    ASSERT_TRUE(below.has_value());
    EXPECT_EQ(below->x, kBelowHalf);
}

TEST_F(BetaiTest, StepsAtTheSwitchPointBecauseTheTestIsStrict) {
    // Just below the switch point the direct branch runs, at it the
    // complement: the value steps down although x went up.
    EXPECT_GT(Evaluate(kBelowHalf, 100, 100), Evaluate(0.5L, 100, 100));
    EXPECT_GT(Evaluate(0.5L, 0.625L, 0.625L), 0.5L + 1e-8L);
    // A mean fraction just above one half at the total 1.25: the direct branch.
    EXPECT_LT(Evaluate(0.5L, 0.625L + 1e-15L, 0.625L - 1e-15L), 0.5L - 1e-8L);
}

struct ErrorCase {
    std::string name;
    long double x, a, b;
    std::string message;
};

class BetaiErrors : public BetaiTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(BetaiErrors, RaiseTheRuntimeError) {
    const ErrorCase& c = GetParam();
    try {
        (void)Evaluate(c.x, c.a, c.b);
        FAIL() << "no error raised";
    } catch (const platform::RuntimeError& e) {
        EXPECT_EQ(e.what(), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ZeroShapes, BetaiErrors,
    ::testing::Values(
        ErrorCase{"ZeroAInsideIsDivisionByZero", 0.1L, 0, 3, "Floating point division by zero"},
        ErrorCase{"ZeroAAtZeroIsZeroOverZero", 0.0L, 0, 3, "Invalid floating point operation"},
        ErrorCase{"ZeroBAtOneIsZeroOverZero", 1.0L, 2, 0, "Invalid floating point operation"},
        ErrorCase{"ShapesAtTwoToMinus66", 0.5L, std::ldexp(1.0L, -66), std::ldexp(1.0L, -66),
                  "Invalid floating point operation"},
        ErrorCase{"ShapeAtTwoToMinus1002", 0.3L, std::ldexp(1.0L, -1002), 1,
                  "Invalid floating point operation"}),
    [](const auto& info) { return info.param.name; });

TEST_F(BetaiTest, ZeroAInTheComplementBranchGivesAValue) {
    // X >= 1/(B + 2) takes the second branch, where A = 0 is harmless.
    const long double v = Evaluate(0.5L, 0, 3);
    EXPECT_TRUE(std::isfinite(v));
}

TEST_F(BetaiTest, ExceptionFlagsLeftByOtherCodeAreNotReported) {
    volatile long double zero = 0;
    volatile long double junk = zero / zero;  // leaves the invalid flag raised
    (void)junk;
    const std::optional<Reference> r = ReferenceFor("ThreeTenthsFiveSeven");
    ASSERT_TRUE(r.has_value()) << kTable;
    EXPECT_NEAR(Evaluate(r->x, r->a, r->b), r->value, 1e-17L);
}

}  // namespace
