// SPDX-License-Identifier: GPL-3.0-or-later
// vantrel-solve --session run as a process: the example session in every
// format against an independent reference table, model code that its
// languages parse, an expert without a fit and a session without any, the
// chosen prior's mark, files that do not read, and the command lines that
// are refused.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "JsonReader.h"
#include "ToolProcess.h"

namespace {

using testsupport::JsonReader;
using testsupport::JsonValue;
using toolprocess::Fields;
using toolprocess::Lines;
using toolprocess::RunTool;
using toolprocess::ToolRun;

// These macros must expand to the paths of session files. The same strings are passed to
// --session, and the tests look the matching rows up in the reference table by bare file name,
// such as "three-experts.vantrel".
const std::string kExample = VANTREL_SESSION_EXAMPLE;
const std::string kHandMade = VANTREL_SESSION_HAND_MADE;
const std::string kOneExpert = VANTREL_SESSION_ONE_EXPERT;

// Both table readers compare the tool's first record with this text, so a renamed, added or moved
// column fails there before any cell is used.
const std::string kHeader =
    "prior\tname\tchosen\tjudgements\ta\tb\tm\tn\tmethod\tstatus\tworst\tnote";
// The order must follow kHeader, since the values index a record directly. kCase stands for the
// "judgements" column. The enum is unscoped so that it converts to an index without a cast.
enum Column { kPrior, kName, kChosen, kCase, kA, kB, kM, kN, kMethod, kStatus, kWorst, kNote };
// One more than kNote. Records are checked against this before they are indexed.
constexpr std::size_t kColumns = 12;

// Reads the number at the start of the text and ignores what follows it, which CodeRows depends
// on: "2.5, 7.1)" gives 2.5. Text without a number, such as the empty cell of an error row, gives
// 0.
double Number(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

struct Shape {
    double a = 0;
    double b = 0;
    bool fits = false;  // false: the reference has no fit ("-")
};

// tests/reference/session_cli_reference.py's table: session file name and
// row ("expert 1", "linear-beta", "log-pool") to the shape.
std::map<std::string, Shape> Reference(const std::string& session) {
    // If the table cannot be opened, the loop ends at once and the check for empty rows below
    // reports it.
    std::ifstream in(VANTREL_SESSION_REFERENCE);
    std::map<std::string, Shape> rows;
    std::string line;
    while (std::getline(in, line)) {
        // Passes over blank lines, "#" comments and the column header, which is recognised by its
        // first cell.
        if (line.empty() || line[0] == '#' || line.rfind("session\t", 0) == 0) continue;
        const std::vector<std::string> f = Fields(line);
        if (f.size() != 4) {
            ADD_FAILURE() << "bad reference line: " << line;
            continue;
        }
        if (f[0] != session) continue;
        // A "-" in the third field makes a Shape with fits false and both numbers 0; callers must
        // look at fits before they divide by a or b. If a row name came twice for one session, the
        // later line would win.
        rows[f[1]] = f[2] == "-" ? Shape{} : Shape{Number(f[2]), Number(f[3]), true};
    }
    // The check is an EXPECT because a fatal assertion cannot be used in a function that returns a
    // value. A single missing row shows up later, when the caller's at() throws.
    EXPECT_FALSE(rows.empty()) << "no reference rows for " << session;
    return rows;
}

// What one row of any format says, for checks common to every format.
struct Row {
    std::string prior;  // expert, linear-beta, log-pool
    std::string label;  // the name, or the text or code label
    // The defaults matter where a reader finds nothing to fill in: an empty status equals none of
    // the expected verdicts, so a row without one fails the caller's comparison.
    bool chosen = false;
    std::string status;
    double a = 0;
    double b = 0;
};

// The example: three experts, the first a least-squares compromise; the
// closest Beta is the session's prior. A relative 1e-7 allows for the
// fitters' tolerances (least squares stops on its own criterion).
void CheckExample(const std::vector<Row>& rows) {
    const std::map<std::string, Shape> ref = Reference("three-experts.vantrel");
    const std::vector<std::string> keys = {"expert 1", "expert 2", "expert 3", "linear-beta",
                                           "log-pool"};
    const std::vector<std::string> priors = {"expert", "expert", "expert", "linear-beta",
                                             "log-pool"};
    const std::vector<std::string> statuses = {"approximate", "fit", "fit", "fit", "fit"};
    // A fatal assertion leaves only this function, not the test that called it. That is why the
    // caller checks the row count again before it indexes the rows.
    ASSERT_EQ(rows.size(), keys.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(keys[i]);
        EXPECT_EQ(rows[i].prior, priors[i]);
        // Index 3 is "linear-beta", so this demands a mark on that row and none on the other four.
        EXPECT_EQ(rows[i].chosen, i == 3);
        EXPECT_EQ(rows[i].status, statuses[i]);
        const Shape& shape = ref.at(keys[i]);
        // Dividing by the reference makes the tolerance relative: for a reference of 20 the result
        // may be off by 2e-6. A value that was not read stays 0, gives a ratio of 0 and fails.
        EXPECT_NEAR(rows[i].a / shape.a, 1.0, 1e-7) << rows[i].a;
        EXPECT_NEAR(rows[i].b / shape.b, 1.0, 1e-7) << rows[i].b;
    }
}

// Turns TSV or CSV records, already without their header, into rows. A record of the wrong width
// is reported and dropped, so the caller's row count fails as well instead of a cell being read
// out of range.
std::vector<Row> TableRows(const std::vector<std::vector<std::string>>& records) {
    std::vector<Row> rows;
    for (const auto& r : records) {
        EXPECT_EQ(r.size(), kColumns);
        if (r.size() != kColumns) continue;
        EXPECT_TRUE(r[kChosen] == "yes" || r[kChosen] == "no") << r[kChosen];
        // The initialiser follows the order of Row's members: prior, label, chosen, status, a, b.
        // In the tables the label is the bare name, without an "expert 3: " prefix.
        rows.push_back(
            {r[kPrior], r[kName], r[kChosen] == "yes", r[kStatus], Number(r[kA]), Number(r[kB])});
    }
    return rows;
}

// Splits line by line, which works only if no cell holds a raw tab or line break. The header is
// checked and left out, so index 0 of the result is the first expert.
std::vector<std::vector<std::string>> TsvRecords(const std::string& out) {
    std::vector<std::string> lines = Lines(out);
    EXPECT_FALSE(lines.empty());
    if (lines.empty()) return {};
    EXPECT_EQ(lines[0], kHeader);
    std::vector<std::vector<std::string>> records;
    for (std::size_t i = 1; i < lines.size(); ++i) records.push_back(Fields(lines[i]));
    return records;
}

// Gives the same layout as TsvRecords. The whole output goes to the CSV reader at once rather than
// line by line, and the header is compared after splitting kHeader into cells.
std::vector<std::vector<std::string>> CsvTable(const std::string& out) {
    std::vector<std::vector<std::string>> records = toolprocess::CsvRecords(out);
    EXPECT_FALSE(records.empty());
    if (records.empty()) return {};
    EXPECT_EQ(records[0], Fields(kHeader));
    records.erase(records.begin());
    return records;
}

// Expects one complete JSON value on each output line. A line that does not parse is reported and
// skipped, which also leaves the caller with too few rows.
std::vector<Row> JsonRows(const std::string& out) {
    std::vector<Row> rows;
    for (const std::string& line : Lines(out)) {
        const std::optional<JsonValue> json = JsonReader(line).Read();
        EXPECT_TRUE(json) << line;
        if (!json) continue;
        const JsonValue& j = *json;
        const bool expert = j["prior"].String() == "expert";
        // The "expert" member must be null for both pools and have a value for an expert's row.
        EXPECT_EQ(j["expert"].IsNull(), !expert);
        const bool error = j["outcome"].String() == "error";
        // An error row's a and b are not read as numbers; they become 0, as in the other formats.
        // A "chosen" that is not a boolean throws here and fails the test.
        rows.push_back({j["prior"].String(), j["name"].String(), std::get<bool>(j["chosen"].v),
                        j["outcome"].String(), error ? 0 : j["a"].Number(),
                        error ? 0 : j["b"].Number()});
    }
    return rows;
}

// Plain text: blocks apart by blank lines, each starting with its label;
// "a = " and "b = " lines for a solved row, and the verdict.
std::vector<Row> TextRows(const std::string& out) {
    std::vector<Row> rows;
    for (const auto& block : toolprocess::Blocks(out)) {
        EXPECT_FALSE(block.empty());
        if (block.empty()) continue;
        Row row;
        row.label = block[0];
        // The expert prefix is tested first, so an expert whose name contains "linear pool" is
        // still an expert. A heading that fits neither test counts as the log pool, and the
        // callers' comparisons have to catch a wrong one.
        row.prior = block[0].rfind("expert ", 0) == 0                   ? "expert"
                    : block[0].find("linear pool") != std::string::npos ? "linear-beta"
                                                                        : "log-pool";
        row.chosen = block[0].find("(the session's prior)") != std::string::npos;
        for (const std::string& line : block) {
            if (line.rfind("a = ", 0) == 0) row.a = Number(line.substr(4));
            if (line.rfind("b = ", 0) == 0) row.b = Number(line.substr(4));
            for (const char* status : {"fit", "approximate", "error"}) {
                // The verdict must open the line and be followed by a colon and a space, so the
                // same word further along in a sentence is not taken for it.
                if (line.rfind(std::string(status) + ": ", 0) == 0) row.status = status;
            }
        }
        rows.push_back(row);
    }
    return rows;
}

// Model code: each row is a comment line with its label, then the prior (a
// comment alone for an error); a and b are the statement's first two
// numbers.
std::vector<Row> CodeRows(const std::string& out, const std::string& mark,
                          const std::string& start) {
    // `mark` is the language's comment sign and `start` the fixed text up to the first number.
    // With two lines to a row, the example's three experts and two pools make ten lines.
    const std::vector<std::string> lines = Lines(out);
    EXPECT_EQ(lines.size() % 2, 0u) << out;
    std::vector<Row> rows;
    // The bound i + 1 keeps a leftover last line, already reported as an odd count, from being
    // paired with a line that does not exist.
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        Row row;
        EXPECT_EQ(lines[i].rfind(mark + " ", 0), 0u) << lines[i];
        row.label = lines[i].substr(mark.size() + 1);
        row.prior = row.label.rfind("expert ", 0) == 0                   ? "expert"
                    : row.label.find("linear pool") != std::string::npos ? "linear-beta"
                                                                         : "log-pool";
        row.chosen = row.label.find("(the session's prior)") != std::string::npos;
        const std::string& code = lines[i + 1];
        // An error row has no statement to search, so a and b keep their 0.
        if (code.rfind(mark + " error: ", 0) == 0) {
            row.status = "error";
        } else {
            EXPECT_EQ(code.rfind(start, 0), 0u) << code;
            // The numbers follow "(" or "=": the first two are a and b.
            std::vector<double> numbers;
            // The scan begins on the last character of `start`, which is itself a separator. In
            // "theta ~ beta(2.5, 7.1)" the "(" leads to 2.5 and the space after the comma to 7.1.
            // The digits in between follow no separator and are passed over, as is the 2 of
            // "shape2", which follows a letter.
            for (std::size_t p = start.size() - 1; numbers.size() < 2 && p < code.size(); ++p) {
                if ((code[p] == '(' || code[p] == '=' || code[p] == ' ') && p + 1 < code.size() &&
                    (std::isdigit(static_cast<unsigned char>(code[p + 1])) != 0)) {
                    numbers.push_back(Number(code.substr(p + 1)));
                }
            }
            EXPECT_EQ(numbers.size(), 2u) << code;
            // Pads with zeros when fewer than two numbers were found, so the two reads below stay
            // in range after the failure has been reported.
            numbers.resize(2);
            row.a = numbers[0];
            row.b = numbers[1];
            // A statement counts as a fit unless its line also carries one of the verdicts below.
            // The substr drops the colon and space: "approximate: " becomes "approximate".
            row.status = "fit";
            for (const char* status : {"approximate: ", "error: "}) {
                if (code.find(status) != std::string::npos) {
                    row.status = std::string(status).substr(0, std::string(status).size() - 2);
                }
            }
        }
        rows.push_back(row);
    }
    return rows;
}

// Ties a --format value to the function that reads its output back into rows, so one test body
// serves every format. `name` ends up in the test's name and must therefore be made of letters and
// digits.
struct FormatCase {
    const char* name;
    std::string format;
    // A plain function pointer: the lambdas in the table convert to it only because they capture
    // nothing.
    std::vector<Row> (*rows)(const std::string& out);
};

// In the code formats the start text must run right up to the first number and end in "(", "=" or
// a space, or CodeRows misses a. A new format needs an entry here and a reader that yields rows in
// the tool's order.
const FormatCase kFormats[] = {
    {"Tsv", "tsv", [](const std::string& out) { return TableRows(TsvRecords(out)); }},
    {"Csv", "csv", [](const std::string& out) { return TableRows(CsvTable(out)); }},
    {"Json", "json", JsonRows},
    {"Text", "text", TextRows},
    {"R", "r",
     [](const std::string& out) {
         return CodeRows(out, "#", "prior <- function(x) dbeta(x, shape1 = ");
     }},
    {"Stan", "stan", [](const std::string& out) { return CodeRows(out, "//", "theta ~ beta("); }},
    {"Jags", "jags", [](const std::string& out) { return CodeRows(out, "#", "theta ~ dbeta("); }},
    {"PyMC", "pymc",
     [](const std::string& out) { return CodeRows(out, "#", "pm.Beta(\"theta\", alpha="); }},
    {"SciPy", "scipy",
     [](const std::string& out) { return CodeRows(out, "#", "scipy.stats.beta("); }},
    {"PreliZ", "preliz",
     [](const std::string& out) { return CodeRows(out, "#", "pz.Beta(alpha="); }},
};

class SessionFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(SessionFormatTest, ExampleSessionMatchesTheReference) {
    const FormatCase& c = GetParam();
    // Seventeen significant digits are enough to restore any double exactly, so printing adds no
    // error to the comparison with the reference.
    const ToolRun run = RunTool({"--session", kExample, "--format", c.format, "--digits", "17"});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0);  // the compromise of expert 1 counts as solved
    EXPECT_EQ(run.err, "");
    const std::vector<Row> rows = c.rows(run.out);
    CheckExample(rows);
    // The names as each format may show them: as given in the tables, text
    // and JSON; in a comment, only letters, digits, spaces, ".", "+" and "-".
    ASSERT_EQ(rows.size(), 5u);
    const bool code =
        c.format != "tsv" && c.format != "csv" && c.format != "json" && c.format != "text";
    // The name is UTF-8. In code every byte outside the permitted set becomes its own escape: "("
    // turns into \x28, and a three-byte character into three escapes.
    const std::string name = code ? "Wei Zhang \\x28\\xE5\\xBC\\xA0\\xE4\\xBC\\x9F\\x29"
                                  : "Wei Zhang (\xE5\xBC\xA0\xE4\xBC\x9F)";
    const bool labelled = code || c.format == "text";
    EXPECT_EQ(rows[2].label, labelled ? "expert 3: " + name : name);
}

