// SPDX-License-Identifier: GPL-3.0-or-later
// The fit written in each export format: the shape of every format for a
// fit, an approximation, a skipped bisection and an error; JSON read back by
// a reader of its own; and the model code run by its own language where that
// language is installed.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "JsonReader.h"
#include "SolverForms.h"
#include "WorkedExamples.h"
#include "fit/FitFormats.h"
#include "fit/FitResult.h"
#include "numerics/BetaUnit.h"
#include "platform/Form.h"
#include "solver/ParamUnit.h"

namespace {

using fit::Format;
using fit::Outcome;
using testsupport::JsonReader;
using testsupport::JsonValue;

// ---- The four kinds of result -------------------------------------------

enum class Kind { Fit, Approximate, NoBracket, Error };

struct KindCase {
    Kind kind;
    fit::Statements statements;
    Outcome outcome;
};

const KindCase kKinds[] = {
    {Kind::Fit, worked::First().in, Outcome::Fit},
    {Kind::Approximate, {{5, 0.0001L, "0.0001"}, {95, 0.001L, "0.001"}}, Outcome::Approximate},
    {Kind::NoBracket, worked::Named("ReverseOrderSkipsBisection").in, Outcome::NoBracket},
    // An upper x of exactly 0 makes the solve raise an error.
    {Kind::Error, worked::Named("UpperXZero").in, Outcome::Error},
};

const fit::FitResult& Result(Kind kind) {
    static const std::map<Kind, fit::FitResult> results = [] {
        const SolverForms forms;
        std::map<Kind, fit::FitResult> solved;
        for (const KindCase& k : kKinds) solved[k.kind] = fit::SolveStatements(k.statements);
        return solved;
    }();
    return results.at(kind);
}

const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::Fit:
            return "Fit";
        case Kind::Approximate:
            return "Approximate";
        case Kind::NoBracket:
            return "NoBracket";
        case Kind::Error:
            break;
    }
    return "Error";
}

TEST(FitFormatsTest, TheKindsOfResultAreWhatTheTablesAssume) {
    for (const KindCase& k : kKinds) {
        EXPECT_EQ(Result(k.kind).outcome, k.outcome) << KindName(k.kind);
    }
    // The worked example's shape parameters, as the calculator's hint shows
    // them (a = n·m, b = n·(1 − m)).
    const worked::ShownShape shown = worked::ShapeFromShown(worked::First());
    EXPECT_NEAR(static_cast<double>(Result(Kind::Fit).a), static_cast<double>(shown.a),
                static_cast<double>(shown.slack));
    EXPECT_NEAR(static_cast<double>(Result(Kind::Fit).b), static_cast<double>(shown.b),
                static_cast<double>(shown.slack));
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// ---- Names and labels ----------------------------------------------------

TEST(FitFormatsTest, NamesAndLabelsInMenuOrder) {
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"text", "Plain text"}, {"r", "R"},         {"stan", "Stan"},     {"jags", "JAGS / BUGS"},
        {"pymc", "PyMC"},       {"scipy", "SciPy"}, {"preliz", "PreliZ"}, {"json", "JSON"},
    };
    const auto formats = fit::Formats();
    ASSERT_EQ(formats.size(), expected.size());
    for (std::size_t i = 0; i < formats.size(); ++i) {
        EXPECT_EQ(formats[i].name, expected[i].first);
        EXPECT_EQ(formats[i].label, expected[i].second);
        EXPECT_EQ(fit::FormatNamed(expected[i].first), formats[i].format);
    }
    for (const char* other : {"", "R", "tsv", "csv", "Json", "text ", "bugs"}) {
        EXPECT_EQ(fit::FormatNamed(other), std::nullopt) << "'" << other << "'";
    }
}

// ---- The worked example, written out in full ---------------------------

struct ExactCase {
    const char* name;
    Format format;
    int digits;
    std::string text;
};

