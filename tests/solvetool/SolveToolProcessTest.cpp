// vantrel-solve run as a process: worked examples, batches with bad lines,
// exit statuses, a reader that goes away, and the regional settings.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "ToolProcess.h"
#include "WorkedExamples.h"

namespace {

using toolprocess::Fields;
using toolprocess::Lines;
using toolprocess::RunTool;
using toolprocess::RunToolWithoutReader;
using toolprocess::ToolRun;

// The tab-separated names stand in the same order as the Column enumerators below; a change to one
// needs the same change to the other.
const std::string kHeader =
    "LQ\tLX\tUQ\tUX\tmean\ttotal\ta\tb\tbrack1\tbrack2\tbrack3\tstatus\tnote";

// Positions of the fields in a row, counted from 0. A plain enum is used as an index without a
// cast.
enum Column {
    kLQ,
    kLX,
    kUQ,
    kUX,
    kMean,
    kTotal,
    kA,
    kB,
    kBrack1,
    kBrack2,
    kBrack3,
    kStatus,
    kNote
};
// Must stay kNote + 1, the number of names in the header.
constexpr std::size_t kColumns = 13;

// The rows of a run's output after checking the header and the row shape.
std::vector<std::vector<std::string>> Rows(const ToolRun& run) {
    const std::vector<std::string> lines = Lines(run.out);
    // The ASSERT macros return without a value and so cannot be used in a function that returns
    // rows. The check is therefore an EXPECT followed by an explicit return.
    EXPECT_FALSE(lines.empty());
    if (lines.empty()) return {};
    EXPECT_EQ(lines[0], kHeader);
    std::vector<std::vector<std::string>> rows;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        rows.push_back(Fields(lines[i]));
        EXPECT_EQ(rows.back().size(), kColumns) << lines[i];
        // A row of the wrong length has already been reported. Padding it with empty fields lets
        // callers index up to kNote without reading past the end.
        rows.back().resize(kColumns);
    }
    return rows;
}

// Text that does not start with a number, an empty field included, reads as 0. The long double
// keeps the digits that the 21-digit test needs.
long double Read(const std::string& text) {
    return std::strtold(text.c_str(), nullptr);
}

// a and b are n * m and n * (1 - m): from the shown 8-digit values they must
// give back m and n to the shown precision.
void ExpectShapeParametersMatch(const std::vector<std::string>& row) {
    // Adding the two gives n, and a / (a + b) gives m. For a total of 0.53955078125 and a mean of
    // 0.88611364, a is about 0.4781 and b about 0.0614. The total is compared as a ratio because
    // it can be far from 1, while the mean lies between 0 and 1 and is compared directly.
    const long double a = Read(row[kA]);
    const long double b = Read(row[kB]);
    EXPECT_NEAR(static_cast<double>((a + b) / Read(row[kTotal])), 1.0, 2e-8) << row[kTotal];
    EXPECT_NEAR(static_cast<double>(a / (a + b)), static_cast<double>(Read(row[kMean])), 2e-8);
}

// The tool's note for each worked example says this, among other things.
struct WorkedExample {
    // Serves twice: as the key that worked::Named looks up and as the name of the test.
    const char* name;
    std::string noteFragment;
};

const WorkedExample kWorkedExamples[] = {
    {"MetAtFirstTotal", "both statements met"},
    {"BisectFrom32", "both statements met"},
    {"BisectFrom64", "both statements met"},
    {"BisectFrom8", "both statements met"},
    {"NeverMetSkipsBisection", "met at no total up to 131072"},
    {"MetAt65536SkipsBisection", "met at total 65536"},
    {"ReverseOrderSkipsBisection", "reverse order"},
    {"QuantileBelowSmallestMidpoint", "both statements met"},
    {"TargetInBranchGap", "both statements met"},
    {"SameXDifferentPercentages", "the two statements give different percentages at the same x"},
    {"LowerXZero", "a lower x of exactly 0 lies below the lower quantile at every total"},
    {"UpperXZero", "Invalid floating point operation"},
    {"UpperXOne", "Invalid floating point operation"},
    // The tool refuses an x outside [0, 1] before it solves.
    {"LowerXNegative", "'-0.1' is outside [0, 1]"},
};

