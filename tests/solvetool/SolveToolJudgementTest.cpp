// SPDX-License-Identifier: GPL-3.0-or-later
// vantrel-solve --judgements run as a process: every format for one case and
// for a batch, the columns, JSON read back, fits against an independent
// reference table, error rows that leave the batch going, the arguments as
// one case, streaming, and the help's promises.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "JsonReader.h"
#include "ReferenceTable.h"
#include "ToolProcess.h"
#include "fit/FitFormats.h"
#include "fit/JudgementFit.h"

namespace {

using testsupport::JsonArray;
using testsupport::JsonReader;
using testsupport::JsonValue;
using toolprocess::Fields;
using toolprocess::Lines;
using toolprocess::RunTool;
using toolprocess::ToolRun;

const std::string kHeader = "judgements\ta\tb\tm\tn\tmethod\tstatus\tworst\tnote";
enum Column { kCase, kA, kB, kM, kN, kMethod, kStatus, kWorst, kNote };
constexpr std::size_t kColumns = 9;

// An exact fit (typed with a comma and a tab), a compromise no Beta meets, a
// comment and a blank line, a word the grammar does not know, and a set the
// fitter has no method for.
const std::string kBatch =
    "q 5 0.0001,\tq 95 0.001\n"
    "q 10 0.1 q 50 0.5 q 90 0.52\n"
    "# skipped\n"
    "\n"
    "q 5 0.2 z 0.4\n"
    "q 5 0.1\n";
const std::vector<std::string> kStatuses = {"fit", "approximate", "error", "error"};
const std::vector<std::string> kEchoes = {"q 5 0.0001 q 95 0.001", "q 10 0.1 q 50 0.5 q 90 0.52",
                                          "q 5 0.2 z 0.4", "q 5 0.1"};

std::vector<std::vector<std::string>> Rows(const std::string& out) {
    const std::vector<std::string> lines = Lines(out);
    EXPECT_FALSE(lines.empty());
    if (lines.empty()) return {};
    EXPECT_EQ(lines[0], kHeader);
    std::vector<std::vector<std::string>> rows;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        rows.push_back(Fields(lines[i]));
        EXPECT_EQ(rows.back().size(), kColumns) << lines[i];
        rows.back().resize(kColumns);
    }
    return rows;
}

double Number(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

// The columns of one row, whatever the table: the statuses and echoes of
// kBatch's cases, numbers and method exactly in the rows that solved.
void CheckRows(const std::vector<std::vector<std::string>>& rows, std::size_t cases) {
    ASSERT_EQ(rows.size(), cases);
    for (std::size_t i = 0; i < cases; ++i) {
        const auto& row = rows[i];
        ASSERT_EQ(row.size(), kColumns);
        EXPECT_EQ(row[kCase], kEchoes[i]);
        EXPECT_EQ(row[kStatus], kStatuses[i]);
        const bool error = kStatuses[i] == "error";
        for (const Column c : {kA, kB, kM, kN, kMethod, kWorst}) {
            EXPECT_EQ(row[c].empty(), error) << "row " << i << " column " << c;
        }
        EXPECT_FALSE(row[kNote].empty());
    }
    EXPECT_EQ(rows[0][kMethod], "least squares");
    EXPECT_LT(Number(rows[0][kWorst]), 0.5);
    if (cases > 1) {
        EXPECT_GE(Number(rows[1][kWorst]), 0.5);
    }
    // a, b, m and n agree with one another as written.
    const double a = Number(rows[0][kA]);
    const double b = Number(rows[0][kB]);
    EXPECT_NEAR(a / (a + b) / Number(rows[0][kM]), 1.0, 1e-7);
    EXPECT_NEAR((a + b) / Number(rows[0][kN]), 1.0, 1e-7);
    if (cases > 2) {
        EXPECT_NE(rows[2][kNote].find("word 4 ('z')"), std::string::npos);
    }
}

void CheckTsv(const std::string& out, std::size_t cases) {
    CheckRows(Rows(out), cases);
}

// CSV: the tsv's columns as RFC 4180 records, each ending in CR LF.
void CheckCsv(const std::string& out, std::size_t cases) {
    std::vector<std::vector<std::string>> records = toolprocess::CsvRecords(out);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0], (std::vector<std::string>{"judgements", "a", "b", "m", "n", "method",
                                                    "status", "worst", "note"}));
    records.erase(records.begin());
    CheckRows(records, cases);
}