TEST_P(SessionFormatTest, StandardInputGivesTheSameBytes) {
    const FormatCase& c = GetParam();
    std::ifstream in(kExample, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The two runs also differ in the option's spelling, "--session=" against a separate argument,
    // and in the order of the options; neither may affect the output.
    const ToolRun file = RunTool({"--session=" + kExample, "--format", c.format});
    const ToolRun piped = RunTool({"--format", c.format, "--session", "-"}, text);
    EXPECT_EQ(piped.exitCode, 0);
    EXPECT_EQ(piped.out, file.out);
    // Without this, two runs that both printed nothing would pass as equal.
    EXPECT_FALSE(file.out.empty());
}

TEST_P(SessionFormatTest, ExpertWithoutAFitIsAnErrorRowAndTheRestFollow) {
    // Written by the reference script from the documented format: Ada (mean
    // and sd, weight 3) and an expert named "=Bo,<tab>the "second"" whose sd
    // has no mean; the log pool is chosen.
    const FormatCase& c = GetParam();
    const ToolRun run = RunTool({"--session", kHandMade, "--format", c.format, "--digits", "17"});
    ASSERT_TRUE(run.exited);
    // One row without a fit is enough for exit code 1, although the other rows are still solved
    // and printed.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "");
    const std::vector<Row> rows = c.rows(run.out);
    ASSERT_EQ(rows.size(), 4u);
    const std::map<std::string, Shape> ref = Reference("hand-made.vantrel");
    const std::string keys[] = {"expert 1", "expert 2", "linear-beta", "log-pool"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(keys[i]);
        const Shape& shape = ref.at(keys[i]);
        EXPECT_EQ(rows[i].status == "error", !shape.fits);
        EXPECT_EQ(rows[i].chosen, i == 3);
        // The reference's a and b are 0 for such a row, so the ratios below would mean nothing.
        if (!shape.fits) continue;
        EXPECT_NEAR(rows[i].a / shape.a, 1.0, 1e-7);
        EXPECT_NEAR(rows[i].b / shape.b, 1.0, 1e-7);
    }
}

TEST_P(SessionFormatTest, PoolOfOneExpertIsThatExpertsBeta) {
    // One expert with the calculator's default statements (5 % at 0.15, 15 %
    // at 0.75), the closest Beta chosen: every row is the expert's Beta, the
    // pools' exactly, and nothing is refused.
    const FormatCase& c = GetParam();
    const ToolRun run = RunTool({"--session", kOneExpert, "--format", c.format, "--digits", "17"});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.err, "");
    const std::vector<Row> rows = c.rows(run.out);
    ASSERT_EQ(rows.size(), 3u);
    const std::map<std::string, Shape> ref = Reference("one-expert.vantrel");
    const std::string keys[] = {"expert 1", "linear-beta", "log-pool"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(keys[i]);
        EXPECT_EQ(rows[i].status, "fit");
        EXPECT_EQ(rows[i].chosen, i == 1);
        const Shape& shape = ref.at(keys[i]);
        EXPECT_NEAR(rows[i].a / shape.a, 1.0, 1e-7);
        EXPECT_NEAR(rows[i].b / shape.b, 1.0, 1e-7);
        // Exact equality is fair because both sides are printed with 17 digits: equal doubles give
        // equal text, and different ones stay different.
        EXPECT_EQ(rows[i].a, rows[0].a);
        EXPECT_EQ(rows[i].b, rows[0].b);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, SessionFormatTest, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SolveToolSessionTest, ErrorRowKeepsItsColumnsAndTypedTextItsField) {
    // No --format is given, so this run also shows that TSV is the default.
    const ToolRun tsv = RunTool({"--session", kHandMade});
    const auto records = TsvRecords(tsv.out);
    ASSERT_EQ(records.size(), 4u);
    const auto& error = records[1];
    ASSERT_EQ(error.size(), kColumns);
    // The tab in the name comes out as a backslash and a "t". A raw tab would split the name into
    // two cells and push the later columns out of place.
    EXPECT_EQ(error[kName], "=Bo,\\tthe \"second\"");
    EXPECT_EQ(error[kCase], "sd 0.1");
    EXPECT_EQ(error[kStatus], "error");
    // Cells without a value are empty rather than 0, so the record keeps its twelve columns and an
    // error cannot be mistaken for a result.
    for (const Column c : {kA, kB, kM, kN, kMethod, kWorst}) EXPECT_EQ(error[c], "") << c;
    EXPECT_NE(error[kNote].find("sd"), std::string::npos) << error[kNote];
    // The pools hold Ada alone: the closest Beta is her Beta, from her
    // judgements, not a refit of the pool's quantiles.
    EXPECT_EQ(records[2][kCase], records[0][kCase]);
    EXPECT_EQ(records[2][kA], records[0][kA]);
    EXPECT_EQ(records[2][kB], records[0][kB]);
    EXPECT_EQ(records[3][kMethod], "log pool");

    // A spreadsheet reads the name as text, not as a formula.
    const auto csv = CsvTable(RunTool({"--session", kHandMade, "--format", "csv"}).out);
    ASSERT_EQ(csv.size(), 4u);
    // The apostrophe in front is what keeps the "=" from starting a formula. Unlike in TSV, the
    // tab stays a real tab here.
    EXPECT_EQ(csv[1][kName], "'=Bo,\tthe \"second\"");

    // In model code the label cannot end its comment or start code.
    const std::vector<std::string> r =
        Lines(RunTool({"--session", kHandMade, "--format", "r"}).out);
    ASSERT_EQ(r.size(), 8u);
    // Four rows of two lines put expert 2's label at index 2 and its error comment at index 3.
    // "=", the comma, the tab and the quotes become \x3D, \x2C, \x09 and \x22.
    EXPECT_EQ(r[2], "# expert 2: \\x3DBo\\x2C\\x09the \\x22second\\x22");
    EXPECT_EQ(r[3].rfind("# error: ", 0), 0u) << r[3];
}

// Only builds a path and creates nothing. The process id keeps test processes running side by side
// apart, but within one process the same name gives the same path.
std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("vantrel-session-test-" + std::to_string(getpid()) + "-" + name))
        .string();
}

