// SPDX-License-Identifier: GPL-3.0-or-later
// vantrel-solve --format: every format for one case and for a batch, CSV's
// quoting, JSON Lines read back, --digits in the export formats, and bad
// format names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JsonReader.h"
#include "ToolProcess.h"
#include "WorkedExamples.h"

namespace {

using testsupport::JsonReader;
using testsupport::JsonValue;
using toolprocess::Blocks;
using toolprocess::CsvRecords;
using toolprocess::Lines;
using toolprocess::RunTool;
using toolprocess::ToolRun;

// A fit, an approximation, a skipped bisection and an input that does not
// read, with a comment line the tool skips.
const std::string kBatch =
    "5 0.15 15 0.75\n"
    "# skipped\n"
    "5 0.0001 95 0.001\n"
    "50 0.9 95 0.5\n"
    "5 abc 15 0.75\n";
const std::vector<std::string> kStatuses = {"fit", "approximate", "no-bracket", "error"};

struct FormatCase {
    const char* name;
    std::string format;
    // Checks one run's standard output: `cases` results whose statuses are
    // the first entries of kStatuses.
    void (*check)(const std::string& out, std::size_t cases);
};

void CheckTsv(const std::string& out, std::size_t cases) {
    const auto lines = Lines(out);
    ASSERT_EQ(lines.size(), cases + 1);
    EXPECT_EQ(lines[0], "LQ\tLX\tUQ\tUX\tmean\ttotal\ta\tb\tbrack1\tbrack2\tbrack3\tstatus\tnote");
    for (std::size_t i = 0; i < cases; ++i) {
        EXPECT_EQ(toolprocess::Fields(lines[i + 1])[11], kStatuses[i]);
    }
    EXPECT_EQ(toolprocess::Fields(lines[1])[6], "0.47810331");
}

void CheckCsv(const std::string& out, std::size_t cases) {
    const auto records = CsvRecords(out);
    ASSERT_EQ(records.size(), cases + 1);
    EXPECT_EQ(records[0][0], "LQ");
    EXPECT_EQ(records[0][12], "note");
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].size(), 13u) << "record " << i;
        if (i > 0 && records[i].size() == 13u) {
            EXPECT_EQ(records[i][11], kStatuses[i - 1]);
        }
    }
    // The same columns as the tsv row, numbers written alike.
    EXPECT_EQ(records[1][4], "0.88611364");
    EXPECT_EQ(records[1][6], "0.47810331");
}

void CheckJson(const std::string& out, std::size_t cases) {
    const auto lines = Lines(out);
    ASSERT_EQ(lines.size(), cases);
    for (std::size_t i = 0; i < cases; ++i) {
        const std::optional<JsonValue> json = JsonReader(lines[i]).Read();
        ASSERT_TRUE(json) << lines[i];
        EXPECT_EQ((*json)["outcome"].String(), kStatuses[i]);
        EXPECT_EQ((*json)["given"].Array().size(), 4u);
    }
    const JsonValue first = *JsonReader(lines[0]).Read();
    // The first worked example's a and b, to the shown m's last digit.
    const worked::ShownShape shown = worked::ShapeFromShown(worked::First());
    EXPECT_NEAR(first["a"].Number(), static_cast<double>(shown.a),
                static_cast<double>(shown.slack));
    EXPECT_NEAR(first["b"].Number(), static_cast<double>(shown.b),
                static_cast<double>(shown.slack));
    EXPECT_EQ(first["given"].Array()[1].String(), "0.15");
    EXPECT_EQ(first["inputs"]["lowerX"].Number(), 0.15);
}