// GoogleTest finds this overload through the parameter's type and uses it to describe a failing
// case by the example's own data.
void PrintTo(const WorkedExample& ex, std::ostream* os) {
    worked::PrintTo(worked::Named(ex.name), os);
}

class WorkedExampleTest : public ::testing::TestWithParam<WorkedExample> {};

TEST_P(WorkedExampleTest, PrintsTheCalculatorsResults) {
    const WorkedExample& note = GetParam();
    const worked::Example& ex = worked::Named(note.name);
    const std::vector<std::string> args = worked::Inputs(ex);
    const ToolRun run = RunTool(args);
    ASSERT_TRUE(run.exited);
    // A refused or failed example yields an error row and status 1. An example that merely skips
    // the bisection still ends with 0.
    EXPECT_EQ(run.exitCode, ex.Fails() ? 1 : 0);
    EXPECT_EQ(run.err, "");
    const auto rows = Rows(run);
    ASSERT_EQ(rows.size(), 1u);
    const auto& row = rows[0];
    // The four inputs must come back as they were typed, not as numbers printed anew.
    EXPECT_EQ(std::vector<std::string>(row.begin(), row.begin() + 4), args);
    // Joins the filled result fields with single spaces to match the form of ShownLine. Empty
    // fields are left out, so an example with fewer results gives a shorter line. a and b are not
    // part of it and are checked separately at the end.
    std::string shown;
    for (const Column c : {kMean, kTotal, kBrack1, kBrack2, kBrack3}) {
        if (!row[c].empty()) shown += (shown.empty() ? "" : " ") + row[c];
    }
    EXPECT_EQ(shown, worked::ShownLine(ex));
    EXPECT_EQ(row[kStatus], ex.verdict);
    EXPECT_NE(row[kNote].find(note.noteFragment), std::string::npos) << row[kNote];
    // Without results a and b would both read as 0, and the ratio would be 0 / 0.
    if (!ex.Fails()) ExpectShapeParametersMatch(row);
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkedExampleTest, ::testing::ValuesIn(kWorkedExamples),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SolveToolTest, TwentyOneDigitsShowTheStoredValues) {
    const ToolRun run = RunTool({"--digits", "21", "5", "0.15", "15", "0.75"});
    ASSERT_EQ(run.exitCode, 0);
    const auto rows = Rows(run);
    ASSERT_EQ(rows.size(), 1u);
    // The bisection on the total ends exactly here.
    EXPECT_EQ(rows[0][kTotal], "0.53955078125");
    // The mean is a bisection midpoint k / 2^26, whose 21 digits start with
    // the 8 the calculator shows.
    EXPECT_EQ(rows[0][kMean].substr(0, 10), "0.88611364");
    // 23 characters are "0." and 21 digits.
    EXPECT_EQ(rows[0][kMean].size(), 23u) << rows[0][kMean];
    const long double m = Read(rows[0][kMean]);
    // Scaling by 2^26 changes just the exponent and loses nothing, so the product is a whole
    // number exactly when m is k / 2^26. This also shows that the printed digits read back to the
    // stored value.
    EXPECT_EQ(std::ldexp(m, 26), std::round(std::ldexp(m, 26)));
}

