// Fuzzes the judgement line grammar of vantrel-solve --judgements. Each line
// of the input is read as a case:
//   * a case that reads gives canonical text that reads back as the same set
//     (kinds, values and texts of every number), and that text is its own
//     canonical text;
//   * a case that does not read says why, and names a word that exists;
//   * the tool's row for the line is one tab-separated line with the
//     header's columns, a known status and numbers exactly when it solved.
// The first line of each input only also goes through the fitter, which is
// far slower than the parser.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "RowColumns.h"
#include "fit/Judgement.h"
#include "solvetool/Input.h"
#include "solvetool/JudgementCase.h"
#include "solvetool/Rows.h"

namespace {

constexpr int kDigits = 8;

[[noreturn]] void Fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "judgement line: %s: %.*s\n", what, static_cast<int>(text.size()),
                 text.data());
    std::abort();
}

bool SameNumber(const fit::JudgementNumber& l, const fit::JudgementNumber& r) {
    // Values compare by their bits' meaning: the same text reads the same.
    return l.text == r.text && l.value == r.value;
}

bool SameSet(const fit::JudgementSet& l, const fit::JudgementSet& r) {
    if (l.judgements.size() != r.judgements.size()) return false;
    for (std::size_t i = 0; i < l.judgements.size(); ++i) {
        const fit::Judgement& a = l.judgements[i];
        const fit::Judgement& b = r.judgements[i];
        if (a.kind != b.kind || !SameNumber(a.percent, b.percent) || !SameNumber(a.x, b.x) ||
            !SameNumber(a.upper, b.upper) || !SameNumber(a.weight, b.weight)) {
            return false;
        }
    }
    return true;
}

void CheckRow(const std::string& row) {
    static const std::string kHeader = solvetool::JudgementHeaderLine();
    const std::vector<std::string_view> columns = fuzzrows::RowColumns(row, kHeader, Fail);
    // judgements a b m n method status worst note
    const std::string_view status = columns[6];
    const bool error = status == "error";
    if (!error && status != "fit" && status != "approximate") Fail("unknown status", row);
    if (columns[8].empty()) Fail("no note", row);
    for (const std::size_t i : {1, 2, 3, 4, 5, 7}) {
        if (columns[i].empty() != error) Fail("number columns do not match the status", row);
    }
}

void CheckLine(std::string_view line, bool fitToo) {
    const fit::JudgementParse parse = fit::ParseJudgements(line);
    if (parse.ok()) {
        if (parse.set.judgements.empty()) Fail("a set without judgements read", line);
        const std::string text = fit::JudgementText(parse.set);
        const fit::JudgementParse again = fit::ParseJudgements(text);
        if (!again.ok()) Fail("canonical text does not read", text);
        if (!SameSet(parse.set, again.set)) Fail("canonical text reads as another set", text);
        if (fit::JudgementText(again.set) != text) Fail("canonical text is not stable", text);
        if (!fit::ValidateJudgements(parse.set).empty()) Fail("a read set is invalid", line);
    } else {
        const std::size_t words = solvetool::JudgementWords(line).size();
        if (parse.word > words) Fail("the error names a word beyond the line", line);
    }
    if (fitToo && !solvetool::IsSkippable(line)) {
        const solvetool::JudgementRow row = solvetool::SolveJudgementLine(line, false);
        if (row.canonical.has_value() != parse.ok()) Fail("the row reads otherwise", line);
        CheckRow(solvetool::JudgementRowLine(row, kDigits));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    bool first = true;
    for (std::size_t start = 0; start <= input.size();) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        CheckLine(input.substr(start, end - start), first);
        first = false;
        start = end + 1;
    }
    return 0;
}
