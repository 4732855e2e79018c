// Pieces of vantrel-solve tested in-process: the command line, the line
// reader, field splitting and the diagnostic console.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "solvetool/Console.h"
#include "solvetool/Input.h"
#include "solvetool/Options.h"

namespace {

using solvetool::DiagnosticConsole;
using solvetool::LineReader;
using solvetool::Options;
using solvetool::ParseOptions;
using solvetool::SplitFields;

// Reads everything from a file holding the text; each line as text, other
// results by name.
std::vector<std::string> ReadAll(const std::string& text) {
    // LineReader works on a file descriptor, so the text goes through a real temporary file, which
    // the system deletes once it is closed.
    std::FILE* file = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), file);
    // The flush moves the text out of the stdio buffer, which a read on the bare descriptor would
    // bypass. The rewind then sets the shared file offset back to 0; without it the reader would
    // start after the last byte and see an empty file.
    std::fflush(file);
    std::rewind(file);
    LineReader reader(fileno(file));
    std::vector<std::string> results;
    std::string line;
    for (;;) {
        const LineReader::Result r = reader.Next(line);
        if (r == LineReader::Result::End) break;
        // A failure ends the loop as End does, because asking a broken descriptor again could go
        // on forever. The marker stays in the results, so the comparison in the test shows it.
        if (r == LineReader::Result::Failed) {
            results.push_back("<failed>");
            break;
        }
        results.push_back(r == LineReader::Result::TooLong ? "<too long>" : line);
    }
    std::fclose(file);
    return results;
}

// One command line and what ParseOptions should make of it. When errorFragment is set, the other
// expectations in the entry are not checked.
struct CommandLineCase {
    const char* name;
    std::vector<const char*> args;  // after the program name
    bool help;
    bool version;
    std::optional<int> digits;  // nullopt: the format's own default
    std::size_t values;
    std::string errorFragment;  // empty: the command line is right
};