std::string WriteFile(const std::string& name, const std::string& text) {
    std::string path = TempPath(name);
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the tool is started with the path. The caller removes the file.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TEST(SolveToolSessionTest, WithoutAnyFitBothPoolsAreErrorRows) {
    // A single quantile is one condition for the two parameters of a Beta, so the only expert has
    // no fit and the pools have nothing to combine.
    const std::string path = WriteFile("nofit.vantrel", R"({
  "format": "vantrel-session", "version": 1,
  "experts": [{"name": "C", "judgements": [{"kind": "quantile", "p": "5", "x": "0.1"}]}],
  "prior": {"choice": "expert", "expert": 1}
})");
    const ToolRun run = RunTool({"--session", path});
    // Removed before the first assertion, so a failure below does not leave the file behind.
    std::filesystem::remove(path);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "");
    const auto records = TsvRecords(run.out);
    ASSERT_EQ(records.size(), 3u);
    for (const auto& record : records) {
        ASSERT_EQ(record.size(), kColumns);
        EXPECT_EQ(record[kStatus], "error");
    }
    EXPECT_EQ(records[0][kChosen], "yes");  // the choice stands; its row says it has no fit
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_NE(records[i][kNote].find("no expert has a fit"), std::string::npos);
        EXPECT_EQ(records[i][kChosen], "no");
    }
}