// a ≈ 0.478103, b ≈ 0.0614475, m ≈ 0.88611364, n ≈ 0.53955078 (the
// calculator's results for the initial inputs).
const ExactCase kExact[] = {
    {"R", Format::R, 6, "prior <- function(x) dbeta(x, shape1 = 0.478103, shape2 = 0.0614475)\n"},
    {"Stan", Format::Stan, 6,
     "theta ~ beta(0.478103, 0.0614475);\n// theta ~ beta_proportion(0.886114, 0.539551);\n"},
    {"Jags", Format::Jags, 6, "theta ~ dbeta(0.478103, 0.0614475)\n"},
    {"PyMC", Format::PyMC, 6, "pm.Beta(\"theta\", alpha=0.478103, beta=0.0614475)\n"},
    {"SciPy", Format::SciPy, 6, "scipy.stats.beta(0.478103, 0.0614475)\n"},
    {"PreliZ", Format::PreliZ, 6, "pz.Beta(alpha=0.478103, beta=0.0614475)\n"},
    {"RThreeDigits", Format::R, 3,
     "prior <- function(x) dbeta(x, shape1 = 0.478, shape2 = 0.0614)\n"},
    {"SciPyTenDigits", Format::SciPy, 10, "scipy.stats.beta(0.4781033087, 0.06144747254)\n"},
};

class ExactFormatTest : public ::testing::TestWithParam<ExactCase> {};

TEST_P(ExactFormatTest, WritesTheWorkedExample) {
    const ExactCase& c = GetParam();
    EXPECT_EQ(fit::FormatFit(Result(Kind::Fit), c.format, c.digits), c.text);
    // A fit has no verdict comment, so its one-line form differs only for
    // Stan, whose second parameterization follows on the same line.
    const std::string line = fit::FormatFitLine(Result(Kind::Fit), c.format, c.digits);
    if (c.format == Format::Stan) {
        EXPECT_EQ(line,
                  "theta ~ beta(0.478103, 0.0614475);  // theta ~ beta_proportion(0.886114, "
                  "0.539551);\n");
    } else {
        EXPECT_EQ(line, c.text);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ExactFormatTest, ::testing::ValuesIn(kExact),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FitFormatsTest, PlainTextGivesTheParametersAndTheVerdict) {
    const std::vector<std::string> lines = Lines(fit::FormatFit(Result(Kind::Fit), Format::Text));
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "a = 0.478103");
    EXPECT_EQ(lines[1], "b = 0.0614475");
    EXPECT_EQ(lines[2], "m = 0.886114 (the mean, a / (a + b))");
    EXPECT_EQ(lines[3], "n = 0.539551 (the total, a + b)");
    EXPECT_EQ(lines[4].rfind("fit: both statements met", 0), 0u) << lines[4];
    // The verdict is one line with no break of its own, the whole note in it.
    EXPECT_EQ(lines.size(), 5u);
    EXPECT_NE(lines[4].find(Result(Kind::Fit).note), std::string::npos) << lines[4];

    const std::vector<std::string> error = Lines(fit::FormatFit(Result(Kind::Error), Format::Text));
    ASSERT_FALSE(error.empty());
    EXPECT_EQ(error[0].rfind("error: the solve failed", 0), 0u) << error[0];
    for (const std::string& line : error) EXPECT_EQ(line.find(" = "), std::string::npos);
}

// ---- Every code format for every kind of result --------------------------

struct CodeShape {
    Format format;
    const char* name;
    std::string mark;    // the comment mark
    std::string prefix;  // how the statement starts
    std::size_t lines;   // lines of a fit's statement (Stan adds its comment)
};

const CodeShape kCodeShapes[] = {
    {Format::R, "R", "#", "prior <- function(x) dbeta(x, shape1 = ", 1},
    {Format::Stan, "Stan", "//", "theta ~ beta(", 2},
    {Format::Jags, "Jags", "#", "theta ~ dbeta(", 1},
    {Format::PyMC, "PyMC", "#", "pm.Beta(\"theta\", alpha=", 1},
    {Format::SciPy, "SciPy", "#", "scipy.stats.beta(", 1},
    {Format::PreliZ, "PreliZ", "#", "pz.Beta(alpha=", 1},
};

