// SPDX-License-Identifier: GPL-3.0-or-later
// The session file: the documented example, round trips through a real file,
// a table of bad files that must each give their error and leave the open
// session alone, and saves that fail part way.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fit/JudgementFit.h"
#include "platform/NumberText.h"
#include "platform/Version.h"
#include "session/SessionFile.h"

namespace {

namespace fs = std::filesystem;
using session::Session;

// The tests load and read this file but never save to it; the saves go into the test's own folder,
// so it stays as it is between runs.
const fs::path kExample = fs::path(VANTREL_EXAMPLES) / "three-experts.vantrel";

// Binary mode keeps line ends as they are on disk, which the byte-for-byte comparisons need. A
// path that cannot be opened gives an empty string rather than an error, so a missing file shows
// up as a failed comparison in the caller.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream flushes and closes when it goes out of scope, so the whole text is on disk before the
// caller opens the path again. The bytes go out by the string's length, and so a text with NUL
// bytes in it is written in full.
void WriteAll(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A fresh folder for each test, removed afterwards.
class SessionFolder : public ::testing::Test {
  protected:
    // mkdtemp makes the folder and writes its real name over the six X characters, which is why
    // the pattern is a string it may change. If that fails, the assertion leaves before folder_ is
    // set, and gtest then skips the test's body.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vantrel-session-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    // Adding the owner's rights first lets remove_all go into a folder whose rights a test has
    // taken away. Both calls take an error_code, so trouble in cleaning up neither throws nor
    // fails a test that passed.
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder_, ignored);
    }
    // The names in the folder, to see that no temporary file is left.
    std::set<std::string> Names() const {
        // A directory iterator gives its entries in no fixed order, so a set makes the result
        // comparable. It does not go down into subfolders: a folder counts as one name, whatever
        // it holds.
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
    // Empty until SetUp has made the folder; tests build their paths from it.
    fs::path folder_;
};

// A session with every kind of judgement and texts that JSON must escape.
Session AwkwardSession() {
    Session s;
    // The escapes \x01 and \x7f are each followed by something that is no hex digit. A hex escape
    // in C++ takes in every hex digit after it, so a letter from a to f placed directly behind one
    // would change the character.
    s.notes = "He said \"about 20 %\" \\ then:\n\tline two\r\nÜbung, 张伟, 🐄, \x01 and a \x7f";
    session::Expert a;
    a.name = "Ingrid \"Inge\" Sørensen";
    // One third has no finite decimal form, so the file must hold enough digits to give back
    // exactly the same double. The picked shape below puts the same demand on its own numbers.
    a.weight = 1.0 / 3.0;
    a.notes = "";
    // Spellings such as 0.10, 1e-1 and 0.200 are not the shortest for their values, so a writer
    // that tidied numbers would change them. The order matters too: the test of unsavable sessions
    // changes the within judgement by its index, 3.
    a.judgements = {fit::QuantileJudgement("2.5", "0.10"),
                    fit::QuantileJudgement("50", "1e-1", "2.50"),
                    fit::MedianJudgement("0.200", "3"), fit::WithinJudgement("0.05", "0.6", "90")};
    a.picked = session::BetaShape{1.0 / 3.0, 7.25e-3};
    session::Expert b;
    // An empty name is allowed; only a missing name or one that is not text is refused.
    b.name = "";
    // Tiny but still above 0, so it meets the rule for weights. Writing it with a fixed number of
    // decimals would turn it into 0, which the reader refuses.
    b.weight = 1e-300;
    b.notes = "multi\nline\n";
    // JSON has no number that starts with a point, so .25 can only survive as text.
    b.judgements = {fit::ModeJudgement("0.2"), fit::MeanJudgement(".25"), fit::SdJudgement("0.05")};
    session::Expert c;
    c.name = "no judgements yet";
    c.weight = 12345.678;
    s.experts = {a, b, c};
    // The expert is counted from 0 here, so 1 means b. The file and the messages count from 1:
    // with three experts, the indexes 0 to 2 in memory are the numbers 1 to 3 in a file.
    s.prior = {session::PriorChoice::Expert, 1};
    return s;
}

TEST(SessionExample, ReadsAndIsWhatSavingWrites) {
    const Session example = session::LoadSession(kExample);
    ASSERT_EQ(example.experts.size(), 3u);
    // Three experts with different kinds of judgement, notes everywhere.
    std::set<session::JudgementKind> kinds;
    for (const session::Expert& expert : example.experts) {
        EXPECT_FALSE(expert.notes.empty()) << expert.name;
        // front() needs a judgement to be there, so each expert in the example must have at least
        // one. The set then has three entries only if the three first judgements are of three
        // different kinds.
        kinds.insert(expert.judgements.front().kind);
    }
    EXPECT_EQ(kinds.size(), 3u);
    EXPECT_FALSE(example.notes.empty());
    // The example is written exactly as the program writes it, so it shows
    // the format as it is.
    Session current = example;
    current.savedBy = platform::kVersionLine;
    // The writer puts in the running program's version line whatever the session's own savedBy
    // says, so that one value is swapped in the expected text before the two are compared byte for
    // byte. Were the old value not found, find would give npos and replace would throw, which
    // fails the test.
    std::string expected = ReadAll(kExample);
    const std::string savedBy = "\"savedBy\": \"" + example.savedBy + "\"";
    expected.replace(expected.find(savedBy), savedBy.size(),
                     "\"savedBy\": \"" + std::string(platform::kVersionLine) + "\"");
    EXPECT_EQ(session::SessionText(example), expected);
}

TEST_F(SessionFolder, RoundTripKeepsEverything) {
    const fs::path path = folder_ / "awkward.vantrel";
    Session saved = AwkwardSession();
    session::SaveSession(saved, path);
    // Saving stamps the version line into the file but leaves the caller's session as it was, so
    // the expected session needs the same line before the two can be equal.
    saved.savedBy = platform::kVersionLine;
    EXPECT_EQ(session::LoadSession(path), saved);

    // Saving over it again replaces it and leaves nothing else behind.
    saved.experts.pop_back();
    saved.prior = {session::PriorChoice::LogPool, 0};
    session::SaveSession(saved, path);
    EXPECT_EQ(session::LoadSession(path), saved);
    EXPECT_EQ(Names(), std::set<std::string>{"awkward.vantrel"});

    // The example goes round too.
    Session example = session::LoadSession(kExample);
    session::SaveSession(example, folder_ / "example.vantrel");
    example.savedBy = platform::kVersionLine;
    EXPECT_EQ(session::LoadSession(folder_ / "example.vantrel"), example);
}

// Files written before the picked alternative and the median's weight (the
// example as version 1 wrote it) open as the same session.
TEST(SessionFile, EarlierVersionsStillOpen) {
    const Session older =
        session::LoadSession(fs::path(VANTREL_SESSION_FILES) / "three-experts-version-1.vantrel");
    const Session example = session::LoadSession(kExample);
    EXPECT_EQ(older, example);
    // Guards the test file itself: were it ever saved again by a current program, the comparison
    // above would pass without testing an old version. The comma in the searched text keeps 1 from
    // matching the start of a longer number such as 10.
    EXPECT_NE(ReadAll(fs::path(VANTREL_SESSION_FILES) / "three-experts-version-1.vantrel")
                  .find("\"version\": 1,"),
              std::string::npos);
    // Saved again, it is the current version, and reads back the same.
    const std::string text = session::SessionText(older);
    EXPECT_NE(text.find("\"version\": " + platform::IntToText(session::kFormatVersion) + ","),
              std::string::npos);
    // The second argument is only the name that errors begin with; no file of that name is opened.
    Session again = session::ParseSession(text, "again.vantrel");
    // The text was stamped with the current version line, so the old one is put back to leave
    // everything else to the comparison.
    again.savedBy = older.savedBy;
    EXPECT_EQ(again, older);
}

// What version 2 added: a median's weight and an expert's pick, as written.
TEST(SessionFile, KeepsAMediansWeightAndAPick) {
    // The line breaks inside the raw string are plain blanks to JSON. The expert gives no weight
    // and no notes, and the session no prior, so the text also leans on the defaults for members
    // left out.
    const Session s = session::ParseSession(
        R"({"format":"vantrel-session","version":2,"experts":[{"name":"A","judgements":[
            {"kind":"median","x":"0.3","weight":"2.5"},{"kind":"mode","m":"0.2"}],
            "picked":{"a":1.5,"b":3.25}}]})",
        "v2.vantrel");
    ASSERT_EQ(s.experts.size(), 1u);
    EXPECT_EQ(fit::JudgementText(s.experts[0].judgements[0]), "median 0.3 w 2.5");
    EXPECT_EQ(s.experts[0].judgements[0].weight.value, 2.5);
    // Must stop the test when there is no pick, as the next line dereferences the optional.
    ASSERT_TRUE(s.experts[0].picked);
    EXPECT_EQ(*s.experts[0].picked, (session::BetaShape{1.5, 3.25}));
    const std::string text = session::SessionText(s);
    EXPECT_NE(text.find(R"("weight": "2.5")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("picked": {)"), std::string::npos) << text;
    // The three picks break different rules: a shape value of 0, a missing b, and a list in place
    // of an object. Only the type of the error is checked, and the trace names the pick that went
    // wrong.
    for (const std::string bad : {R"({"a":0,"b":1})", R"({"a":1})", R"([1,2])"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(
            session::ParseSession(
                R"({"format":"vantrel-session","version":2,"experts":[{"name":"A","judgements":[],"picked":)" +
                    bad + "}]}",
                "bad.vantrel"),
            session::SessionFileError);
    }
}