void CheckJson(const std::string& out, std::size_t cases) {
    const auto lines = Lines(out);
    ASSERT_EQ(lines.size(), cases);
    for (std::size_t i = 0; i < cases; ++i) {
        const std::optional<JsonValue> json = JsonReader(lines[i]).Read();
        ASSERT_TRUE(json) << lines[i];
        const JsonValue& j = *json;
        EXPECT_EQ(j["outcome"].String(), kStatuses[i]);
        EXPECT_FALSE(j["note"].String().empty());
        EXPECT_TRUE(j["peaks"].IsNull());
        EXPECT_TRUE(j["inputs"]["lowerX"].IsNull());
        const bool error = kStatuses[i] == "error";
        for (const char* key : {"a", "b", "m", "n", "method", "worst", "fitted"}) {
            EXPECT_EQ(j[key].IsNull(), error) << "case " << i << " " << key;
        }
        EXPECT_EQ(j["judgements"].Array().empty(), error);
        // The sensitivity comes with every fit, one entry per judgement.
        EXPECT_EQ(j["sensitivity"].IsNull(), error);
        if (!error) {
            EXPECT_EQ(j["sensitivity"]["judgements"].Array().size(),
                      j["judgements"].Array().size());
        }
    }
    const JsonValue first = *JsonReader(lines[0]).Read();
    EXPECT_EQ(first["case"].String(), kEchoes[0]);
    EXPECT_EQ(first["method"].String(), "least squares");
    const std::vector<std::string> given = {"q", "5", "0.0001", "q", "95", "0.001"};
    ASSERT_EQ(first["given"].Array().size(), given.size());
    for (std::size_t k = 0; k < given.size(); ++k) {
        EXPECT_EQ(first["given"].Array()[k].String(), given[k]);
    }
    const JsonArray& judged = first["judgements"].Array();
    ASSERT_EQ(judged.size(), 2u);
    const double asked[] = {5, 95};
    for (std::size_t k = 0; k < judged.size(); ++k) {
        EXPECT_EQ(judged[k]["index"].Number(), static_cast<double>(k));
        EXPECT_EQ(judged[k]["kind"].String(), "q");
        EXPECT_EQ(judged[k]["asked"].Number(), asked[k]);
        EXPECT_NEAR(judged[k]["fitted"].Number() - judged[k]["asked"].Number(),
                    judged[k]["miss"].Number(), 1e-12);
        EXPECT_TRUE(std::get<bool>(judged[k]["met"].v));
    }
    EXPECT_EQ(first["fitted"]["lowerPercent"].Number(), judged[0]["fitted"].Number());
    const JsonValue& sensitivity = first["sensitivity"];
    const double most = sensitivity["most"].Number();
    EXPECT_TRUE(most == 0 || most == 1);
    for (const JsonValue& entry : sensitivity["judgements"].Array()) {
        // The fit itself lies inside every range.
        for (const char* key : {"a", "b"}) {
            EXPECT_LE(entry[key]["low"].Number(), first[key].Number() * (1 + 1e-9));
            EXPECT_GE(entry[key]["high"].Number(), first[key].Number() * (1 - 1e-9));
        }
        EXPECT_GT(entry["moves"].Number(), 0);
    }
    if (cases > 3) {
        EXPECT_TRUE((*JsonReader(lines[2]).Read())["case"].IsNull());
        EXPECT_EQ((*JsonReader(lines[3]).Read())["case"].String(), "q 5 0.1");
    }
}