// The two shape parameters of a statement: the first two numbers after its
// opening parenthesis (R's "x" is skipped as it is not a number).
std::vector<double> StatementNumbers(const std::string& statement) {
    std::vector<double> numbers;
    std::size_t pos = statement.find('(');
    while (pos != std::string::npos && numbers.size() < 2) {
        pos = statement.find_first_of("0123456789", pos);
        if (pos == std::string::npos) break;
        if (std::isalpha(static_cast<unsigned char>(statement[pos - 1]))) {
            ++pos;  // a digit inside a name, as in shape1
            continue;
        }
        char* end = nullptr;
        numbers.push_back(std::strtod(statement.c_str() + pos, &end));
        pos = static_cast<std::size_t>(end - statement.c_str());
    }
    return numbers;
}

void PrintTo(const CodeShape& shape, std::ostream* os) {
    *os << shape.name;
}

void PrintTo(Kind kind, std::ostream* os) {
    *os << KindName(kind);
}

using CodeParam = std::tuple<CodeShape, Kind>;

class CodeFormatTest : public ::testing::TestWithParam<CodeParam> {};

TEST_P(CodeFormatTest, StatementAndVerdictComment) {
    const auto& [shape, kind] = GetParam();
    const fit::FitResult& r = Result(kind);
    const std::vector<std::string> lines = Lines(fit::FormatFit(r, shape.format));
    const std::vector<std::string> oneLine = Lines(fit::FormatFitLine(r, shape.format));
    ASSERT_EQ(oneLine.size(), 1u);
    const std::string verdict = shape.mark + " " + std::string(fit::OutcomeName(r.outcome)) + ": ";
    if (kind == Kind::Error) {
        // A single comment with the note; nothing a model could pick up.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], verdict + r.note);
        EXPECT_EQ(oneLine[0], lines[0]);
        return;
    }
    const bool fitted = r.outcome == Outcome::Fit;
    ASSERT_EQ(lines.size(), shape.lines + (fitted ? 0 : 1));
    const std::string& statement = lines[fitted ? 0 : 1];
    if (!fitted) {
        EXPECT_EQ(lines[0], verdict + r.note);
    }
    EXPECT_EQ(statement.rfind(shape.prefix, 0), 0u) << statement;
    EXPECT_EQ(oneLine[0].rfind(statement, 0), 0u) << oneLine[0];
    if (!fitted) {
        EXPECT_NE(oneLine[0].find(shape.mark + " "), std::string::npos);
        EXPECT_EQ(oneLine[0].substr(oneLine[0].size() - r.note.size()), r.note);
    }
    // Six significant digits: within half a unit of the sixth.
    const std::vector<double> numbers = StatementNumbers(statement);
    ASSERT_EQ(numbers.size(), 2u) << statement;
    const double a = static_cast<double>(r.a);
    const double b = static_cast<double>(r.b);
    EXPECT_NEAR(numbers[0], a, 5e-6 * a) << statement;
    EXPECT_NEAR(numbers[1], b, 5e-6 * b) << statement;
}

INSTANTIATE_TEST_SUITE_P(Formats, CodeFormatTest,
                         ::testing::Combine(::testing::ValuesIn(kCodeShapes),
                                            ::testing::Values(Kind::Fit, Kind::Approximate,
                                                              Kind::NoBracket, Kind::Error)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    KindName(std::get<1>(info.param));
                         });

TEST(FitFormatsTest, StanCommentGivesTheMeanAndTotal) {
    const fit::FitResult& r = Result(Kind::NoBracket);
    const std::vector<std::string> lines = Lines(fit::FormatFit(r, Format::Stan));
    ASSERT_EQ(lines.size(), 3u);
    const std::string prefix = "// theta ~ beta_proportion(";
    ASSERT_EQ(lines[2].rfind(prefix, 0), 0u) << lines[2];
    const std::vector<double> numbers = StatementNumbers(lines[2]);
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_NEAR(numbers[0], static_cast<double>(r.m), 5e-6 * static_cast<double>(r.m));
    EXPECT_NEAR(numbers[1], static_cast<double>(r.n), 5e-6 * static_cast<double>(r.n));
}