// What version 3 added: a roulette, its edges and chips kept as written,
// going round through a real file with the other kinds beside it.
TEST_F(SessionFolder, RouletteGoesRoundAsWritten) {
    // Seven edges make six bins, so R has six counts of chips. S gives its edges and counts as
    // JSON numbers instead of text, and both forms must read.
    const Session s = session::ParseSession(
        R"({"format":"vantrel-session","version":3,"experts":[{"name":"R","judgements":[
            {"kind":"roulette","edges":["0","0.1","0.20","0.3","0.4","0.6","1"],
             "chips":["0","2","5","8","4","1"]},{"kind":"mode","m":"0.3"}]},
            {"name":"S","judgements":[{"kind":"roulette","edges":[0,0.5,1],"chips":[3,1]}]}]})",
        "roulette.vantrel");
    ASSERT_EQ(s.experts.size(), 2u);
    EXPECT_EQ(fit::JudgementText(s.experts[0].judgements[0]),
              "bins 0 0.1 0.20 0.3 0.4 0.6 1 chips 0 2 5 8 4 1");
    EXPECT_EQ(fit::JudgementText(s.experts[1].judgements[0]), "bins 0 0.5 1 chips 3 1");
    const fs::path path = folder_ / "roulette.vantrel";
    session::SaveSession(s, path);
    const std::string text = ReadAll(path);
    EXPECT_NE(text.find(R"("kind": "roulette")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("0.20")"), std::string::npos) << text;
    Session again = session::LoadSession(path);
    // The text parsed above has no savedBy while the saved file has the version line, so the two
    // are made alike before comparing.
    again.savedBy = s.savedBy;
    EXPECT_EQ(again, s);
    // A chip moved makes another session.
    Session moved = s;
    // S goes from chips 3 1 to 2 1 with its edges unchanged. Had the comparison of sessions
    // ignored the chips, the equality above would prove nothing about them.
    moved.experts[1].judgements[0].chips[0] = fit::ReadJudgementNumber("2");
    EXPECT_FALSE(moved == s);
}

