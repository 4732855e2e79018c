#pragma once
// One case of vantrel-solve --judgements: a set of judgements in the line
// grammar of fit/Judgement.h in, the general fitter's result out. A case that
// does not read becomes an error row with the parser's message; nothing is
// thrown.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fit/FitResult.h"
#include "fit/JudgementFit.h"

namespace solvetool {

struct JudgementRow {
    // The case as typed: its words in order (split as the grammar splits
    // them: at spaces, tabs and commas).
    std::vector<std::string> words;
    // The set in canonical text; nullopt when the case did not read.
    std::optional<std::string> canonical;
    fit::FitResult result;

    // What the row's first column shows: the canonical text, else the words
    // as typed, separated by single spaces.
    std::string Echo() const;
};

// The words of a case as the grammar splits them.
std::vector<std::string> JudgementWords(std::string_view text);

// Reads and fits one case; `sensitivity` also fills the result's
// sensitivity (several refits per judgement).
JudgementRow SolveJudgementLine(std::string_view line, bool sensitivity);
JudgementRow SolveJudgementLine(std::string_view line, const fit::FitOptions& options);
JudgementRow SolveJudgementWords(std::span<const std::string> words, bool sensitivity);

// nullopt for a line to skip (blank or a comment); otherwise its row.
std::optional<JudgementRow> JudgementRowForLine(std::string_view line,
                                                const fit::FitOptions& options);

JudgementRow JudgementErrorRow(std::vector<std::string> words, std::string note);

}  // namespace solvetool