TEST(FitFormatsTest, CodeNumbersUseAPointAndAnExponentEveryLanguageReads) {
    fit::FitResult r = Result(Kind::Fit);
    r.a = 1.234567e-5L;
    r.b = 9876543.21L;
    EXPECT_EQ(fit::FormatFit(r, Format::SciPy), "scipy.stats.beta(1.23457E-5, 9.87654E6)\n");
    EXPECT_EQ(fit::FormatFit(r, Format::SciPy, 7), "scipy.stats.beta(1.234567E-5, 9876543)\n");
    // Beyond the limits the digits are clamped, as the display format does.
    EXPECT_EQ(fit::FormatFit(r, Format::SciPy, 0), "scipy.stats.beta(1E-5, 1E7)\n");
}

TEST(FitFormatsTest, NotesBecomeOneCommentLineWhateverTheyHold) {
    const std::string note = std::string("field 'a\tb\nc\rd\x01' and \xFF byte\x7F, ") + "\u00B7 kept";
    const fit::FitResult r = fit::ErrorResult({}, note);
    for (const Format format : {Format::R, Format::Stan, Format::PyMC}) {
        const std::string text = fit::FormatFit(r, format);
        const std::string mark = format == Format::Stan ? "//" : "#";
        EXPECT_EQ(text,
                  mark + " error: field 'a\\tb\\nc\\rd\\x01' and \\xFF byte\\x7F, \u00B7 kept\n");
    }
}

// Only the stretches a note marks as typed are narrowed to the safe set; the
// program's own words around them stay as they are, in both comment forms
// and in the approximate verdict that follows a statement.
TEST(FitFormatsTest, TypedTextInCommentsKeepsOnlyTheSafeSet) {
    std::string note = "LX: '";
    std::vector<fit::Echo> echoes;
    fit::AppendEcho(note, echoes, "coding=utf-7 \u00E9\\\n\xFF+-.aZ09");
    note += "' is not a valid floating point value";
    const fit::FitResult r = fit::ErrorResult({}, note, echoes);
    const std::string comment =
        "error: LX: 'coding\\x3Dutf-7 \\xC3\\xA9\\x5C\\x0A\\xFF+-.aZ09' is not a valid "
        "floating point value";
    for (const Format format :
         {Format::R, Format::Stan, Format::Jags, Format::PyMC, Format::SciPy, Format::PreliZ}) {
        const std::string mark = format == Format::Stan ? "//" : "#";
        EXPECT_EQ(fit::FormatFit(r, format), mark + " " + comment + "\n");
        EXPECT_EQ(fit::FormatFitLine(r, format), mark + " " + comment + "\n");
    }
    // Plain text and JSON keep the note as it reads.
    EXPECT_NE(fit::FormatFit(r, Format::Text).find("coding=utf-7"), std::string::npos);
    EXPECT_EQ(fit::CommentNote("ab", std::vector<fit::Echo>{{1, 5}}), "ab");
}

// ---- JSON read back -------------------------------------------------------

TEST(JsonReaderTest, RefusesWhatIsNotJson) {
    for (const char* bad : {"", "{", "{\"a\":1,}", "[1 2]", "01", "1.", ".5", "+1", "\"a\tb\"",
                            "{\"a\":1,\"a\":2}", "nan", "{} {}"}) {
        EXPECT_FALSE(JsonReader(bad).Read()) << bad;
    }
    const auto value = JsonReader(R"({"x": [1e-5, -0.25E+2, null, "q\"\u00B7"]})").Read();
    ASSERT_TRUE(value);
    EXPECT_EQ((*value)["x"].Array()[0].Number(), 1e-5);
    EXPECT_EQ((*value)["x"].Array()[1].Number(), -25.0);
    EXPECT_TRUE((*value)["x"].Array()[2].IsNull());
    EXPECT_EQ((*value)["x"].Array()[3].String(), "q\"\u00B7");
}

class JsonFormatTest : public ::testing::TestWithParam<Kind> {};