// The roulette example is written exactly as the program writes it, and
// its roulette expert has a fit that meets the chips.
TEST(SessionFile, RouletteExampleIsAsTheProgramWritesIt) {
    const fs::path path = fs::path(VANTREL_EXAMPLES) / "roulette.vantrel";
    const Session example = session::LoadSession(path);
    ASSERT_EQ(example.experts.size(), 2u);
    ASSERT_EQ(example.experts[0].judgements.size(), 1u);
    EXPECT_EQ(example.experts[0].judgements[0].kind, fit::JudgementKind::Roulette);
    // Nothing is swapped here, unlike in the test of the first example, so this holds only while
    // the savedBy in the file is the very line that SessionText writes. When that line changes,
    // the example has to be saved again.
    EXPECT_EQ(session::SessionText(example), ReadAll(path));
    EXPECT_EQ(fit::FitJudgements({example.experts[0].judgements}).outcome, fit::Outcome::Fit);
}

// A script may write the numbers of a judgement as JSON numbers; they read as
// the JSON library's shortest text for them.
TEST(SessionParse, NumbersWrittenByAScript) {
    const Session s = session::ParseSession(
        R"({"format":"vantrel-session","version":1,"experts":[{"name":"A","judgements":[
            {"kind":"quantile","p":5,"x":0.15,"weight":2},{"kind":"within","l":0.1,"u":0.45,"p":90}]}]})",
        "script.vantrel");
    ASSERT_EQ(s.experts.size(), 1u);
    // This and the last two checks are for members the text leaves out: an expert's weight reads
    // as 1, the prior as a default ChosenPrior, and savedBy as empty.
    EXPECT_EQ(s.experts[0].weight, 1);
    EXPECT_EQ(fit::JudgementText(s.experts[0].judgements[0]), "q 5 0.15 w 2");
    EXPECT_EQ(fit::JudgementText(s.experts[0].judgements[1]), "within 0.1 0.45 90");
    EXPECT_EQ(s.prior, session::ChosenPrior{});
    EXPECT_EQ(s.savedBy, "");
}

// The format document's example is a session as it stands.
TEST(SessionFormatDocument, ExampleReads) {
    // The document lies beside the examples folder, one level above its files. VANTREL_EXAMPLES
    // must not end in a slash, because parent_path would then take off only the slash.
    const std::string doc = ReadAll(fs::path(VANTREL_EXAMPLES).parent_path() / "session-format.md");
    const std::size_t start = doc.find("```json\n");
    ASSERT_NE(start, std::string::npos);
    // The opening mark is 8 characters long: three backticks, json and the line break. The search
    // starts behind it, or it would find the opening backticks again; the same 8 is taken off the
    // length below. Only the first such block in the document is read.
    const std::size_t end = doc.find("```", start + 8);
    const Session s = session::ParseSession(doc.substr(start + 8, end - start - 8), "doc");
    ASSERT_EQ(s.experts.size(), 1u);
    EXPECT_EQ(s.experts[0].judgements.size(), 3u);
}

// One row of the table: a text that must not open as a session, and the exact error it must give.
struct BadFile {
    // Becomes part of the test's name once each '-' is turned into '_', so it must be unique and
    // hold only letters, digits and '-'.
    const char* name;
    // Written to the file byte for byte. It is a std::string with its own length because some rows
    // hold NUL bytes, at which a plain C string would end.
    std::string text;
    // Compared whole, not by its beginning. A long quoted value is cut after the first whole
    // character that reaches 40 bytes: 39 letters and a two-byte character give 41 bytes and then
    // "...". Control characters appear as hex escapes, byte by byte, so U+009B, which is C2 9B in
    // UTF-8, shows as \xC2\x9B.
    std::string message;  // after "bad.vantrel: "
};

// Wraps experts (and what follows them) in a valid head.
std::string WithExperts(const std::string& experts) {
    // The closing brace is added here, so the argument may close its list and go on with further
    // members, as the rows about the prior do. The head is 50 characters long and the nan-literal
    // row counts on it: 22 more characters come before the N of NaN, which makes column 73. A
    // change to the head moves that number.
    return R"({"format":"vantrel-session","version":1,"experts":)" + experts + "}";
}