TEST(SolveToolTest, MixedBatchAnswersEveryCaseLineInOrder) {
    // Fifteen lines, of which the two comments and the two blank ones get no row. That leaves the
    // eleven rows listed below, in the order of their lines.
    const std::string input =
        "# lower q, lower x, upper q, upper x\n"
        "5 0.15 15 0.75\n"
        "\n"
        "   \t \n"
        "  # indented comment\n"
        "0 0.15 15 0.75\n"
        "5 abc 15 0.75\n"
        "5\t0.15\t5.5\t0.75\n"
        "5 0.15 15 1.5\n"
        "100 -0.2 15 0.75\n"
        "5 0.15 15\n"
        "5 0.15 15 0.75 9\n"
        "5 0,15 15 0.75\n"
        "50\t0.5\t95\t0.9\r\n"
        "5 0.15 15 0.75";  // no line break at the end
    const ToolRun run = RunTool({}, input);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 1);
    const auto rows = Rows(run);
    // Row 5 expects two fragments: a line with two bad fields has both named, so checking does not
    // stop at the first. An empty list means that the status alone is checked.
    const struct {
        std::string status;
        std::vector<std::string> noteFragments;
    } expected[] = {
        {"fit", {}},
        {"error", {"LQ: '0' is not a whole percentage from 1 to 99"}},
        {"error", {"LX: 'abc' is not a valid floating point value"}},
        {"error", {"UQ: '5.5' is not a whole percentage from 1 to 99"}},
        {"error", {"UX: '1.5' is outside [0, 1]"}},
        {"error", {"LQ: '100'", "LX: '-0.2' is outside [0, 1]"}},
        {"error", {"expected 4 fields", "found 3"}},
        {"error", {"found 5"}},
        {"error", {"LX: '0,15' is not a valid floating point value"}},
        {"fit", {}},
        {"fit", {}},
    };
    // The loop indexes both lists by row, so a different count has to end the test here.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i][kStatus], expected[i].status) << "row " << i;
        for (const std::string& fragment : expected[i].noteFragments) {
            EXPECT_NE(rows[i][kNote].find(fragment), std::string::npos)
                << "row " << i << ": " << rows[i][kNote];
        }
        // An error row leaves its result columns empty, so values from the case before it cannot
        // be taken for its own.
        if (expected[i].status == "error") {
            EXPECT_EQ(rows[i][kMean], "");
            EXPECT_EQ(rows[i][kBrack1], "");
        }
    }
    EXPECT_EQ(rows[9][kUX], "0.9");  // carriage return taken off
    EXPECT_EQ(rows[9][kMean], "0.49993986");
    // The last line repeats the first case after eight error rows and another fit, and still gets
    // the mean known for those inputs.
    EXPECT_EQ(rows[10][kMean], "0.88611364");
}

TEST(SolveToolTest, TenThousandLineBatchRunsToTheEnd) {
    // Ten kinds of line repeated in turn, 1000 of each, so that solved cases keep following
    // refused ones within one process.
    const struct {
        std::string line;
        std::string status;
    } kinds[] = {
        {"5 0.15 15 0.75", "fit"},   {"50 0.9 95 0.5", "no-bracket"}, {"5 x 15 0.75", "error"},
        {"0 0.15 15 0.75", "error"}, {"5 0.15 15", "error"},          {"5 0.15 15 2", "error"},
        {"1 2 3 4 5", "error"},      {"5 0.15 15 e", "error"},        {"5 1e500 15 0.1", "error"},
        {"5 0.15 $ 0.75", "error"},
    };
    constexpr std::size_t kLines = 10000;
    std::string input;
    for (std::size_t i = 0; i < kLines; ++i) input += kinds[i % std::size(kinds)].line + "\n";
    const ToolRun run = RunTool({}, input);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 1);
    const auto rows = Rows(run);
    ASSERT_EQ(rows.size(), kLines);
    // Counting gives one failure at the end instead of a message for each of possibly thousands of
    // rows.
    int mismatches = 0;
    for (std::size_t i = 0; i < kLines; ++i) {
        mismatches += rows[i][kStatus] != kinds[i % std::size(kinds)].status;
    }
    EXPECT_EQ(mismatches, 0);
    // Row 9990 is a multiple of ten and therefore of the first kind, the one with a known mean.
    EXPECT_EQ(rows[kLines - 10][kMean], "0.88611364");
}

// The final chunk of an overlong last line is not answered as a case.
TEST(SolveToolTest, OverlongLastLineIsOneErrorRow) {
    // The row must be the same whether the line ends with the input, a line feed or a carriage
    // return and line feed.
    for (const std::string end : {"", "\n", "\r\n"}) {
        const ToolRun run = RunTool({}, std::string(69632, '9') + "5 0.15 15 0.75" + end);
        EXPECT_EQ(run.exitCode, 1);
        const auto rows = Rows(run);
        ASSERT_EQ(rows.size(), 1u) << run.out;
        EXPECT_EQ(rows[0][kStatus], "error");
        EXPECT_NE(rows[0][kNote].find("line longer than 65536"), std::string::npos);
    }
}