// Model code: the prior with a and b for a solved case (the verdict as a
// comment when it is not a fit), a comment alone for an error.
void CheckCode(const std::string& out, std::size_t cases, const std::string& mark,
               const std::string& start) {
    const auto lines = Lines(out);
    ASSERT_EQ(lines.size(), cases);
    for (std::size_t i = 0; i < cases; ++i) {
        const std::string verdict = kStatuses[i] + ": ";
        if (kStatuses[i] == "error") {
            std::string comment = mark;
            comment += ' ';
            comment += verdict;
            EXPECT_EQ(lines[i].rfind(comment, 0), 0u) << lines[i];
            continue;
        }
        EXPECT_EQ(lines[i].rfind(start, 0), 0u) << lines[i];
        EXPECT_EQ(lines[i].find(verdict) != std::string::npos, kStatuses[i] != "fit") << lines[i];
    }
    EXPECT_NE(lines[0].find("2.43646"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("5433.18"), std::string::npos) << lines[0];
}

void CheckText(const std::string& out, std::size_t cases) {
    const std::vector<std::vector<std::string>> blocks = toolprocess::Blocks(out);
    ASSERT_EQ(blocks.size(), cases);
    for (std::size_t i = 0; i < cases; ++i) {
        ASSERT_GE(blocks[i].size(), 2u);
        EXPECT_EQ(blocks[i][0], "case: " + kEchoes[i]);
        bool hasVerdict = false;
        for (const std::string& line : blocks[i]) hasVerdict |= line.rfind(kStatuses[i], 0) == 0;
        EXPECT_TRUE(hasVerdict) << "case " << i;
    }
    EXPECT_EQ(blocks[0][1], "method: least squares");
    EXPECT_EQ(blocks[0][2], "a = 2.43646");
}

struct FormatCase {
    const char* name;
    std::string format;
    void (*check)(const std::string& out, std::size_t cases);
};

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

class JudgementFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(JudgementFormatTest, Batch) {
    const FormatCase& c = GetParam();
    const ToolRun run = RunTool({"--judgements", "--format", c.format}, kBatch);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 1);  // the error rows; the compromise counts as solved
    EXPECT_EQ(run.err, "");
    c.check(run.out, kStatuses.size());
}

TEST_P(JudgementFormatTest, OneCaseInTheArguments) {
    const FormatCase& c = GetParam();
    const ToolRun run =
        RunTool({"--format=" + c.format, "--judgements", "q", "5", "0.0001,", "q 95", "0.001"});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    c.check(run.out, 1);
    // The same case on standard input gives the same bytes.
    EXPECT_EQ(RunTool({"--judgements", "--format", c.format}, "q 5 0.0001 q 95 0.001\n").out,
              run.out);
}

INSTANTIATE_TEST_SUITE_P(Formats, JudgementFormatTest, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

struct ReferenceCase {
    std::string line;
    double a = 0;
    double b = 0;
};

// tests/reference/judgement_cli_reference.py's table.
std::vector<ReferenceCase> ReferenceCases() {
    std::ifstream in(VANTREL_JUDGEMENT_REFERENCE);
    std::vector<ReferenceCase> cases;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("case\t", 0) == 0) continue;
        const std::vector<std::string> fields = Fields(line);
        if (fields.size() != 3) {
            ADD_FAILURE() << "bad reference line: " << line;
            continue;
        }
        cases.push_back({fields[0], Number(fields[1]), Number(fields[2])});
    }
    return cases;
}

TEST(SolveToolJudgementTest, FitsMatchTheIndependentReference) {
    const std::vector<ReferenceCase> cases = ReferenceCases();
    ASSERT_GE(cases.size(), 4u);
    std::string input;
    for (const ReferenceCase& c : cases) input += c.line + "\n";
    const ToolRun run = RunTool({"--judgements", "--digits", "17"}, input);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    const auto rows = Rows(run.out);
    ASSERT_EQ(rows.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].line);
        EXPECT_EQ(rows[i][kStatus], "fit");
        EXPECT_NEAR(Number(rows[i][kA]) / cases[i].a, 1.0, 1e-8);
        EXPECT_NEAR(Number(rows[i][kB]) / cases[i].b, 1.0, 1e-8);
    }
}