// A valid median comes first, so the judgement under test is the second one: messages say
// "judgement 2", and in memory it has index 1. This also shows that the count in a message is the
// place in the list.
std::string WithJudgement(const std::string& judgement) {
    return WithExperts(R"([{"name":"A","judgements":[{"kind":"median","x":"0.3"},)" + judgement +
                       "]}]");
}

// Must end in its closing brace with nothing after it: one row drops just the last character to
// get a text that is almost whole, and the test of the size limit pads it with blanks.
const std::string kGood = R"({"format":"vantrel-session","version":1,"notes":"n","experts":[)"
                          R"({"name":"A","weight":1,"judgements":[{"kind":"median","x":"0.3"}]}]})";

// The rows are built on the first call and kept, so the very long texts, such as five million
// letters in one value, are put together once.
const std::vector<BadFile>& BadFiles() {
    static const std::vector<BadFile> files = {
        {"empty", "", "the file is empty"},
        {"blank", " \n\t\n", "the file is empty"},
        {"truncated", kGood.substr(0, kGood.size() / 2),
         "the file ends too early: it is not whole"},
        {"truncated-at-the-last-brace", kGood.substr(0, kGood.size() - 1),
         "the file ends too early: it is not whole"},
        {"not-json", "PK\x03\x04 a zip file",
         "not a Vantrel session: the text is not valid JSON at line 1, column 1"},
        {"text", "format: vantrel-session\n",
         "not a Vantrel session: the text is not valid JSON at line 1, column 2"},
        {"nan-literal", WithExperts(R"([{"name":"A","weight":NaN,"judgements":[]}])"),
         "not a Vantrel session: the text is not valid JSON at line 1, column 73"},
        {"bad-utf8", "{\"format\":\"vantrel-session\",\"notes\":\"\xff\"}",
         "not a Vantrel session: the text is not valid JSON at line 1, column 38"},
        {"array", "[1, 2]", "not a Vantrel session: it has no 'format' name"},
        {"foreign", R"({"name":"x","experts":[]})",
         "not a Vantrel session: it has no 'format' name"},
        {"wrong-format-name", R"({"format":"vantrel-sessions","version":1,"experts":[]})",
         "not a Vantrel session: its format is 'vantrel-sessions', not 'vantrel-session'"},
        {"format-not-text", R"({"format":7,"version":1,"experts":[]})",
         "not a Vantrel session: its format is '7', not 'vantrel-session'"},
        {"newer-version", R"({"format":"vantrel-session","version":4,"experts":[]})",
         "written by a newer Vantrel (session format version 4; this program reads version 3); "
         "open it with a newer Vantrel"},
        {"version-missing", R"({"format":"vantrel-session","experts":[]})", "'version' is missing"},
        {"version-text", R"({"format":"vantrel-session","version":"1","experts":[]})",
         "'version' must be a whole number, not '1'"},
        {"version-fraction", R"({"format":"vantrel-session","version":1.5,"experts":[]})",
         "'version' must be a whole number, not '1.5'"},
        {"version-zero", R"({"format":"vantrel-session","version":0,"experts":[]})",
         "'version' must be 1 or more, not '0'"},
        {"experts-missing", R"({"format":"vantrel-session","version":1})", "'experts' is missing"},
        {"experts-not-list", WithExperts(R"({"name":"A"})"),
         "'experts' must be a list, not '{\"name\":\"A\"}'"},
        {"expert-not-object", WithExperts(R"([{"name":"A","judgements":[]},"B"])"),
         "expert 2: must be an object, not 'B'"},
        {"name-missing", WithExperts(R"([{"judgements":[]}])"), "expert 1: 'name' is missing"},
        {"name-not-text", WithExperts(R"([{"name":12,"judgements":[]}])"),
         "expert 1: 'name' must be text, not '12'"},
        {"notes-not-text", WithExperts(R"([{"name":"A","notes":null,"judgements":[]}])"),
         "expert 1: 'notes' must be text, not 'null'"},
        {"session-notes-not-text",
         R"({"format":"vantrel-session","version":1,"notes":["a"],"experts":[]})",
         "'notes' must be text, not '[\"a\"]'"},
        {"weight-zero", WithExperts(R"([{"name":"A","weight":0,"judgements":[]}])"),
         "expert 1: 'weight' must be a number above 0, not '0'"},
        {"weight-negative", WithExperts(R"([{"name":"A","weight":-2.5,"judgements":[]}])"),
         "expert 1: 'weight' must be a number above 0, not '-2.5'"},
        {"weight-text", WithExperts(R"([{"name":"A","weight":"2","judgements":[]}])"),
         "expert 1: 'weight' must be a number above 0, not '2'"},
        {"weight-infinite", WithExperts(R"([{"name":"A","weight":1e999,"judgements":[]}])"),
         "not a Vantrel session: number overflow parsing '1e999'"},
        {"judgements-missing", WithExperts(R"([{"name":"A"}])"),
         "expert 1: 'judgements' is missing"},
        {"judgements-not-list", WithExperts(R"([{"name":"A","judgements":"q 5 0.1"}])"),
         "expert 1: 'judgements' must be a list, not 'q 5 0.1'"},
        {"judgement-not-object", WithJudgement(R"("q 5 0.1")"),
         "expert 1, judgement 2: must be an object, not 'q 5 0.1'"},
        {"kind-missing", WithJudgement(R"({"x":"0.3"})"),
         "expert 1, judgement 2: 'kind' is missing"},
        {"kind-unknown", WithJudgement(R"({"kind":"mean-and-sd","m":"0.3"})"),
         "expert 1, judgement 2: 'kind' must be one of quantile, median, mode, mean, sd, within, "
         "roulette, not 'mean-and-sd'"},
        {"roulette-edges-missing", WithJudgement(R"({"kind":"roulette","chips":["1","2"]})"),
         "expert 1, judgement 2: 'edges' is missing"},
        {"roulette-chips-not-list",
         WithJudgement(R"({"kind":"roulette","edges":["0","0.5","1"],"chips":"1 2"})"),
         "expert 1, judgement 2: 'chips' must be a list, not '1 2'"},
        {"roulette-edge-not-number",
         WithJudgement(R"({"kind":"roulette","edges":["0","half","1"],"chips":["1","2"]})"),
         "expert 1, judgement 2: 'edges' must hold numbers, not 'half'"},
        {"roulette-chip-half",
         WithJudgement(R"({"kind":"roulette","edges":["0","0.5","1"],"chips":["1","2.5"]})"),
         "expert 1, judgement 2: the roulette: '2.5': a count of chips must be a whole number "
         "(of at most 1e9)"},
        {"roulette-counts-short",
         WithJudgement(R"({"kind":"roulette","edges":["0","0.5","1"],"chips":["1"]})"),
         "expert 1, judgement 2: the roulette: 3 edges make 2 bins, which need 2 counts of chips, "
         "but 1 is given"},
        {"x-missing", WithJudgement(R"({"kind":"quantile","p":"5"})"),
         "expert 1, judgement 2: 'x' is missing"},
        {"x-above-one", WithJudgement(R"({"kind":"quantile","p":"5","x":"1.5"})"),
         "expert 1, judgement 2: 'x' must be a number between 0 and 1, not '1.5'"},
        {"x-not-a-number", WithJudgement(R"({"kind":"quantile","p":"5","x":"abc"})"),
         "expert 1, judgement 2: 'x' must be a number between 0 and 1, not 'abc'"},
        {"x-nan-text", WithJudgement(R"({"kind":"quantile","p":"5","x":"nan"})"),
         "expert 1, judgement 2: 'x' must be a number between 0 and 1, not 'nan'"},
        {"x-with-spaces", WithJudgement(R"({"kind":"quantile","p":"5","x":" 0.2"})"),
         "expert 1, judgement 2: 'x' must be a number between 0 and 1, not ' 0.2'"},
        {"x-boolean", WithJudgement(R"({"kind":"quantile","p":"5","x":true})"),
         "expert 1, judgement 2: 'x' must be a number between 0 and 1, not 'true'"},
        {"p-hundred", WithJudgement(R"({"kind":"quantile","p":"100","x":"0.2"})"),
         "expert 1, judgement 2: 'p' must be a percentage between 0 and 100, not '100'"},
        {"weight-of-judgement",
         WithJudgement(R"({"kind":"quantile","p":"5","x":"0.2","weight":"0"})"),
         "expert 1, judgement 2: 'weight' must be a number above 0, not '0'"},
        {"sd-zero", WithJudgement(R"({"kind":"sd","s":"0"})"),
         "expert 1, judgement 2: 's' must be a number above 0, not '0'"},
        {"within-reversed", WithJudgement(R"({"kind":"within","l":"0.6","u":"0.2","p":"90"})"),
         "expert 1, judgement 2: 'l' must be below 'u', not 0.6 and 0.2"},
        // Hostile files: each must give its error, not a crash, a hang, a
        // terminal's escape sequence or a message megabytes long.
        {"nested-too-deep",
         R"({"z":)" + std::string(100000, '[') + std::string(100000, ']') +
             R"(,"format":"vantrel-session","version":1,"experts":[]})",
         "not a Vantrel session: its values nest deeper than 32 levels"},
        {"key-twice", R"({"format":"vantrel-session","version":1,"experts":[],"experts":[]})",
         "not a Vantrel session: the key 'experts' appears twice in one object"},
        {"key-twice-in-a-judgement",
         WithJudgement(R"({"kind":"quantile","p":"5","x":"0.2","x":"0.9"})"),
         "not a Vantrel session: the key 'x' appears twice in one object"},
        {"version-beyond-64-bits",
         R"({"format":"vantrel-session","version":18446744073709551615,"experts":[]})",
         "written by a newer Vantrel (session format version 18446744073709551615; this program "
         "reads version 3); open it with a newer Vantrel"},
        {"version-beyond-any-integer",
         R"({"format":"vantrel-session","version":1e30,"experts":[]})",
         "written by a newer Vantrel (session format version 1e+30; this program reads version "
         "3); open it with a newer Vantrel"},
        {"x-exponent-without-digits", WithJudgement(R"({"kind":"quantile","p":"5","x":"0.4e"})"),
         "expert 1, judgement 2: 'x' must be a number between 0 and 1, not '0.4e'"},
        {"x-exponent-sign-alone", WithJudgement(R"({"kind":"quantile","p":"5","x":"0.4e+"})"),
         "expert 1, judgement 2: 'x' must be a number between 0 and 1, not '0.4e+'"},
        {"kind-terminal-escapes",
         WithJudgement(R"({"kind":"\u001b]0;PWNED\u0007\u001b[2J","x":"0.3"})"),
         "expert 1, judgement 2: 'kind' must be one of quantile, median, mode, mean, sd, within, "
         "roulette, not '\\x1B]0;PWNED\\x07\\x1B[2J'"},
        {"kind-with-nul", WithJudgement(R"({"kind":"me\u0000dian","x":"0.3"})"),
         "expert 1, judgement 2: 'kind' must be one of quantile, median, mode, mean, sd, within, "
         "roulette, not 'me\\x00dian'"},
        {"kind-five-megabytes",
         WithJudgement(R"({"kind":")" + std::string(5000000, 'k') + R"(","x":"0.3"})"),
         "expert 1, judgement 2: 'kind' must be one of quantile, median, mode, mean, sd, within, "
         "roulette, not '" +
             std::string(40, 'k') + "...'"},
        // 39 bytes of "a" and then two-byte characters: the cut comes after
        // the first whole one, not inside it.
        {"kind-cut-on-a-character",
         WithJudgement(R"({"kind":")" + std::string(39, 'a') + "\xC3\xA9\xC3\xA9\xC3\xA9" +
                       R"(","x":"0.3"})"),
         "expert 1, judgement 2: 'kind' must be one of quantile, median, mode, mean, sd, within, "
         "roulette, not '" +
             std::string(39, 'a') + "\xC3\xA9...'"},
        {"choice-terminal-escapes",
         R"({"format":"vantrel-session","version":1,"experts":[],"prior":{"choice":"\u009b2J"}})",
         "prior: 'choice' must be one of linear-beta, log-pool, expert, not '\\xC2\\x9B2J'"},
        {"zeros", std::string(100, '\0'),
         "not a Vantrel session: the text is not valid JSON at line 1, column 1"},
        {"brace-and-noise", std::string("{\xff\xfe\x01garbage"),
         "not a Vantrel session: the text is not valid JSON at line 1, column 2"},
        // The reader keeps the text up to its first byte that starts no
        // whole character; the parser then runs past the end, but the text
        // went wrong at that byte and did not end early.
        {"half-a-byte-order-mark",
         std::string("\xEF\x9A"
                     "A session"),
         "not a Vantrel session: the text is not valid JSON at line 1, column 1"},
        {"key-cut-by-a-stray-byte", std::string("{\"\xC3(format\": 1}"),
         "not a Vantrel session: the text is not valid JSON at line 1, column 3"},
        {"value-cut-by-a-stray-byte", std::string("{\n \"format\": \"vantrel\xE2\x82-session\"}"),
         "not a Vantrel session: the text is not valid JSON at line 2, column 20"},
        {"prior-unknown",
         R"({"format":"vantrel-session","version":1,"experts":[],"prior":{"choice":"mean"}})",
         "prior: 'choice' must be one of linear-beta, log-pool, expert, not 'mean'"},
        {"prior-expert-beyond",
         WithExperts(R"([{"name":"A","judgements":[]}],"prior":{"choice":"expert","expert":2})"),
         "prior: 'expert' must be the number of an expert, 1 to 1, not '2'"},
        {"prior-expert-missing",
         WithExperts(R"([{"name":"A","judgements":[]}],"prior":{"choice":"expert"})"),
         "prior: 'expert' is missing"},
    };
    return files;
}