TEST(SolveToolSessionTest, StrictFailsOnTheCompromise) {
    const ToolRun run = RunTool({"--strict", "--session", kExample});
    // The same session exits with 0 without --strict. The option changes the exit code but holds
    // back no rows, as the next check shows.
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_EQ(TsvRecords(run.out).size(), 5u);
}

struct BadFileCase {
    const char* name;
    std::string text;  // empty: no such file
    // Looked for anywhere in the message. An empty fragment is found in every message, so that
    // case rests on the exit code and the message's form alone.
    std::string errFragment;
};

// The cases go from the outside in: opening the file, JSON syntax, the format's name, its version,
// then a single value. In the last one x is 1.5, beyond the 0 to 1 range of a Beta, and the
// message must say which expert and judgement it belongs to.
const BadFileCase kBadFiles[] = {
    {"Missing", "", "cannot open"},
    {"NotJson", "{\"format\": \"vantrel-session\",", ""},
    {"NotASession", R"({"format": "other", "version": 1, "experts": []})", "format"},
    {"NewerVersion", R"({"format": "vantrel-session", "version": 9, "experts": []})", "version"},
    {"ValueOutOfRange",
     R"({"format": "vantrel-session", "version": 1, "experts": [{"name": "A",
        "judgements": [{"kind": "quantile", "p": "5", "x": "1.5"}]}]})",
     "expert 1, judgement 1"},
};