// A code format: one line per case, the worked example's a and b in the
// first, the status as a comment on the other lines, an error line a
// comment alone.
void CheckCode(const std::string& out, std::size_t cases, const std::string& mark,
               const std::string& start) {
    const auto lines = Lines(out);
    ASSERT_EQ(lines.size(), cases);
    EXPECT_EQ(lines[0].rfind(start, 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("0.478103"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("0.0614475"), std::string::npos) << lines[0];
    for (std::size_t i = 1; i < cases; ++i) {
        const std::string verdict = mark + " " + kStatuses[i] + ": ";
        if (kStatuses[i] == "error") {
            EXPECT_EQ(lines[i].rfind(verdict, 0), 0u) << lines[i];
        } else {
            EXPECT_EQ(lines[i].rfind(start, 0), 0u) << lines[i];
            EXPECT_NE(lines[i].find(mark), std::string::npos) << lines[i];
            EXPECT_NE(lines[i].find(kStatuses[i] + ": "), std::string::npos) << lines[i];
        }
    }
}

void CheckText(const std::string& out, std::size_t cases) {
    const auto blocks = Blocks(out);
    ASSERT_EQ(blocks.size(), cases);
    for (std::size_t i = 0; i < cases; ++i) {
        ASSERT_FALSE(blocks[i].empty());
        EXPECT_EQ(blocks[i][0].rfind("case: ", 0), 0u) << blocks[i][0];
        bool hasVerdict = false;
        for (const std::string& line : blocks[i])
            hasVerdict |= line.rfind(kStatuses[i] + ": ", 0) == 0;
        EXPECT_TRUE(hasVerdict) << "case " << i;
    }
    EXPECT_EQ(blocks[0][0], "case: 5 0.15 15 0.75");
    EXPECT_EQ(blocks[0][1], "a = 0.478103");
    EXPECT_EQ(blocks[0][2], "b = 0.0614475");
}

const FormatCase kFormats[] = {
    {"Tsv", "tsv", CheckTsv},
    {"Csv", "csv", CheckCsv},
    {"Json", "json", CheckJson},
    {"R", "r",
     [](const std::string& out, std::size_t n) {
         CheckCode(out, n, "#", "prior <- function(x) dbeta(x, shape1 = ");
     }},
    {"Stan", "stan",
     [](const std::string& out, std::size_t n) { CheckCode(out, n, "//", "theta ~ beta("); }},
    {"Jags", "jags",
     [](const std::string& out, std::size_t n) { CheckCode(out, n, "#", "theta ~ dbeta("); }},
    {"PyMC", "pymc",
     [](const std::string& out, std::size_t n) {
         CheckCode(out, n, "#", "pm.Beta(\"theta\", alpha=");
     }},
    {"SciPy", "scipy",
     [](const std::string& out, std::size_t n) { CheckCode(out, n, "#", "scipy.stats.beta("); }},
    {"PreliZ", "preliz",
     [](const std::string& out, std::size_t n) { CheckCode(out, n, "#", "pz.Beta(alpha="); }},
    {"Text", "text", CheckText},
};

class FormatOptionTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatOptionTest, OneCase) {
    const FormatCase& c = GetParam();
    const ToolRun run = RunTool({"--format", c.format, "5", "0.15", "15", "0.75"});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    c.check(run.out, 1);
    // --format=F is the same option.
    EXPECT_EQ(RunTool({"--format=" + c.format, "5", "0.15", "15", "0.75"}).out, run.out);
}

TEST_P(FormatOptionTest, Batch) {
    const FormatCase& c = GetParam();
    const ToolRun run = RunTool({"--format=" + c.format}, kBatch);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 1);  // the error row; an approximation counts as solved
    EXPECT_EQ(run.err, "");
    c.check(run.out, kStatuses.size());
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatOptionTest, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SolveToolFormatTest, TsvFormatIsTheDefaultByteForByte) {
    const ToolRun plain = RunTool({}, kBatch);
    const ToolRun tsv = RunTool({"--format", "tsv"}, kBatch);
    EXPECT_EQ(tsv.out, plain.out);
    EXPECT_EQ(tsv.exitCode, plain.exitCode);
}

TEST(SolveToolFormatTest, CsvQuotesFieldsWithCommasAndQuotes) {
    const ToolRun run = RunTool({"--format", "csv"}, "5 a,\"b\" 15 1\n");
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1],
              "5,\"a,\"\"b\"\"\",15,1,,,,,,,,error,"
              "\"LX: 'a,\"\"b\"\"' is not a valid floating point value\"\r");
    const auto records = CsvRecords(run.out);
    ASSERT_EQ(records.size(), 2u);
    ASSERT_EQ(records[1].size(), 13u);
    EXPECT_EQ(records[1][1], "a,\"b\"");
    EXPECT_EQ(records[1][12], "LX: 'a,\"b\"' is not a valid floating point value");
}