// SessionFolder already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in Test a second time and make its members
// ambiguous.
class BadFileTest : public SessionFolder, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFileTest, GivesItsErrorAndChangesNothing) {
    const fs::path path = folder_ / "bad.vantrel";
    WriteAll(path, GetParam().text);
    // The open session starts out as the full example, so a failed open that emptied it or filled
    // it in part would show in the comparison at the end.
    Session open = session::LoadSession(kExample);
    const Session before = open;
    try {
        session::OpenSession(path, open);
        // Records the failure without leaving the test, so the check that the session is unchanged
        // still runs.
        ADD_FAILURE() << "read without an error";
    } catch (const session::SessionFileError& e) {
        EXPECT_EQ(e.what(), path.string() + ": " + GetParam().message);
    }
    EXPECT_EQ(open, before);
}

// gtest accepts only letters, digits and underscores in the name of a parameter, so
// truncated-at-the-last-brace runs as truncated_at_the_last_brace.
INSTANTIATE_TEST_SUITE_P(Table, BadFileTest, ::testing::ValuesIn(BadFiles()), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        if (c == '-') c = '_';
    }
    return name;
});

// Endless or random input ends at its first byte, with an error naming the
// file: the reader stops where no session can go on.
TEST(SessionLoad, EndlessDevicesEndAtOnce) {
    for (const char* device : {"/dev/zero", "/dev/urandom"}) {
        // The skip leaves the whole test, so a first device that cannot be read also keeps the
        // second from being tried.
        if (::access(device, R_OK) != 0) GTEST_SKIP() << device << " cannot be read here";
        try {
            // /dev/zero never comes to an end, so a reader that waited for the end of the file
            // before judging the text would not return in any useful time.
            session::LoadSession(device);
            ADD_FAILURE() << device << " read as a session";
        } catch (const session::SessionFileError& e) {
            // rfind with position 0 can match only at the very start, which makes this a test for
            // a prefix. The rest of the message is left open because the place of the error
            // depends on the random bytes.
            EXPECT_EQ(
                std::string(e.what()).rfind(std::string(device) + ": not a Vantrel session", 0), 0u)
                << e.what();
        }
    }
}