class SessionBadFileTest : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(SessionBadFileTest, MessageNamesTheFileAndNothingIsWritten) {
    const BadFileCase& c = GetParam();
    const std::string path = c.text.empty() ? TempPath("absent.vantrel")
                                            : WriteFile(std::string(c.name) + ".vantrel", c.text);
    // A table, JSON and model code are each tried, because none of them may print a header or a
    // first row before the file has been read and accepted.
    for (const char* format : {"tsv", "json", "r"}) {
        const ToolRun run = RunTool({"--session", path, "--format", format});
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("vantrel-solve: " + path + ": ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.errFragment), std::string::npos) << run.err;
        EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    }
    // A missing file has no counterpart on standard input. The other cases are repeated there, and
    // the message must say "standard input" where it otherwise gives the path.
    if (!c.text.empty()) {
        const ToolRun piped = RunTool({"--session", "-"}, c.text);
        EXPECT_EQ(piped.exitCode, 3);
        EXPECT_EQ(piped.out, "");
        EXPECT_EQ(piped.err.rfind("vantrel-solve: standard input: ", 0), 0u) << piped.err;
        std::filesystem::remove(path);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SessionBadFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SolveToolSessionTest, RefusedCommandLines) {
    // An option without a value, one with an empty value, --session together with --judgements in
    // either order, and --session beside judgements typed on the command line. Each must end with
    // exit code 2, apart from the 3 of an unreadable file.
    const std::vector<std::vector<std::string>> lines = {
        {"--session"},
        {"--session="},
        {"--session", kExample, "--judgements"},
        {"--judgements", "--session", kExample, "mean", "0.3", "sd", "0.1"},
        {"--session", kExample, "5", "0.1", "95", "0.4"},
    };
    for (const auto& args : lines) {
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.exitCode, 2) << args[0];
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("--session"), std::string::npos) << run.err;
    }
}