// One run of the tool: arguments, the text on its standard input, and the status and output
// expected from it.
struct ExitCase {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    int exitCode;
    std::string outFragment;  // empty: nothing on standard output
    std::string errFragment;  // empty: nothing on standard error
};

// Status 0 means no error row, 1 at least one, and 2 a wrong command line. With --strict, a row
// that is approximate or has no bracket gives 4, but an error row takes precedence and gives 1.
// The same approximate case appears with and without --strict to show the difference.
const ExitCase kExitCases[] = {
    {"AllSolved", {}, "5 0.15 15 0.75\n50 0.9 95 0.5\n", 0, "fit", ""},
    {"EmptyBatch", {}, "", 0, "LQ\tLX", ""},
    {"OnlyComments", {}, "# nothing\n\n", 0, "LQ\tLX", ""},
    {"OneErrorRow", {}, "5 0.15 15 0.75\n5 0.15 15 7\n", 1, "error", ""},
    {"NegativeValueIsNotAnOption", {"5", "-0.1", "15", "0.75"}, "", 1, "'-0.1' is outside", ""},
    {"ValuesAfterDoubleDash", {"--", "5", "0.15", "15", "0.75"}, "", 0, "fit", ""},
    {"Help", {"--help"}, "", 0, "Usage: vantrel-solve", ""},
    {"ShortHelp", {"-h"}, "", 0, "Exit status", ""},
    {"HelpListsVersion", {"--help"}, "", 0, "--version", ""},
    {"Version", {"--version"}, "", 0, "vantrel ", ""},
    {"VersionReadsNoInput", {"--version"}, "5 0.15 15 0.75\n", 0, "vantrel ", ""},
    {"DigitsEquals", {"--digits=21", "5", "0.15", "15", "0.75"}, "", 0, "0.53955078125", ""},
    {"ThreeValues", {"5", "0.15", "15"}, "", 2, "", "expected the four values"},
    {"FiveValues", {"5", "0.15", "15", "0.75", "1"}, "", 2, "", "got 5"},
    {"UnknownOption", {"--verbose"}, "", 2, "", "unknown option '--verbose'"},
    {"DigitsMissing", {"--digits"}, "", 2, "", "--digits needs a value"},
    {"DigitsZero", {"--digits", "0"}, "", 2, "", "from 1 to 21"},
    {"DigitsTooMany", {"--digits", "22"}, "", 2, "", "from 1 to 21"},
    {"DigitsSigned", {"--digits", "+5"}, "", 2, "", "from 1 to 21, not '+5'"},
    {"ShortUnknownOption", {"-x", "5", "0.15", "15", "0.75"}, "", 2, "", "unknown option '-x'"},
    {"ApproximateWithoutStrict", {}, "5 0.0001 95 0.001\n", 0, "approximate", ""},
    {"StrictAllFit", {"--strict"}, "5 0.15 15 0.75\n", 0, "fit", ""},
    {"StrictApproximate",
     {"--strict"},
     "5 0.15 15 0.75\n5 0.0001 95 0.001\n",
     4,
     "approximate",
     ""},
    {"StrictNoBracket", {"--strict", "50", "0.9", "95", "0.5"}, "", 4, "no-bracket", ""},
    {"StrictErrorRowWins", {"--strict"}, "5 0.0001 95 0.001\n5 x 15 0.75\n", 1, "error", ""},
};

class ExitStatusTest : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitStatusTest, EndsWithTheDocumentedStatus) {
    const ExitCase& c = GetParam();
    const ToolRun run = RunTool(c.args, c.input);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, c.exitCode);
    // An empty fragment is compared in full, since a search for empty text would always succeed.
    // The effect is that a usage error must print nothing on standard output, and the runs that
    // get past the command line nothing on standard error.
    if (c.outFragment.empty()) {
        EXPECT_EQ(run.out, "");
    } else {
        EXPECT_NE(run.out.find(c.outFragment), std::string::npos) << run.out;
    }
    if (c.errFragment.empty()) {
        EXPECT_EQ(run.err, "");
    } else {
        EXPECT_NE(run.err.find(c.errFragment), std::string::npos) << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExitStatusTest, ::testing::ValuesIn(kExitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SolveToolTest, VersionIsOneLineWithTheProjectVersion) {
    const ToolRun run = RunTool({"--version"});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0);
    // The macro has to expand to a string literal, because the three parts are joined when the
    // test is compiled.
    EXPECT_EQ(run.out, "vantrel " VANTREL_PROJECT_VERSION "\n");
    EXPECT_EQ(run.err, "");
}