// Random bytes after each start a session or its noise can have never read
// as a session, nor as a session cut short: the text is not one.
TEST(SessionLoad, RandomBytesAreNotASession) {
    // The fixed seed gives the same bytes on each run with the same standard library, so a failure
    // can be repeated.
    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> byte(0, 255);
    // Seven starts with 1000 texts each. Among them are the first one and two bytes of a UTF-8
    // byte order mark and an opening that breaks off inside the value of format.
    for (const std::string start : {"", "{", "{\"", " {\"", "\xEF", "\xEF\xBB", "{\"format\":\""}) {
        for (int i = 0; i < 1000; ++i) {
            std::string text = start;
            for (int k = 0; k < 256; ++k) text += static_cast<char>(byte(random));
            int ends[2];
            ASSERT_EQ(::pipe(ends), 0);
            // The whole text goes into the pipe before anyone reads from it. That does not block,
            // because it is at most 11 + 256 = 267 bytes and a pipe holds more. The write end must
            // then be closed before the read, or the reader would wait for more bytes instead of
            // seeing the end.
            ASSERT_EQ(::write(ends[1], text.data(), text.size()),
                      static_cast<ssize_t>(text.size()));
            ::close(ends[1]);
            // Reading and parsing are separate steps here, so the parser gets what the reader
            // kept, which can be less than what was written.
            const std::string read = session::ReadSessionText(ends[0], "noise");
            ::close(ends[0]);
            try {
                session::ParseSession(read, "noise");
                ADD_FAILURE() << "random bytes read as a session";
            } catch (const session::SessionFileError& e) {
                // A text reported as ending too early would fail here, since that message has no
                // "not a Vantrel session" in it. The assertion ends the test at the first wrong
                // message rather than repeating it for thousands of texts.
                ASSERT_EQ(std::string(e.what()).rfind("noise: not a Vantrel session", 0), 0u)
                    << e.what();
            }
        }
    }
}