// Runs `command` with the file as its last argument; the exit status.
int RunOn(const std::string& command, const std::string& path) {
    // The single quotes keep a path with spaces in one piece. The result is the status as system()
    // encodes it, so compare it only with 0: on Linux an exit code of 1 comes back as 256.
    return std::system((command + " '" + path + "' >/dev/null 2>&1").c_str());
}

bool Installed(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(SolveToolSessionTest, ModelCodeParsesInItsLanguage) {
    if (!Installed("python3")) GTEST_SKIP() << "python3 is not installed";
    // The hand-made session is included for its error row, which leaves only comments, and for the
    // quotes, comma and tab in its expert's name.
    for (const std::string& session : {kExample, kHandMade}) {
        for (const std::string format : {"pymc", "scipy", "preliz"}) {
            SCOPED_TRACE(::testing::Message() << session << " " << format);
            const std::string path =
                WriteFile(format + ".py", RunTool({"--session", session, "--format", format}).out);
            // ast.parse checks the syntax without running or importing anything, so the modelling
            // packages need not be installed.
            EXPECT_EQ(
                RunOn("python3 -c 'import ast, sys; ast.parse(open(sys.argv[1]).read())'", path),
                0);
            std::filesystem::remove(path);
        }
        // A missing Rscript is only noted in the output. Skipping here would mark the whole test
        // as skipped although its Python checks have run.
        if (!Installed("Rscript")) {
            std::cout << "R code not parsed: Rscript is not installed\n";
            continue;
        }
        const std::string path =
            WriteFile("prior.R", RunTool({"--session", session, "--format", "r"}).out);
        // parse() reads the file without evaluating it, and a syntax error makes Rscript end with
        // a status other than 0.
        EXPECT_EQ(RunOn("Rscript -e 'invisible(parse(commandArgs(TRUE)[1]))'", path), 0) << session;
        std::filesystem::remove(path);
    }
}

}  // namespace