TEST(SolveToolTest, AnswersEachLineAsItArrives) {
    // Starts at a value the tool cannot exit with, so the last check fails if the helper does not
    // fill it in.
    int exitCode = -1;
    const std::string received =
        toolprocess::AnswerBeforeEndOfInput("5 0.15 15 0.75\n", 10000, exitCode);
    const std::vector<std::string> lines = Lines(received);
    // The header and one row: the header must not be repeated, and the single case must not be
    // answered twice.
    ASSERT_EQ(lines.size(), 2u) << received;
    EXPECT_EQ(lines[0], kHeader);
    EXPECT_EQ(Fields(lines[1])[kMean], "0.88611364");
    EXPECT_EQ(exitCode, 0);
}

TEST(SolveToolTest, ReaderGoingAwayEndsTheRunWithoutASignal) {
    std::string input;
    // Every line is refused, so a run that got through them would end with 1. Status 3 therefore
    // shows that the lost reader decided the outcome.
    for (int i = 0; i < 2000; ++i) input += "5 x 15 0.75\n";
    const ToolRun run = RunToolWithoutReader(input);
    // A process killed by SIGPIPE has no exit status of its own, so this is checked apart from the
    // status.
    EXPECT_TRUE(run.exited) << "killed by signal " << run.signal;
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.err, "");  // a closed pipe is an ordinary end, not reported
}

TEST(SolveToolTest, ControlCharactersInArgumentsStayInsideTheirField) {
    // Printed raw, the tab would add a column and the line feed would split the row in two. The
    // tool writes them as backslash sequences, which keeps one row of 13 fields; the doubled
    // backslashes below stand for single ones in the output.
    const ToolRun run = RunTool({"5", "0.15\t1", "15", "0.75\n\x7F"});
    EXPECT_EQ(run.exitCode, 1);
    const auto rows = Rows(run);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][kLX], "0.15\\t1");
    EXPECT_EQ(rows[0][kUX], "0.75\\n\\x7F");
    EXPECT_EQ(rows[0][kStatus], "error");
}

// Scripts get the same reading and output whatever the regional settings.
TEST(SolveToolTest, CommaRegionalSettingsChangeNothing) {
    const std::filesystem::path localeDir = VANTREL_TEST_LOCALE_DIR;
    // Without the compiled locale the tool could not switch to a decimal comma, and the test would
    // pass without having tried anything.
    if (!std::filesystem::exists(localeDir / "de_DE.UTF-8")) {
        GTEST_SKIP() << "no comma locale could be compiled (localedef and the Debian package "
                        "locales, which scripts/deps.sh installs, are needed)";
    }
    // The two lines pull in opposite directions: a reader that followed the comma locale would
    // accept 0,15 and stop at the point in 0.15.
    const std::string input = "5 0.15 15 0.75\n5 0,15 15 0.75\n";
    const ToolRun plain = RunTool({}, input, {{"LC_ALL", "C"}});
    // LOCPATH makes the C library look for locales in the test's directory, and LC_ALL overrides
    // the other locale variables inherited from the caller.
    const ToolRun comma =
        RunTool({}, input, {{"LOCPATH", localeDir.string()}, {"LC_ALL", "de_DE.UTF-8"}});
    // Comparing the whole output also covers the numbers as printed, which would otherwise show a
    // comma.
    EXPECT_EQ(comma.out, plain.out);
    EXPECT_EQ(comma.exitCode, 1);
    const auto rows = Rows(comma);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][kMean], "0.88611364");
    EXPECT_EQ(rows[1][kStatus], "error");
}

}  // namespace