// The names become test names, so they must be unique and hold just letters, digits and
// underscores.
const CommandLineCase kCommandLines[] = {
    {"Nothing", {}, false, false, std::nullopt, 0, ""},
    {"Version", {"--version"}, false, true, std::nullopt, 0, ""},
    {"VersionIgnoresAnyValueCount", {"--version", "5", "0.15"}, false, true, std::nullopt, 2, ""},
    {"VersionAfterDigits", {"--digits", "3", "--version"}, false, true, 3, 0, ""},
    {"HelpAndVersion", {"--version", "-h"}, true, true, std::nullopt, 0, ""},
    {"VersionTakesNoValue", {"--version=1"}, false, false, std::nullopt, 0, "'--version=1'"},
    {"ShortVIsAnUnknownOption", {"-v"}, false, false, std::nullopt, 0, "unknown option '-v'"},
    {"NegativeNumberIsAValue", {"-0.1", "-.5", "-", "1"}, false, false, std::nullopt, 4, ""},
    {"Strict", {"--strict", "5", "0.15", "15", "0.75"}, false, false, std::nullopt, 4, ""},
    {"DigitsLeadingZero", {"--digits=07"}, false, false, 7, 0, ""},
    {"DigitsSigned", {"--digits", "+5"}, false, false, std::nullopt, 0, "not '+5'"},
    {"DigitsBlank", {"--digits", " 5"}, false, false, std::nullopt, 0, "not ' 5'"},
    {"DigitsHexadecimal", {"--digits=$A"}, false, false, std::nullopt, 0, "not '$A'"},
    {"DigitsTrailingText", {"--digits=5x"}, false, false, std::nullopt, 0, "not '5x'"},
    {"DigitsHuge", {"--digits=99999999999"}, false, false, std::nullopt, 0, "from 1 to 21"},
    {"VersionAfterDoubleDashIsAValue", {"--", "--version"}, false, false, std::nullopt, 1, "got 1"},
    {"OneCase", {"5", "0.15", "15", "0.75"}, false, false, std::nullopt, 4, ""},
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, ReadsOptionsAndValues) {
    const CommandLineCase& c = GetParam();
    // The program name takes slot 0, as in main. No null pointer follows the last argument, so the
    // parser has to stop at the count it is given.
    std::vector<const char*> argv{"vantrel-solve"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const Options options = ParseOptions(static_cast<int>(argv.size()), argv.data());
    // An empty fragment needs its own branch: searching for an empty string succeeds in every
    // text, so a wrongly reported error would go unnoticed.
    if (c.errorFragment.empty()) {
        EXPECT_EQ(options.usageError, "");
    } else {
        EXPECT_NE(options.usageError.find(c.errorFragment), std::string::npos)
            << options.usageError;
        return;  // the rest of a wrong command line is not used
    }
    EXPECT_EQ(options.help, c.help);
    EXPECT_EQ(options.version, c.version);
    // Comparing the optionals tells "not given" from a number: a parser that filled in a default
    // itself would fail the entries with nullopt.
    EXPECT_EQ(options.digits, c.digits);
    EXPECT_EQ(options.values.size(), c.values);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineTest, ::testing::ValuesIn(kCommandLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineReaderTest, SplitsLinesAndDropsCarriageReturns) {
    // A line break ends a line and does not start another: "\n" is one empty line, and an empty
    // file has none. The last "c" counts although no break follows it.
    EXPECT_EQ(ReadAll("a\r\nb\n\nc"), (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(ReadAll(""), std::vector<std::string>{});
    EXPECT_EQ(ReadAll("\n"), std::vector<std::string>{""});
}

TEST(LineReaderTest, SkipsOverlongLinesWholeAndGoesOn) {
    // Ten characters over the limit and exactly at the limit. The digits differ so that a piece of
    // one cannot pass for the other.
    const std::string longLine(LineReader::kLongestLine + 10, '7');
    const std::string longest(LineReader::kLongestLine, '5');
    EXPECT_EQ(ReadAll("a\n" + longLine + "\nb\n" + longest + "\n" + longLine),
              (std::vector<std::string>{"a", "<too long>", "b", longest, "<too long>"}));
}

// An overlong line is one result however it ends, and a carriage return
// before the line break does not count toward the limit.
TEST(LineReaderTest, OverlongLineIsOneResultHoweverItEnds) {
    constexpr std::size_t kLimit = LineReader::kLongestLine;
    const std::string longest(kLimit, '5');
    const std::string over(kLimit + 1, '5');
    // The tail reads like a valid case. A reader that stopped skipping part way through the line
    // would return it, or a piece of it, as a second result.
    const std::string farOver = std::string(69632, '9') + "5 0.15 15 0.75";
    const struct {
        const char* name;
        std::string input;
        std::vector<std::string> results;
    } cases[] = {
        {"far over, last, no line break", farOver, {"<too long>"}},
        {"far over, then a line", farOver + "\nb", {"<too long>", "b"}},
        {"one over, last, no line break", over, {"<too long>"}},
        {"one over, CR LF", over + "\r\nb\n", {"<too long>", "b"}},
        {"longest, CR LF", longest + "\r\nb\n", {longest, "b"}},
        {"longest, CR, end", longest + "\r", {longest}},
        {"longest, no line break", longest, {longest}},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadAll(c.input), c.results) << c.name;
}

// No open file has descriptor -1, so the first read fails. Next must report that as Failed and not
// as End, with the error code kept for Error().
TEST(LineReaderTest, ClosedDescriptorFails) {
    LineReader reader(-1);
    std::string line;
    EXPECT_EQ(reader.Next(line), LineReader::Result::Failed);
    EXPECT_NE(reader.Error(), 0);
}

// Separators at either end produce no empty fields, and text made of separators alone gives an
// empty list, not one empty field.
TEST(SplitFieldsTest, RunsOfSpacesAndTabsSeparate) {
    EXPECT_EQ(SplitFields("  5 \t0.15\t\t15   0.75 "),
              (std::vector<std::string>{"5", "0.15", "15", "0.75"}));
    EXPECT_EQ(SplitFields("single"), std::vector<std::string>{"single"});
    EXPECT_TRUE(SplitFields(" \t ").empty());
}

TEST(DiagnosticConsoleTest, WritesLinesAndNeverWaits) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    DiagnosticConsole console(fds[1]);
    console.WriteLine("pause in BETACF");
    // The call also leaves no trace: the count below stays at the two written lines, and the pipe
    // holds nothing else.
    console.ReadLine();  // returns at once: nothing is readable here
    console.WriteLine("a or b too big, or itmax too small");
    // Taking the count also resets it, so the second call gives 0.
    EXPECT_EQ(console.TakeLineCount(), 2);
    EXPECT_EQ(console.TakeLineCount(), 0);
    close(fds[1]);
    // The two lines come to 16 + 35 = 51 bytes and are already in the pipe, so one read into 128
    // bytes gets them all. The resize cuts the string to what was read.
    std::string written(128, '\0');
    written.resize(static_cast<std::size_t>(read(fds[0], written.data(), written.size())));
    close(fds[0]);
    EXPECT_EQ(written, "pause in BETACF\na or b too big, or itmax too small\n");
}

TEST(DiagnosticConsoleTest, ReaderGoneIsNeitherAnErrorNorASignal) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // With no read end left, a write to the pipe fails with EPIPE and raises SIGPIPE, whose
    // default action would end the whole test program. Closing it before the write is what sets
    // this up.
    close(fds[0]);
    DiagnosticConsole console(fds[1]);
    EXPECT_NO_THROW(console.WriteLine("pause in routine BETAI"));
    // The line counts even though nobody could receive it.
    EXPECT_EQ(console.TakeLineCount(), 1);
    close(fds[1]);
}

}  // namespace