// A roulette's bins in JSON: the expert's chips as written and the chips
// the fitted Beta places, against the table tests/reference/roulette_reference.R
// computes with R.
TEST(SolveToolJudgementTest, RouletteBinsInJsonMatchTheIndependentReference) {
    std::size_t checked = 0;
    for (const std::vector<std::string>& f :
         testsupport::ReadReferenceTable(VANTREL_ROULETTE_TABLE)) {
        ASSERT_EQ(f.size(), 10u);
        if (f[1] == "error") continue;
        SCOPED_TRACE(f[0]);
        const ToolRun run = RunTool({"--judgements", "--format", "json", f[0]});
        ASSERT_TRUE(run.exited);
        const std::optional<JsonValue> json = JsonReader(Lines(run.out).at(0)).Read();
        ASSERT_TRUE(json) << run.out;
        EXPECT_EQ((*json)["outcome"].String(), f[1]);
        const JsonValue* roulette = nullptr;
        for (const JsonValue& j : (*json)["judgements"].Array()) {
            if (j["kind"].String() == "bins") roulette = &j;
        }
        ASSERT_NE(roulette, nullptr) << run.out;
        const JsonArray& bins = (*roulette)["bins"].Array();
        std::vector<double> fitted;
        std::stringstream in(f[5]);
        for (std::string part; std::getline(in, part, ';');) fitted.push_back(Number(part));
        ASSERT_EQ(bins.size(), fitted.size());
        double chips = 0;
        for (std::size_t i = 0; i < bins.size(); ++i) {
            EXPECT_NEAR(bins[i]["fitted"].Number(), fitted[i], 1e-4) << "bin " << i;
            EXPECT_DOUBLE_EQ(bins[i]["miss"].Number(),
                             bins[i]["fitted"].Number() - bins[i]["chips"].Number());
            EXPECT_LT(bins[i]["lo"].Number(), bins[i]["hi"].Number());
            chips += bins[i]["chips"].Number();
        }
        EXPECT_DOUBLE_EQ(bins.back()["askedShare"].Number(), 100);
        EXPECT_EQ(std::get<bool>((*roulette)["met"].v), f[8] == "-");
        EXPECT_GT(chips, 0);
        ++checked;
    }
    EXPECT_GE(checked, 6u);
}

struct ErrorCase {
    const char* name;
    std::string line;
    std::string noteFragment;
};

// Each error row says what is wrong in the user's words; the good line after
// it is still answered.
const ErrorCase kErrorCases[] = {
    {"UnknownWord", "quantile 5 0.2", "word 1 ('quantile')"},
    {"NotANumber", "q 5 0.2 q 95 abc", "word 6 ('abc')"},
    {"NaN", "q 5 nan q 95 0.4", "NaN"},
    {"PercentOutOfRange", "q 0 0.2 q 95 0.4", "between 0 and 100"},
    {"XOutOfRange", "q 5 0.2 q 95 1", "between 0 and 1"},
    {"QuantilesDoNotRise", "q 5 0.4 q 95 0.2", "do not rise together"},
    {"MissingNumber", "q 5", "needs 2 numbers"},
    {"ZeroWeight", "q 5 0.2 w 0 q 95 0.4", "weight"},
    {"SdWithoutMean", "sd 0.1 q 50 0.3", "sd"},
    {"SdTooLarge", "mean 0.5 sd 0.6", "sd"},
    {"OnlyCommas", ",,,", "empty"},
    {"RouletteEdgesDown", "bins 0 0.3 0.2 1 chips 1 2 3", "word 4 ('0.2')"},
    {"RouletteHalfAChip", "bins 0 0.5 1 chips 1 0.5", "whole number"},
    {"RouletteAllInOneBin", "bins 0 0.5 1 chips 0 20", "spread the chips over at least two bins"},
};

class JudgementErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(JudgementErrorTest, IsAnErrorRowAndTheBatchGoesOn) {
    const ErrorCase& c = GetParam();
    const ToolRun run = RunTool({"--judgements"}, c.line + "\nmedian 0.3 q 90 0.5\n");
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "");
    const auto rows = Rows(run.out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][kStatus], "error");
    EXPECT_NE(rows[0][kNote].find(c.noteFragment), std::string::npos) << rows[0][kNote];
    EXPECT_EQ(rows[1][kStatus], "fit");
}

