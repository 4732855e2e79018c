// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engine as the Python module and the R package call it: a set of
// judgements fitted, the calculator's solve of two statements, and a
// session's experts and pools, each with the JSON vantrel-solve writes for
// it. The answers are the command-line solver's own rows (solvetool/), so a
// script, the tool and the window never disagree. No Python or R here.
//
// Fits of judgements and sessions are re-entrant and may run on several
// threads at once; the calculator's solve uses the engine's single solver
// and is serialised here.

#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "session/Session.h"
#include "solvetool/Case.h"
#include "solvetool/JudgementCase.h"
#include "solvetool/SessionCase.h"

namespace bindings {

// One set of judgements in the line grammar, read and fitted; a set that does
// not read or has no fit gives an Error result with the engine's message.
// `sensitivity` also fills the result's sensitivity, as the JSON output does.
solvetool::JudgementRow FitJudgements(std::string_view text, bool sensitivity);
// The same for a set given as several texts (each may hold several words).
solvetool::JudgementRow FitJudgementWords(std::span<const std::string> words, bool sensitivity);

// The object `vantrel-solve --judgements --format json` writes for the row,
// on one line without the line break.
std::string JudgementJson(const solvetool::JudgementRow& row);

// The calculator's solve of LQ LX UQ UX, given as the texts typed (the x
// values read with "." as the separator). Nothing is thrown: bad fields give
// an Error result naming them.
solvetool::CaseRow Calculate(const solvetool::CaseFields& fields);

// The object `vantrel-solve --format json LQ LX UQ UX` writes for the row.
std::string CalculationJson(const solvetool::CaseRow& row);

// An extended value with 21 significant digits, which tell every extended
// value apart ("0.0614475...", "1.5E-7").
std::string ExtendedText(long double value);

// The shortest decimal that reads back as the same double: how a number
// given as a binary double is typed into the calculator's fields.
std::string DoubleText(double value);

// Every row `vantrel-solve --session` gives for the session: its experts in
// order, then the Beta closest to the linear pool and the log pool, the
// session's prior marked.
std::vector<solvetool::SessionRow> SessionRows(const session::Session& session, bool sensitivity);

// The object `vantrel-solve --session FILE --format json` writes for the row.
std::string SessionRowJson(const solvetool::SessionRow& row);

// The name of the row's kind of prior: "expert", "linear-beta", "log-pool".
std::string PriorName(const solvetool::SessionRow& row);

// An expert's judgements as one line of the judgement grammar.
std::string ExpertText(const session::Expert& expert);

// Reading and writing session files; both throw session::SessionFileError
// naming the file and what is wrong.
session::Session LoadSession(const std::filesystem::path& path);
void SaveSession(const session::Session& session, const std::filesystem::path& path);

// The outcome's name: "fit", "approximate", "no-bracket", "iteration-limit",
// "error".
std::string OutcomeText(const fit::FitResult& result);

// "q", "median", "mode", "mean", "sd", "within".
std::string KindText(fit::JudgementKind kind);

// The largest miss of a quantile or mass judgement in percentage points.
double Worst(const fit::FitResult& result);

}  // namespace bindings