TEST(SessionParse, TextOverTheLimitIsRefusedUnread) {
    std::string text = kGood;
    // One byte over the limit. Blanks after a session are valid JSON, so the size is the only
    // thing left to refuse.
    text.resize(session::kLargestFile + 1, ' ');
    try {
        session::ParseSession(text, "huge.vantrel");
        ADD_FAILURE() << "read a text over the limit";
    } catch (const session::SessionFileError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "huge.vantrel: the file is larger than 64 MB, more than any session needs: it "
                  "is not a Vantrel session");
    }
    // At the limit, blanks after the session are still a session.
    text.resize(session::kLargestFile);
    EXPECT_EQ(session::ParseSession(text, "big.vantrel").experts.size(), 1u);
}

// A number with thousands of digits is still a number: it reads, and keeps
// its text.
TEST(SessionParse, LongDecimalReadsAsANumber) {
    // 4902 characters with a value close to one ninth, well inside the range for x, so only the
    // length could be a reason to refuse it.
    const std::string x = "0." + std::string(4900, '1');
    const Session s = session::ParseSession(
        WithJudgement(R"({"kind":"quantile","p":"5","x":")" + x + R"("})"), "long.vantrel");
    EXPECT_EQ(s.experts[0].judgements[1].x.text, x);
}

// Unknown members are kept out of the way in any number; the many-member
// file of the benchmark reads (its time is the benchmark's).
TEST(SessionParse, ManyUnknownMembersRead) {
    std::string text = R"({"format":"vantrel-session","version":1,"experts":[])";
    // Each name has its own number, from u0 to u19999, because a key that appears twice in one
    // object is an error.
    for (int i = 0; i < 20000; ++i) text += ",\"u" + std::to_string(i) + "\":0";
    text += "}";
    EXPECT_TRUE(session::ParseSession(text, "many.vantrel").experts.empty());
}

// The good text the table breaks reads, so each row fails for its own fault.
TEST(SessionParse, TheTablesStartingPointReads) {
    EXPECT_EQ(session::ParseSession(kGood, "good").experts.size(), 1u);
    // Two judgements: the median that WithJudgement puts first and the sd given here.
    EXPECT_EQ(session::ParseSession(WithJudgement(R"({"kind":"sd","s":"0.1"})"), "good")
                  .experts[0]
                  .judgements.size(),
              2u);
}

TEST_F(SessionFolder, MissingFileNamesTheSystemsReason) {
    // Starts from a full session, so that a failed open which cleared it would be noticed.
    Session open = AwkwardSession();
    const Session before = open;
    const fs::path path = folder_ / "absent.vantrel";
    try {
        session::OpenSession(path, open);
        ADD_FAILURE() << "read without an error";
    } catch (const session::SessionFileError& e) {
        // The reason is the system's own text for the error code, here ENOENT and for the folder
        // below EISDIR, so these checks expect its English wording.
        EXPECT_EQ(e.what(), path.string() + ": cannot open: No such file or directory");
    }
    EXPECT_EQ(open, before);
    // A folder opens but does not read.
    try {
        session::OpenSession(folder_, open);
        ADD_FAILURE() << "read a folder without an error";
    } catch (const session::SessionFileError& e) {
        EXPECT_EQ(e.what(), folder_.string() + ": cannot read: Is a directory");
    }
    EXPECT_EQ(open, before);
}

