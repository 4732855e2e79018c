// vantrel-solve: the calculator's solve for scripts and machines without a
// display. See HelpText() for the contract.

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include <unistd.h>

#include "numerics/BetaUnit.h"
#include "platform/Console.h"
#include "platform/Form.h"
#include "platform/StandardStreams.h"
#include "platform/Version.h"
#include "session/SessionFile.h"
#include "solver/ParamUnit.h"
#include "solvetool/Case.h"
#include "solvetool/Console.h"
#include "solvetool/Input.h"
#include "solvetool/JudgementCase.h"
#include "solvetool/Line.h"
#include "solvetool/Options.h"
#include "solvetool/Rows.h"
#include "solvetool/SessionCase.h"

namespace {

using namespace solvetool;

constexpr int kAllSolved = 0;
constexpr int kSomeErrors = 1;
constexpr int kUsageError = 2;
constexpr int kStreamFailure = 3;
constexpr int kUnmetStatements = 4;  // with --strict

void WriteError(const std::string& message) {
    const std::string line = "vantrel-solve: " + message + "\n";
    platform::WriteAllNoSigpipe(STDERR_FILENO, line.data(), line.size());
}

// Writes rows to standard output; a reader that has gone away ends the run
// quietly instead of killing the process. Rows are held until Flush, or
// until enough are held to be worth one write: a write per row cost the
// streamed fits of a large file a tenth of their time.
class RowWriter {
  public:
    ~RowWriter() { Flush(); }

    // false when the output has failed.
    bool Write(const std::string& text) {
        if (error_ != 0) return false;
        held_ += text;
        return held_.size() < kHeldBytes || Flush();
    }

    bool Flush() {
        if (error_ != 0) return false;
        if (held_.empty()) return true;
        error_ = platform::WriteAllNoSigpipe(STDOUT_FILENO, held_.data(), held_.size());
        held_.clear();
        if (error_ != 0 && error_ != EPIPE) {
            WriteError(std::string("cannot write the results: ") + std::strerror(error_));
        }
        return error_ == 0;
    }

  private:
    static constexpr std::size_t kHeldBytes = 1 << 16;
    std::string held_;
    int error_ = 0;
};

// One run of the tool: the solver's forms and the console set up for it, and
// every answer written in the chosen format as it comes.
class Run {
  public:
    Run(OutputFormat format, int digits, RowWriter& out)
        : format_(format), digits_(digits), out_(out) {
        platform::SetConsole(&console_);
        platform::CreateForm(BetaForm);
        platform::CreateForm(ParamForm);
    }
    ~Run() {
        platform::DestroyForms();
        platform::SetConsole(nullptr);
    }

    // false when the output has failed and the run should stop.
    bool Answer(const CaseFields& fields) { return Emit(SolveCase(fields)); }

    bool Emit(CaseRow row) {
        Note(row.result);
        const bool first = !answered_;
        answered_ = true;
        return out_.Write(CaseText(row, format_, digits_, first));
    }

    // A case of judgements (--judgements).
    bool Emit(JudgementRow row) {
        Note(row.result);
        const bool first = !answered_;
        answered_ = true;
        return out_.Write(JudgementCaseText(row, format_, digits_, first));
    }

    // A row of a session file (--session).
    bool Emit(SessionRow row) {
        Note(row.row.result);
        const bool first = !answered_;
        answered_ = true;
        return out_.Write(SessionCaseText(row, format_, digits_, first));
    }

    // JSON carries the sensitivity of each judgement fit; the other formats
    // have no place for it, so they skip its refits.
    bool WantsSensitivity() const { return format_ == OutputFormat(fit::Format::Json); }
    // How a case of judgements is fitted for this output: JSON carries the
    // sensitivity, and a table shows no more of the fitted distribution
    // than a, b, m and n.
    fit::FitOptions JudgementOptions() const {
        return fit::FitOptions{.sensitivity = WantsSensitivity(),
                               .fittedNumbers = !std::holds_alternative<Table>(format_)};
    }

    // Writes out the rows held; false when the output has failed.
    bool Flush() { return out_.Flush(); }

    bool AnyError() const { return anyError_; }
    // A row solved, but with a prior that does not meet both statements.
    bool AnyUnmet() const { return anyUnmet_; }