TEST_P(JsonFormatTest, ReadsBackToTheSameNumbers) {
    const fit::FitResult& r = Result(GetParam());
    const std::string text = fit::FormatFit(r, Format::Json);
    // One object on one line.
    ASSERT_EQ(Lines(text).size(), 1u);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(fit::FormatFitLine(r, Format::Json), text);
    // Digits ask nothing of JSON: its numbers are always exact doubles.
    EXPECT_EQ(fit::FormatFit(r, Format::Json, 3), text);
    const std::optional<JsonValue> json = JsonReader(text).Read();
    ASSERT_TRUE(json) << text;
    const JsonValue& j = *json;
    EXPECT_EQ(j["outcome"].String(), fit::OutcomeName(r.outcome));
    EXPECT_EQ(j["note"].String(), r.note);
    EXPECT_EQ(j["inputs"]["lowerPercent"].Number(), r.statements.lower.percent);
    EXPECT_EQ(j["inputs"]["lowerX"].Number(), static_cast<double>(r.statements.lower.x));
    EXPECT_EQ(j["inputs"]["upperPercent"].Number(), r.statements.upper.percent);
    EXPECT_EQ(j["inputs"]["upperX"].Number(), static_cast<double>(r.statements.upper.x));
    if (r.outcome == Outcome::Error) {
        for (const char* key : {"m", "n", "a", "b", "peaks", "fitted"}) {
            EXPECT_TRUE(j[key].IsNull()) << key;
        }
        return;
    }
    // The very same doubles, not merely close ones.
    EXPECT_EQ(j["a"].Number(), static_cast<double>(r.a));
    EXPECT_EQ(j["b"].Number(), static_cast<double>(r.b));
    EXPECT_EQ(j["m"].Number(), static_cast<double>(r.m));
    EXPECT_EQ(j["n"].Number(), static_cast<double>(r.n));
    EXPECT_EQ(j["peaks"]["brack1"].Number(), r.brack1);
    EXPECT_EQ(j["peaks"]["brack2"].Number(), r.brack2);
    EXPECT_EQ(j["peaks"]["brack3"].Number(), r.brack3);
    ASSERT_TRUE(r.fitted);
    const JsonValue& f = j["fitted"];
    EXPECT_EQ(f["lowerPercent"].Number(), r.fitted->lowerPercent);
    EXPECT_EQ(f["upperPercent"].Number(), r.fitted->upperPercent);
    EXPECT_EQ(f["lowerQuantile"].Number(), r.fitted->lowerQuantile);
    EXPECT_EQ(f["upperQuantile"].Number(), r.fitted->upperQuantile);
    EXPECT_EQ(f["mean"].Number(), r.fitted->mean);
    EXPECT_EQ(f["sd"].Number(), r.fitted->sd);
    EXPECT_EQ(f["median"].Number(), r.fitted->median);
    EXPECT_EQ(f["quantile05"].Number(), r.fitted->quantile05);
    EXPECT_EQ(f["quantile95"].Number(), r.fitted->quantile95);
    if (r.fitted->mode) {
        EXPECT_EQ(f["mode"].Number(), *r.fitted->mode);
    } else {
        EXPECT_TRUE(f["mode"].IsNull());
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, JsonFormatTest,
                         ::testing::Values(Kind::Fit, Kind::Approximate, Kind::NoBracket,
                                           Kind::Error),
                         [](const auto& info) { return std::string(KindName(info.param)); });

TEST(FitFormatsTest, WorkedExampleInJson) {
    const auto j = JsonReader(fit::FormatFit(Result(Kind::Fit), Format::Json)).Read();
    ASSERT_TRUE(j);
    const worked::ShownShape shown = worked::ShapeFromShown(worked::First());
    EXPECT_NEAR((*j)["a"].Number(), static_cast<double>(shown.a), static_cast<double>(shown.slack));
    EXPECT_NEAR((*j)["b"].Number(), static_cast<double>(shown.b), static_cast<double>(shown.slack));
    EXPECT_EQ((*j)["n"].Number(),
              static_cast<double>(worked::First().total));  // where the bisection on the total ends
    EXPECT_EQ((*j)["outcome"].String(), "fit");
}

TEST(FitFormatsTest, JsonStringsSurviveAnyNote) {
    const std::string note = "quote \" backslash \\ tab\t line\n cr\r bell\x07 \u00B7 del\x7F";
    const auto j = JsonReader(fit::FormatFit(fit::ErrorResult({}, note), Format::Json)).Read();
    ASSERT_TRUE(j);
    EXPECT_EQ((*j)["note"].String(), note);
    // A byte that is not UTF-8 cannot stand in JSON text.
    const auto stray =
        JsonReader(fit::FormatFit(fit::ErrorResult({}, "x\xFFy\xC3"), Format::Json)).Read();
    ASSERT_TRUE(stray);
    EXPECT_EQ((*stray)["note"].String(), "x\uFFFDy\uFFFD");
}

TEST(FitFormatsTest, JsonWithTheGivenTexts) {
    const std::vector<std::string> given = {"5", "abc", "15", "0.75\t"};
    const fit::FitResult r = fit::ErrorResult({}, "LX: 'abc' is not a valid floating point value");
    const std::string text = fit::FormatJsonGiven(r, given, false);
    ASSERT_EQ(Lines(text).size(), 1u);
    const auto j = JsonReader(text).Read();
    ASSERT_TRUE(j) << text;
    ASSERT_EQ((*j)["given"].Array().size(), 4u);
    for (std::size_t i = 0; i < given.size(); ++i) {
        EXPECT_EQ((*j)["given"].Array()[i].String(), given[i]);
    }
    for (const char* key : {"lowerPercent", "lowerX", "upperPercent", "upperX"}) {
        EXPECT_TRUE((*j)["inputs"][key].IsNull()) << key;
    }
    EXPECT_EQ((*j)["outcome"].String(), "error");

    const auto solved =
        JsonReader(fit::FormatJsonGiven(Result(Kind::Fit), worked::Inputs(worked::First()), true))
            .Read();
    ASSERT_TRUE(solved);
    EXPECT_EQ((*solved)["inputs"]["upperX"].Number(), 0.75);
    EXPECT_EQ((*solved)["given"].Array()[1].String(), "0.15");
}

// ---- Model code run by its own language ----------------------------------

struct ShellRun {
    int status = -1;
    std::string out;
};

// Runs a shell command line and captures its standard output.
ShellRun Shell(const std::string& command) {
    ShellRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        run.out.append(buffer, n);
    }
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

bool HasRscript() {
    static const bool has = Shell("command -v Rscript >/dev/null 2>&1").status == 0;
    return has;
}

// A python3 that can import scipy: the first on the search path, else the
// system's own (a user-level Python may hide the system's packages).
std::optional<std::string> PythonWithScipy() {
    static const std::optional<std::string> python = []() -> std::optional<std::string> {
        for (const char* candidate : {"python3", "/usr/bin/python3"}) {
            const std::string command =
                std::string(candidate) + " -c 'import scipy.stats' >/dev/null 2>&1";
            if (Shell(command).status == 0) return std::string(candidate);
        }
        return std::nullopt;
    }();
    return python;
}

std::filesystem::path WriteTemp(const std::string& name, const std::string& text) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("vantrel-formats-" + std::to_string(getpid()) + "-" + name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// R reads the code with its own parser, runs it (the r format defines the
// prior as a function of x, called here at 0.5), and gives
// pbeta at the two x values of the statements for the shape parameters it
// read. JAGS model code is BUGS syntax, which R's parser reads as well, and
// BUGS's dbeta(a, b) has R's parameterization.
const char* const kRScript = R"(args <- commandArgs(trailingOnly = TRUE)
exprs <- parse(file = args[1])
stopifnot(length(exprs) == 1)
e <- exprs[[1]]
if (identical(e[[1]], as.name("~"))) {
  stopifnot(identical(e[[2]], as.name("theta")), identical(e[[3]][[1]], as.name("dbeta")))
  shape1 <- e[[3]][[2]]; shape2 <- e[[3]][[3]]
} else {
  stopifnot(identical(e[[1]], as.name("<-")), identical(e[[2]], as.name("prior")))
  eval(e)
  stopifnot(is.finite(prior(0.5)))
  call <- match.call(dbeta, body(prior))
  shape1 <- call$shape1; shape2 <- call$shape2
}
stopifnot(is.numeric(shape1), is.numeric(shape2))
cat(sprintf("%.10f %.10f\n", 100 * pbeta(as.numeric(args[2]), shape1, shape2),
            100 * pbeta(as.numeric(args[3]), shape1, shape2)))
)";

// Python runs the code: SciPy's line as written; PyMC's and PreliZ's (those
// libraries are not needed here) against stand-ins for pm.Beta and pz.Beta
// that hand their keyword arguments alpha and beta to SciPy.
const char* const kPythonScript = R"(import sys
import scipy.stats

class Stand:
    @staticmethod
    def Beta(*names, alpha, beta):
        assert names in ((), ("theta",))
        return scipy.stats.beta(alpha, beta)

source = open(sys.argv[1], encoding="utf-8").read()
found = {}
exec(compile("d = " + source.strip() if "\n" not in source.strip() else source, "fit", "exec"),
     {"scipy": scipy, "pm": Stand, "pz": Stand}, found)
d = found["d"]
print("%.10f %.10f" % (100 * d.cdf(float(sys.argv[2])), 100 * d.cdf(float(sys.argv[3]))))
)";