INSTANTIATE_TEST_SUITE_P(Cases, JudgementErrorTest, ::testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ExitCase {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    int exitCode;
    std::string outFragment;
    std::string errFragment;  // empty: nothing on standard error
};

const ExitCase kExitCases[] = {
    {"EmptyBatchIsTheHeader", {"--judgements"}, "", 0, kHeader, ""},
    {"ApproximateCountsAsSolved",
     {"--judgements"},
     "q 10 0.1 q 50 0.5 q 90 0.52\n",
     0,
     "approximate",
     ""},
    {"ArgumentError", {"--judgements", "q", "5"}, "", 1, "needs 2 numbers", ""},
    {"ArgumentsReadNoInput",
     {"--judgements", "mean", "0.3", "sd", "0.1"},
     "q 5 x\n",
     0,
     "moments",
     ""},
    {"NegativeNumberIsAWordNotAnOption",
     {"--judgements", "mean", "-0.3"},
     "",
     1,
     "between 0 and 1",
     ""},
    {"UnknownOptionStillRefused", {"--judgements", "--sensitive"}, "", 2, "", "unknown option"},
    {"AnyCountOfWords",
     {"--judgements", "median", "0.3", "q", "90", "0.5", "q", "95", "0.6"},
     "",
     0,
     "least squares",
     ""},
};

class JudgementExitTest : public ::testing::TestWithParam<ExitCase> {};

TEST_P(JudgementExitTest, EndsWithTheDocumentedStatus) {
    const ExitCase& c = GetParam();
    const ToolRun run = RunTool(c.args, c.input);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, c.exitCode);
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

INSTANTIATE_TEST_SUITE_P(Cases, JudgementExitTest, ::testing::ValuesIn(kExitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A program holding a set (a session's expert) writes the very object the
// tool writes for the set's text: calculator inputs and peaks null, the
// method, the judgements, the sensitivity. A median with its weight, a mode
// family with two Betas, a least-squares compromise and an error.
TEST(SolveToolJudgementTest, JsonOfASetHeldInAProgramIsTheTools) {
    for (const fit::JudgementSet& set :
         {fit::JudgementSet{{fit::MedianJudgement("0.3", "2"), fit::QuantileJudgement("90", "0.5"),
                             fit::QuantileJudgement("10", "0.1")}},
          fit::JudgementSet{{fit::ModeJudgement("0.2"), fit::QuantileJudgement("20", "0.15")}},
          fit::JudgementSet{{fit::QuantileJudgement("10", "0.1"),
                             fit::QuantileJudgement("50", "0.5"),
                             fit::QuantileJudgement("90", "0.52")}},
          fit::JudgementSet{{fit::ModeJudgement("0.2")}}}) {
        const std::string text = fit::JudgementText(set);
        SCOPED_TRACE(text);
        const ToolRun run = RunTool({"--judgements", "--format", "json", text});
        ASSERT_TRUE(run.exited);
        const fit::FitResult result = fit::FitJudgements(set, fit::FitOptions{.sensitivity = true});
        EXPECT_EQ(run.out, fit::FormatJudgementSetJson(set, result));
    }
}

// The judgements that pull against each other: the note's last words, and
// in JSON the same words with the places of both groups; null for a set a
// Beta meets.
TEST(SolveToolJudgementTest, ConflictNamedInTheNoteAndTheJson) {
    const std::string line = "mode 0.254 median 0.252 q 5 0.1 q 95 0.5";
    const std::string words =
        "the mode 0.254 and the median 0.252 pull against the 5 % and 95 % quantiles";
    const ToolRun json =
        RunTool({"--judgements", "--format", "json"}, line + "\nq 5 0.1 q 95 0.5\n");
    ASSERT_TRUE(json.exited);
    const auto lines = Lines(json.out);
    ASSERT_EQ(lines.size(), 2u);
    const JsonValue first = *JsonReader(lines[0]).Read();
    const JsonValue& conflict = first["conflict"];
    ASSERT_FALSE(conflict.IsNull());
    const std::string text = conflict["text"].String();
    EXPECT_EQ(text.rfind(words, 0), 0u) << text;
    const std::string note = first["note"].String();
    ASSERT_GT(note.size(), text.size());
    EXPECT_EQ(note.substr(note.size() - text.size() - 2), "; " + text);
    ASSERT_EQ(conflict["pulling"].Array().size(), 2u);
    EXPECT_EQ(conflict["pulling"].Array()[0].Number(), 0);
    EXPECT_EQ(conflict["pulling"].Array()[1].Number(), 1);
    ASSERT_EQ(conflict["against"].Array().size(), 2u);
    EXPECT_EQ(conflict["against"].Array()[0].Number(), 2);
    EXPECT_EQ(conflict["against"].Array()[1].Number(), 3);
    EXPECT_LT(conflict["worst"].Number(), 0.5);
    EXPECT_GT(first["worst"].Number(), 4.5);
    EXPECT_TRUE((*JsonReader(lines[1]).Read())["conflict"].IsNull());
    // The table's note says the same.
    const auto rows = Rows(RunTool({"--judgements"}, line + "\n").out);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][kNote], note);
}

TEST(SolveToolJudgementTest, TypedTextStaysInsideItsField) {
    // A control character in an argument and an overlong line: each is one
    // error row with its own columns.
    const ToolRun args = RunTool({"--judgements", "q\x01", "5", "0.2"});
    EXPECT_EQ(args.exitCode, 1);
    const auto argRows = Rows(args.out);
    ASSERT_EQ(argRows.size(), 1u);
    EXPECT_EQ(argRows[0][kCase], "q\\x01 5 0.2");
    const ToolRun batch =
        RunTool({"--judgements"}, std::string(70000, '5') + "\nmean 0.3 sd 0.1\n");
    const auto rows = Rows(batch.out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][kStatus], "error");
    EXPECT_NE(rows[0][kNote].find("line longer than"), std::string::npos);
    EXPECT_EQ(rows[1][kMethod], "moments");
}

// Every way of ending a line ends a case: LF, CR LF, and CR alone (which
// once merged two cases into one), also across the reads of a pipe.
TEST(SolveToolJudgementTest, EveryLineEndEndsACase) {
    const std::string cases[] = {"mean 0.3 sd 0.1", "within 0.2 0.6 90", "mode 0.2, q 95 0.4",
                                 "q 25 0.25 q 50 0.30 q 75 0.40"};
    for (const std::string_view end : {"\n", "\r\n", "\r"}) {
        std::string input;
        for (const std::string& c : cases) input += c + std::string(end);
        const auto rows = Rows(RunTool({"--judgements"}, input).out);
        ASSERT_EQ(rows.size(), std::size(cases)) << "line end " << static_cast<int>(end[0]);
        EXPECT_EQ(rows[0][kMethod], "moments");
        EXPECT_EQ(rows[3][kMethod], "least squares");
    }
    // A CR LF split by the end of a read still ends one line, not two.
    const std::string longCase = "mean 0.3 sd 0.1" + std::string(4096 - 15 - 1, ' ');
    const auto rows = Rows(RunTool({"--judgements"}, longCase + "\r\nmedian 0.4 q 90 0.6\r\n").out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][kMethod], "moments");
}

