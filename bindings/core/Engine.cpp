// SPDX-License-Identifier: GPL-3.0-or-later
#include "bindings/core/Engine.h"

#include <mutex>

#include <unistd.h>

#include "fit/FitFormats.h"
#include "fit/Judgement.h"
#include "numerics/BetaUnit.h"
#include "platform/Console.h"
#include "platform/Form.h"
#include "platform/NumberText.h"
#include "session/Priors.h"
#include "session/SessionFile.h"
#include "solver/ParamUnit.h"
#include "solvetool/Console.h"
#include "solvetool/Rows.h"

namespace bindings {
namespace {

// Output without the line break the tool ends each row with.
std::string OneLine(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// The calculator's solver and the special functions' console are the
// process's own; a script's threads take turns with them. They are made at
// first use and live as long as the process.
class Calculator {
  public:
    // The lock is held for the whole solve, because the forms, the process's console setting and
    // the line count are all shared: a second thread let in between would write into the first
    // one's console or be counted in its note.
    solvetool::CaseRow Solve(const solvetool::CaseFields& fields) {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Tested under the lock, so two threads arriving together at the first solve can't both
        // create the forms.
        if (!made_) {
            platform::CreateForm(BetaForm);
            platform::CreateForm(ParamForm);
            made_ = true;
        }
        // Diagnostics go to standard error and nothing waits for input, as
        // in the command-line solver; the note counts them as it does.
        platform::ConsoleStreams* before = platform::SetConsole(&console_);
        solvetool::CaseRow row = solvetool::SolveCase(fields);
        // The earlier console goes back before the lock is released, so the next caller finds the
        // setting as this one did.
        platform::SetConsole(before);
        // The note changes only when something was written: three lines add "; the special
        // functions wrote 3 diagnostic line(s) to standard error" after the verdict already there.
        if (const int lines = console_.TakeLineCount(); lines > 0) {
            row.result.note += "; the special functions wrote " + std::to_string(lines) +
                               " diagnostic line(s) to standard error";
        }
        return row;
    }

  private:
    // Guards made_ and console_ as well as the process-wide solver and console setting that Solve
    // uses.
    std::mutex mutex_;
    bool made_ = false;
    solvetool::DiagnosticConsole console_{STDERR_FILENO};
};

Calculator& TheCalculator() {
    // A function-local static is built on the first call, and the language makes other threads
    // wait until that is done, so no start-up order has to be kept.
    static Calculator calculator;
    return calculator;
}

}  // namespace

solvetool::JudgementRow FitJudgements(std::string_view text, bool sensitivity) {
    return solvetool::SolveJudgementLine(text, sensitivity);
}

solvetool::JudgementRow FitJudgementWords(std::span<const std::string> words, bool sensitivity) {
    return solvetool::SolveJudgementWords(words, sensitivity);
}

std::string JudgementJson(const solvetool::JudgementRow& row) {
    return OneLine(fit::FormatJudgementJson(row.result, row.words, row.canonical));
}

solvetool::CaseRow Calculate(const solvetool::CaseFields& fields) {
    return TheCalculator().Solve(fields);
}

std::string CalculationJson(const solvetool::CaseRow& row) {
    return OneLine(fit::FormatJsonGiven(row.result, row.fields, row.statementsRead));
}

std::string ExtendedText(long double value) {
    // The separator is given as "." here, so the text doesn't depend on a decimal comma chosen
    // elsewhere.
    return platform::FormatGeneral(value, platform::kMostDigits, '.');
}

std::string DoubleText(double value) {
    return platform::RoundTripText(value);
}

std::vector<solvetool::SessionRow> SessionRows(const session::Session& session, bool sensitivity) {
    return solvetool::SessionRows(session, sensitivity);
}

std::string SessionRowJson(const solvetool::SessionRow& row) {
    return OneLine(solvetool::SessionCaseText(row, solvetool::OutputFormat(fit::Format::Json),
                                              fit::kCodeDigits, true));
}

std::string PriorName(const solvetool::SessionRow& row) {
    return std::string(session::PriorChoiceName(row.prior));
}

std::string ExpertText(const session::Expert& expert) {
    return fit::JudgementText(session::ExpertSet(expert));
}

session::Session LoadSession(const std::filesystem::path& path) {
    // The namespace has to be written out: a plain LoadSession here would find this function and
    // call itself without end.
    return session::LoadSession(path);
}

void SaveSession(const session::Session& session, const std::filesystem::path& path) {
    session::SaveSession(session, path);
}

std::string OutcomeText(const fit::FitResult& result) {
    return std::string(fit::OutcomeName(result.outcome));
}

std::string KindText(fit::JudgementKind kind) {
    return std::string(fit::JudgementKindName(kind));
}

double Worst(const fit::FitResult& result) {
    return fit::WorstMiss(result);
}

}  // namespace bindings