TEST(SolveToolFormatTest, CsvKeepsLineBreaksInsideQuotedFields) {
    // A line break inside an argument stays inside its field.
    // So does a carriage return on its own.
    const ToolRun run = RunTool({"--format", "csv", "5", "0.15\r", "15", "0.75\n"});
    const auto records = CsvRecords(run.out);
    ASSERT_EQ(records.size(), 2u);
    ASSERT_EQ(records[1].size(), 13u);
    EXPECT_EQ(records[1][1], "0.15\r");
    EXPECT_EQ(records[1][3], "0.75\n");
    EXPECT_EQ(records[1][11], "error");
}

// Text a spreadsheet would run as a formula gets a leading quote; numbers,
// negative ones included, stay as they are.
TEST(SolveToolFormatTest, CsvGuardsFormulasButNotNumbers) {
    const struct {
        std::string field;
        std::string written;
    } cases[] = {
        {"=1+2", "'=1+2"}, {"+SUM(A1)", "'+SUM(A1)"}, {"-2+3", "'-2+3"},
        {"@cmd", "'@cmd"}, {"\tx", "'\tx"},           {"\rx", "'\rx"},
        {"-0.1", "-0.1"},  {"+0.5", "+0.5"},          {"-1e-3", "-1e-3"},
        {"a=1", "a=1"},
    };
    for (const auto& c : cases) {
        const ToolRun run = RunTool({"--format", "csv", "5", c.field, "15", "0.75"});
        const auto records = CsvRecords(run.out);
        ASSERT_EQ(records.size(), 2u) << c.field;
        ASSERT_EQ(records[1].size(), 13u) << c.field;
        EXPECT_EQ(records[1][1], c.written) << c.field;
    }
}

// Every table row is UTF-8; a NUL inside a field leaves the note whole.
TEST(SolveToolFormatTest, TablesEscapeBytesThatAreNotUtf8) {
    const std::string input = std::string("5 a\xFF\xC3") + '\0' + "b\xC3\xA9 15 0.75\n";
    const std::string note = "LX: 'a\\xFF\\xC3\\x00b\xC3\xA9' is not a valid floating point value";
    const auto rows = Lines(RunTool({}, input).out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(toolprocess::Fields(rows[1])[1], "a\\xFF\\xC3\\x00b\xC3\xA9");
    EXPECT_EQ(toolprocess::Fields(rows[1])[12], note);
    const auto records = CsvRecords(RunTool({"--format", "csv"}, input).out);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1][1], std::string("a\\xFF\\xC3") + '\0' + "b\xC3\xA9");
    EXPECT_EQ(records[1][12], std::string("LX: 'a\\xFF\\xC3") + '\0' +
                                  "b\xC3\xA9' is not a valid floating point value");
    const auto text = Lines(RunTool({"--format", "text"}, input).out);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text[0], "case: 5 a\\xFF\\xC3\\x00b\xC3\xA9 15 0.75");
}

// An x that reads but that a double cannot hold is null, not 0.
TEST(SolveToolFormatTest, JsonInputTooSmallForADoubleIsNull) {
    const ToolRun run = RunTool({"--format", "json", "5", "1e-400", "15", "0.75"});
    const std::optional<JsonValue> json = JsonReader(Lines(run.out).at(0)).Read();
    ASSERT_TRUE(json) << run.out;
    EXPECT_NE((*json)["outcome"].String(), "error");
    EXPECT_TRUE((*json)["inputs"]["lowerX"].IsNull()) << run.out;
    EXPECT_EQ((*json)["inputs"]["upperX"].Number(), 0.75);
}

// Typed text echoed in a model-code comment keeps letters, digits, space,
// ".", "+" and "-"; every other byte is \xHH, so a typed "coding=" cannot
// set Python's source encoding.
TEST(SolveToolFormatTest, CommentsEchoTypedTextOnlyInSafeForm) {
    const ToolRun run = RunTool({"--format", "scipy"},
                                "5 coding=utf-7 15 0.75\n"
                                "5 +AAo-print('INJECTED')# 15 0.75\n"
                                "5 0.15 15 0.75\n");
    const auto lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "# error: LX: 'coding\\x3Dutf-7' is not a valid floating point value");
    EXPECT_EQ(lines[1],
              "# error: LX: '+AAo-print\\x28\\x27INJECTED\\x27\\x29\\x23' is not a valid "
              "floating point value");
    EXPECT_EQ(lines[2], "scipy.stats.beta(0.478103, 0.0614475)");
}

