#include "solvetool/JudgementCase.h"

#include "fit/CommentText.h"
#include "fit/Judgement.h"
#include "fit/JudgementFit.h"
#include "solvetool/Input.h"

namespace solvetool {
namespace {

// The grammar's separators, with the line breaks an argument may hold.
constexpr std::string_view kSeparators = " \t,\r\n";

JudgementRow Fit(std::vector<std::string> words, const fit::JudgementParse& parse,
                 const fit::FitOptions& options) {
    if (!parse.ok()) return JudgementErrorRow(std::move(words), parse.error);
    JudgementRow row;
    row.words = std::move(words);
    row.canonical = fit::JudgementText(parse.set);
    row.result = fit::FitJudgements(parse.set, options);
    return row;
}

}  // namespace

std::string JudgementRow::Echo() const {
    if (canonical) return *canonical;
    std::string text;
    for (const std::string& word : words) {
        if (!text.empty()) text += ' ';
        text += word;
    }
    return text;
}

std::vector<std::string> JudgementWords(std::string_view text) {
    std::vector<std::string> words;
    std::size_t pos = 0;
    for (;;) {
        pos = text.find_first_not_of(kSeparators, pos);
        if (pos == std::string_view::npos) break;
        const std::size_t end = text.find_first_of(kSeparators, pos);
        // substr takes the rest of the text when end is npos.
        words.emplace_back(text.substr(pos, end - pos));
        pos = end;
    }
    return words;
}

JudgementRow JudgementErrorRow(std::vector<std::string> words, std::string note) {
    JudgementRow row;
    row.words = std::move(words);
    // The note quotes typed words; in a comment they keep only what typed
    // text may keep there.
    std::vector<fit::Echo> echoes = fit::QuotedEchoes(note, row.words);
    row.result = fit::ErrorResult({}, std::move(note), std::move(echoes));
    return row;
}

JudgementRow SolveJudgementLine(std::string_view line, bool sensitivity) {
    return SolveJudgementLine(line, fit::FitOptions{.sensitivity = sensitivity});
}

JudgementRow SolveJudgementLine(std::string_view line, const fit::FitOptions& options) {
    return Fit(JudgementWords(line), fit::ParseJudgements(line), options);
}

JudgementRow SolveJudgementWords(std::span<const std::string> words, bool sensitivity) {
    std::vector<std::string> split;
    for (const std::string& word : words) {
        for (std::string& part : JudgementWords(word)) split.push_back(std::move(part));
    }
    return Fit(std::move(split), fit::ParseJudgementWords(words),
               fit::FitOptions{.sensitivity = sensitivity});
}

std::optional<JudgementRow> JudgementRowForLine(std::string_view line,
                                                const fit::FitOptions& options) {
    if (IsSkippable(line)) return std::nullopt;
    return SolveJudgementLine(line, options);
}

}  // namespace solvetool