struct LanguageCase {
    const char* name;
    Format format;
    bool python;
};

const LanguageCase kLanguages[] = {
    {"R", Format::R, false},      {"Jags", Format::Jags, false},    {"SciPy", Format::SciPy, true},
    {"PyMC", Format::PyMC, true}, {"PreliZ", Format::PreliZ, true},
};

void PrintTo(const LanguageCase& language, std::ostream* os) {
    *os << language.name;
}

using LanguageParam = std::tuple<LanguageCase, Kind, bool>;

class LanguageTest : public ::testing::TestWithParam<LanguageParam> {};

TEST_P(LanguageTest, CodeGivesTheFittedPercentages) {
    const auto& [language, kind, oneLine] = GetParam();
    std::string runner;
    if (language.python) {
        const std::optional<std::string> python = PythonWithScipy();
        if (!python) GTEST_SKIP() << "no python3 that can import scipy";
        runner = *python;
    } else {
        if (!HasRscript()) GTEST_SKIP() << "Rscript (R) is not installed";
        runner = "Rscript --vanilla";
    }
    const fit::FitResult& r = Result(kind);
    ASSERT_TRUE(r.fitted);
    std::string code =
        oneLine ? fit::FormatFitLine(r, language.format) : fit::FormatFit(r, language.format);
    if (language.python) {
        // A one-line statement is an expression; the full form's comment
        // comes first, so the statement is assigned where it stands.
        const std::vector<std::string> lines = Lines(code);
        if (!oneLine && lines.size() > 1) code = lines[0] + "\nd = " + lines[1] + "\n";
    }
    const auto codePath = WriteTemp(std::string(language.name) + ".code", code);
    const auto scriptPath =
        WriteTemp(language.python ? "run.py" : "run.R", language.python ? kPythonScript : kRScript);
    char lowerX[64];
    char upperX[64];
    std::snprintf(lowerX, sizeof lowerX, "%.21Lg", r.statements.lower.x);
    std::snprintf(upperX, sizeof upperX, "%.21Lg", r.statements.upper.x);
    const ShellRun run = Shell(runner + " " + scriptPath.string() + " " + codePath.string() + " " +
                               lowerX + " " + upperX + " 2>&1");
    std::filesystem::remove(codePath);
    std::filesystem::remove(scriptPath);
    ASSERT_EQ(run.status, 0) << code << run.out;
    double lowerPercent = 0;
    double upperPercent = 0;
    ASSERT_EQ(std::sscanf(run.out.c_str(), "%lf %lf", &lowerPercent, &upperPercent), 2) << run.out;
    EXPECT_NEAR(lowerPercent, r.fitted->lowerPercent, 0.1) << code;
    EXPECT_NEAR(upperPercent, r.fitted->upperPercent, 0.1) << code;
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageTest,
                         ::testing::Combine(::testing::ValuesIn(kLanguages),
                                            ::testing::Values(Kind::Fit, Kind::Approximate,
                                                              Kind::NoBracket),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    KindName(std::get<1>(info.param)) +
                                    (std::get<2>(info.param) ? "OneLine" : "Full");
                         });

}  // namespace