// What a failed save must leave: the old file byte for byte, and no
// temporary file beside it.
void ExpectSaveFails(const Session& s, const fs::path& path, const std::string& reason) {
    try {
        session::SaveSession(s, path);
        ADD_FAILURE() << "saved without an error";
    } catch (const session::SessionFileError& e) {
        EXPECT_EQ(e.what(), path.string() + ": " + reason);
    }
}

// The disk fills up half way through the save: the file size limit stands in
// for a full disk (writes beyond it fail with EFBIG, as they fail with ENOSPC
// on a full one).
TEST_F(SessionFolder, FullDiskLeavesTheOldFileWhole) {
    const fs::path path = folder_ / "work.vantrel";
    session::SaveSession(session::LoadSession(kExample), path);
    const std::string old = ReadAll(path);

    Session bigger = AwkwardSession();
    // Far more than the 4096 bytes allowed below, so the save starts writing and is stopped on the
    // way.
    bigger.notes.assign(200000, 'x');
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit goes down. The hard limit stays as it was, since a process without
    // privileges could not raise it again afterwards.
    small.rlim_cur = 4096;
    // By default SIGXFSZ ends the process when a write goes over the limit. Ignored, it lets the
    // write return EFBIG, which the save can report; so this has to come before the limit is
    // lowered.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    ExpectSaveFails(bigger, path, "cannot save: File too large");
    // The limit holds for the whole process, so it is put back at once, or later tests that write
    // larger files in the same process would fail too.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(ReadAll(path), old);
    EXPECT_EQ(Names(), std::set<std::string>{"work.vantrel"});
}

// The rename fails: the target is a folder.
TEST_F(SessionFolder, FailedRenameLeavesTheTargetAlone) {
    const fs::path path = folder_ / "taken.vantrel";
    // The folder gets a file inside it, so a save that cleared its target out of the way would be
    // caught. Names() lists only the top level, which is why the file inside is read separately.
    fs::create_directory(path);
    WriteAll(path / "inside", "kept");
    ExpectSaveFails(AwkwardSession(), path, "cannot save: Is a directory");
    EXPECT_EQ(ReadAll(path / "inside"), "kept");
    EXPECT_EQ(Names(), std::set<std::string>{"taken.vantrel"});
}

TEST_F(SessionFolder, MissingFolderNamesTheSystemsReason) {
    // Shows that a save does not make missing folders on the way to its target.
    ExpectSaveFails(AwkwardSession(), folder_ / "no-such-folder" / "s.vantrel",
                    "cannot save: No such file or directory");
}

// A session holding a value the file cannot keep is refused before anything
// is written, with the place of the value.
TEST_F(SessionFolder, UnsavableSessionWritesNothing) {
    // A good file is saved first, so there is something a refused save could damage. Each case
    // below then starts from a fresh session, so that its one fault is the only possible cause of
    // the error.
    const fs::path path = folder_ / "work.vantrel";
    session::SaveSession(AwkwardSession(), path);
    const std::string old = ReadAll(path);
    Session bad = AwkwardSession();
    // NAN compares false with every number, so a check written as "weight <= 0" would let it
    // through; the rule must ask whether the weight is above 0.
    bad.experts[1].weight = NAN;
    ExpectSaveFails(bad, path, "expert 2: 'weight' must be a number above 0");
    bad = AwkwardSession();
    // The within judgement runs from 0.05 to 0.6; an upper end of 0.01 puts it below the lower
    // one. Index 3 is "judgement 4" in the message.
    bad.experts[0].judgements[3].upper = fit::ReadJudgementNumber("0.01");
    ExpectSaveFails(bad, path, "expert 1, judgement 4: 'l' must be below 'u', not 0.05 and 0.01");
    bad = AwkwardSession();
    // The first byte of a two-byte UTF-8 character with the second one missing.
    bad.experts[2].notes = "\xc3";
    ExpectSaveFails(bad, path, "expert 3: 'notes' is not UTF-8 text");
    bad = AwkwardSession();
    // One past the end: the session has three experts, so 2 is the last valid index.
    bad.prior = {session::PriorChoice::Expert, 3};
    ExpectSaveFails(bad, path, "the chosen prior is an expert the session does not have");
    EXPECT_EQ(ReadAll(path), old);
    EXPECT_EQ(Names(), std::set<std::string>{"work.vantrel"});
}

TEST_F(SessionFolder, ReplacedFileKeepsItsPermissions) {
    const fs::path path = folder_ / "shared.vantrel";
    session::SaveSession(AwkwardSession(), path);
    // chmod is not subject to the umask, so the mode is exactly 0640. A save that puts a new file
    // in place of the old one has to carry this mode over, or the file would end up with the
    // rights of a newly made one.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    session::SaveSession(session::LoadSession(kExample), path);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // st_mode also holds the type of the file, so the mask keeps only the permission bits: a
    // regular file with 0100640 gives 0640.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

}  // namespace