  private:
    // Adds the console's diagnostic lines to the note and counts errors.
    void Note(fit::FitResult& result) {
        if (const int lines = console_.TakeLineCount(); lines > 0) {
            result.note += "; the special functions wrote " + std::to_string(lines) +
                           " diagnostic line(s) to standard error";
        }
        if (result.outcome == fit::Outcome::Error) anyError_ = true;
        if (fit::HasSolution(result.outcome) && result.outcome != fit::Outcome::Fit) {
            anyUnmet_ = true;
        }
    }

    OutputFormat format_;
    int digits_;
    bool answered_ = false;
    RowWriter& out_;
    DiagnosticConsole console_{STDERR_FILENO};
    bool anyError_ = false;
    bool anyUnmet_ = false;
};

// Answers every case line of standard input; false when reading or writing
// failed. `judgements` reads each line as a set of judgements.
bool RunBatch(Run& run, bool judgements) {
    // Judgements typed or pasted end their lines in any of the three ways.
    LineReader reader(STDIN_FILENO, judgements);
    std::string line;
    for (;;) {
        bool written = true;
        switch (reader.Next(line)) {
            case LineReader::Result::End:
                return true;
            case LineReader::Result::Failed:
                // Rows held are written first; if that fails, it is what
                // is reported, as it would have been row by row.
                if (!run.Flush()) return false;
                WriteError(std::string("cannot read the cases: ") + std::strerror(reader.Error()));
                return false;
            case LineReader::Result::TooLong: {
                const std::string note = "line longer than " +
                                         std::to_string(LineReader::kLongestLine) +
                                         " characters, skipped";
                written = judgements ? run.Emit(JudgementErrorRow({}, note))
                                     : run.Emit(ErrorRow({}, note));
                break;
            }
            case LineReader::Result::Line: {
                if (judgements) {
                    std::optional<JudgementRow> row =
                        JudgementRowForLine(line, run.JudgementOptions());
                    if (!row) continue;
                    written = run.Emit(std::move(*row));
                    break;
                }
                std::optional<CaseRow> row = RowForLine(line);
                if (!row) continue;
                written = run.Emit(std::move(*row));
                break;
            }
        }
        // Every answer is out before the tool waits for the next line, so
        // one typed (or sent by a program waiting for it) is answered at once.
        if (written && !reader.LineWaiting()) written = run.Flush();
        if (!written) return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    platform::TakeClosedStandardStreams();
    const Options options = ParseOptions(argc, argv);
    if (!options.usageError.empty()) {
        WriteError(options.usageError + " (try --help)");
        return kUsageError;
    }
    RowWriter out;
    if (options.help) {
        return out.Write(std::string(HelpText())) && out.Flush() ? kAllSolved : kStreamFailure;
    }
    if (options.version) {
        return out.Write(std::string(platform::kVersionLine) + "\n") && out.Flush()
                   ? kAllSolved
                   : kStreamFailure;
    }
    Run run(options.format, options.digits.value_or(DefaultDigits(options.format)), out);
    // The whole session file reads before anything is written: a file with
    // a fault gives its message alone.
    std::optional<session::Session> sessionFile;
    if (options.session) {
        try {
            sessionFile = ReadSessionFile(*options.session);
        } catch (const session::SessionFileError& e) {
            WriteError(e.what());
            return kStreamFailure;
        }
    }
    const std::string preamble = sessionFile          ? SessionPreamble(options.format)
                                 : options.judgements ? JudgementPreamble(options.format)
                                                      : Preamble(options.format);
    // The header goes out at once: an output that cannot be written ends
    // the run before any input is read.
    if (!preamble.empty() && !(out.Write(preamble) && out.Flush())) return kStreamFailure;
    bool completed = false;
    if (sessionFile) {
        completed = true;
        for (SessionRow& row : SessionRows(*sessionFile, run.WantsSensitivity())) {
            if (!run.Emit(std::move(row))) {
                completed = false;
                break;
            }
        }
    } else if (options.values.empty()) {
        completed = RunBatch(run, options.judgements);
    } else if (options.judgements) {
        completed = run.Emit(SolveJudgementWords(options.values, run.WantsSensitivity()));
    } else {
        completed = run.Answer(FirstFour(options.values));
    }
    if (!out.Flush() || !completed) return kStreamFailure;
    if (run.AnyError()) return kSomeErrors;
    return options.strict && run.AnyUnmet() ? kUnmetStatements : kAllSolved;
}