// Typed text quoted in an error note keeps only letters, digits, space and
// ".+-" in a comment, as --help promises: "coding:xyz" on the first line of
// Python would be read as the file's encoding.
TEST(SolveToolJudgementTest, ErrorCommentsKeepTypedTextInert) {
    for (const char* format : {"scipy", "pymc", "preliz", "r", "stan", "jags"}) {
        const ToolRun run = RunTool({"--judgements", "--format", format, "coding:xyz", "x=1"});
        EXPECT_EQ(run.out.find("coding:"), std::string::npos) << format << ": " << run.out;
        EXPECT_NE(run.out.find("coding\\x3Axyz"), std::string::npos) << format << ": " << run.out;
        EXPECT_EQ(run.out.find("x=1"), std::string::npos) << format << ": " << run.out;
    }
}

TEST(SolveToolJudgementTest, ThreeThousandLineBatchRunsToTheEndInOrder) {
    const struct {
        std::string line;
        std::string method;  // empty for an error
    } kinds[] = {
        {"q 25 0.25 q 50 0.30 q 75 0.40", "least squares"},
        {"mode 0.2, q 95 0.4", "mode family"},
        {"mean 0.3 q 90 0.5", "mean family"},
        {"mean 0.3 sd 0.1", "moments"},
        {"within 0.2 0.6 90", "maximum entropy"},
        {"q 5 0.1", ""},
        {"mode 0.2 mode 0.3", ""},
        {"q 5 0.2 x", ""},
    };
    constexpr std::size_t kLines = 3000;
    std::string input;
    for (std::size_t i = 0; i < kLines; ++i) input += kinds[i % std::size(kinds)].line + "\n";
    const ToolRun run = RunTool({"--judgements"}, input);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 1);
    const auto rows = Rows(run.out);
    ASSERT_EQ(rows.size(), kLines);
    int mismatches = 0;
    for (std::size_t i = 0; i < kLines; ++i) {
        const std::string& method = kinds[i % std::size(kinds)].method;
        mismatches += rows[i][kMethod] != method || (rows[i][kStatus] == "error") != method.empty();
    }
    EXPECT_EQ(mismatches, 0);
    // The same case gives the same row wherever it comes.
    EXPECT_EQ(rows[1], rows[kLines - std::size(kinds) + 1]);
}