TEST(SolveToolFormatTest, JsonLinesOnePerCaseLine) {
    std::string input;
    constexpr int kCases = 250;
    for (int i = 0; i < kCases; ++i) input += i % 5 == 4 ? "5 0.15\n# note\n\n" : "5 0.2 95 0.6\n";
    const ToolRun run = RunTool({"--format", "json"}, input);
    EXPECT_EQ(run.exitCode, 1);
    const auto lines = Lines(run.out);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kCases));
    int errors = 0;
    for (const std::string& line : lines) {
        const auto json = JsonReader(line).Read();
        ASSERT_TRUE(json) << line;
        errors += (*json)["outcome"].String() == "error";
    }
    EXPECT_EQ(errors, kCases / 5);
    // A line with two fields: the other two are given as empty texts.
    const auto error = *JsonReader(lines[4]).Read();
    EXPECT_EQ(error["given"].Array()[2].String(), "");
    EXPECT_TRUE(error["inputs"]["lowerPercent"].IsNull());
    EXPECT_TRUE(error["a"].IsNull());
}

struct DigitsCase {
    const char* name;
    std::vector<std::string> args;
    std::string out;
};

// a = 0.478103308705613..., b = 0.0614474725443869..., m = 0.886113643...,
// n = 0.53955078125 exactly.
const DigitsCase kDigitsCases[] = {
    {"RThree",
     {"--format", "r", "--digits", "3"},
     "prior <- function(x) dbeta(x, shape1 = 0.478, shape2 = 0.0614)\n"},
    {"SciPyTen",
     {"--digits=10", "--format=scipy"},
     "scipy.stats.beta(0.4781033087, 0.06144747254)\n"},
    {"JagsDefaultSix", {"--format", "jags"}, "theta ~ dbeta(0.478103, 0.0614475)\n"},
    {"StanTwo",
     {"--format", "stan", "--digits", "2"},
     "theta ~ beta(0.48, 0.061);  // theta ~ beta_proportion(0.89, 0.54);\n"},
};

class DigitsFormatTest : public ::testing::TestWithParam<DigitsCase> {};

TEST_P(DigitsFormatTest, NumbersHaveTheDigitsAsked) {
    std::vector<std::string> args = GetParam().args;
    for (const char* value : {"5", "0.15", "15", "0.75"}) args.emplace_back(value);
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Cases, DigitsFormatTest, ::testing::ValuesIn(kDigitsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SolveToolFormatTest, JsonNumbersIgnoreDigits) {
    const std::vector<std::string> values = {"5", "0.15", "15", "0.75"};
    std::vector<std::string> withDigits = {"--format", "json", "--digits", "2"};
    withDigits.insert(withDigits.end(), values.begin(), values.end());
    std::vector<std::string> without = {"--format", "json"};
    without.insert(without.end(), values.begin(), values.end());
    EXPECT_EQ(RunTool(withDigits).out, RunTool(without).out);
}

struct BadFormat {
    const char* name;
    std::vector<std::string> args;
    std::string errFragment;
};

const BadFormat kBadFormats[] = {
    {"Unknown", {"--format", "xml"}, "not 'xml'"},
    {"WrongCase", {"--format=TSV"}, "not 'TSV'"},
    {"Empty", {"--format="}, "not ''"},
    {"Missing", {"--format"}, "--format needs a value"},
};

class BadFormatTest : public ::testing::TestWithParam<BadFormat> {};

TEST_P(BadFormatTest, IsACommandLineErrorNamingTheFormats) {
    const ToolRun run = RunTool(GetParam().args, "5 0.15 15 0.75\n");
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(GetParam().errFragment), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("tsv, csv, text, r, stan, jags, pymc, scipy, preliz, json"),
              std::string::npos)
        << run.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, BadFormatTest, ::testing::ValuesIn(kBadFormats),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