// A long stream keeps no more than a short one: nothing a line leaves behind
// (its row, its fit's caches, the sensitivity's refits) may pile up. The JSON
// output of 100,000 lines is about 150 MB, so a tool that held its rows would
// stand out by far more than the margin.
TEST(SolveToolJudgementTest, HundredThousandJsonLinesStreamInFlatMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine, so the tool's peak "
                    "memory does not show what it holds";
#else
    // Each kind of fit with its sensitivity, a compromise no Beta meets, and
    // an error row. The last of 100,000 lines is the three quantiles.
    const std::string kinds[] = {
        "mode 0.2 q 95 0.4",
        "mean 0.3 q 90 0.5",
        "mean 0.3 sd 0.1",
        "bins 0 0.2 0.4 0.6 chips 2 5 3",
        "q 25 0.25 q 50 0.30 q 75 0.40",
        "q 10 0.1 w 2 q 50 0.2 q 60 0.25 q 95 0.6 w 0.5",
        "q 5 0.1",
    };
    const auto stream = [&](std::size_t lines) {
        std::string input;
        for (std::size_t i = 0; i < lines; ++i) input += kinds[i % std::size(kinds)] + "\n";
        return toolprocess::StreamThroughTool({"--judgements", "--format", "json"}, input);
    };
    const toolprocess::StreamedRun shortRun = stream(10000);
    constexpr std::size_t kLines = 100000;
    const toolprocess::StreamedRun longRun = stream(kLines);
    ASSERT_TRUE(longRun.exited);
    EXPECT_EQ(longRun.exitCode, 1);  // the error rows
    EXPECT_EQ(longRun.outputLines, kLines);
    EXPECT_GT(longRun.outputBytes, 100'000'000U);
    // The last line is the last case's, whole, with its sensitivity.
    const std::optional<JsonValue> last = JsonReader(longRun.lastLine).Read();
    ASSERT_TRUE(last.has_value()) << longRun.lastLine.substr(0, 200);
    EXPECT_EQ((*last)["case"].String(), kinds[(kLines - 1) % std::size(kinds)]);
    EXPECT_EQ((*last)["sensitivity"]["judgements"].Array().size(), 3U);
    ASSERT_GT(shortRun.peakKilobytes, 0);
    EXPECT_LT(longRun.peakKilobytes, shortRun.peakKilobytes + 2048)
        << "10,000 lines peaked at " << shortRun.peakKilobytes << " KB, " << kLines << " lines at "
        << longRun.peakKilobytes << " KB";
#endif
}

TEST(SolveToolJudgementTest, AnswersEachLineAsItArrives) {
    int exitCode = -1;
    const std::string received =
        toolprocess::AnswerBeforeEndOfInput("mean 0.3 sd 0.1\n", 10000, exitCode, "--judgements");
    const std::vector<std::string> lines = Lines(received);
    ASSERT_EQ(lines.size(), 2u) << received;
    EXPECT_EQ(lines[0], kHeader);
    EXPECT_EQ(Fields(lines[1])[kMethod], "moments");
    EXPECT_EQ(exitCode, 0);
}

// Lines that arrive together are answered together, before the tool waits
// for more: none is held back until the input ends.
TEST(SolveToolJudgementTest, AnswersLinesThatArriveTogetherBeforeWaiting) {
    int exitCode = -1;
    const std::string received = toolprocess::AnswerBeforeEndOfInput(
        "mean 0.3 sd 0.1\nmode 0.2 q 90 0.5\nq 10 0.1 q 50 0.2 q 90 0.4\n", 10000, exitCode,
        "--judgements", 3);
    const std::vector<std::string> lines = Lines(received);
    ASSERT_EQ(lines.size(), 4u) << received;
    EXPECT_EQ(Fields(lines[1])[kMethod], "moments");
    EXPECT_EQ(Fields(lines[2])[kMethod], "mode family");
    EXPECT_EQ(Fields(lines[3])[kMethod], "least squares");
    EXPECT_EQ(exitCode, 0);
}

TEST(SolveToolJudgementTest, HelpNamesEveryMethodWithinSeventyNineColumns) {
    const ToolRun run = RunTool({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    for (const std::string& line : Lines(run.out)) {
        EXPECT_LE(line.size(), 79u) << line;
    }
    for (const char* method :
         {"least squares", "mode family", "mean family", "moments", "maximum entropy"}) {
        EXPECT_NE(run.out.find(method), std::string::npos) << method;
    }
    EXPECT_NE(run.out.find("--judgements"), std::string::npos);
}

}  // namespace
