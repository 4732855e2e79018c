/*
 * Sums up the solver's latest result as plain values and then as text. SummarizeFit copies the
 * inputs and results out of the solver, judges the outcome, and runs the solver's quantile search
 * at the two percentages. That search works on shared state, the solver's and BetaForm's, so two
 * guard objects save and restore what it touches and swap the console meanwhile. A search that
 * fails leaves its quantile empty, which FitSummaryText prints as "not available". SummarizeFit
 * has to run after a solve and before the next one changes the solver.
 */
#include "calculator/FitSummary.h"

#include "numerics/BetaUnit.h"
#include "platform/Console.h"
#include "platform/Errors.h"
#include "platform/NumberText.h"
#include "solver/ParamUnit.h"

namespace {

// Everything a quantile search changes, put back when the summary is done:
// the summary is an extra look at the fit, not part of the calculation.
class SearchStateSnapshot {
  public:
    // Reads through BetaForm as well as the solver, so both must exist now and until the
    // destructor runs.
    explicit SearchStateSnapshot(TParamForm& solver)
        : solver_(solver),
          count_(solver.Brack1Count),
          peak_(solver.Brack1Peak),
          cell_(solver.Panel6->Caption()),
          x_(BetaForm->X),
          a_(BetaForm->A),
          b_(BetaForm->B) {}
    // Runs on every way out of the scope, an exception included.
    ~SearchStateSnapshot() {
        solver_.Brack1Count = count_;
        solver_.Brack1Peak = peak_;
        solver_.Panel6->SetCaption(cell_);
        BetaForm->X = x_;
        BetaForm->A = a_;
        BetaForm->B = b_;
    }
    // A copy would write the saved values back a second time, at some later moment.
    SearchStateSnapshot(const SearchStateSnapshot&) = delete;
    SearchStateSnapshot& operator=(const SearchStateSnapshot&) = delete;

  private:
    TParamForm& solver_;
    int count_;
    int peak_;
    std::string cell_;
    long double x_;
    long double a_;
    long double b_;
};

// Stands in for the console while the summary evaluates: the evaluator's
// diagnostics would otherwise print, or wait for input, on behalf of a hint.
// Refusing makes the evaluation fail instead, and the quantile is left out.
class RefusingConsole : public platform::ConsoleStreams {
  public:
    void WriteLine(std::string_view /*text*/) override { Refuse(); }
    void ReadLine() override { Refuse(); }

  private:
    // QuantileAt catches platform::RuntimeError, so the type thrown here has to stay derived from
    // it.
    [[noreturn]] static void Refuse() { throw platform::InOutError(platform::kFileNotOpen); }
};

class ConsoleReplacement {
  public:
    // SetConsole hands back the console it replaces, which the destructor reinstates. The
    // replacement must outlive this object.
    explicit ConsoleReplacement(platform::ConsoleStreams& console)
        : previous_(platform::SetConsole(&console)) {}
    ~ConsoleReplacement() { platform::SetConsole(previous_); }
    ConsoleReplacement(const ConsoleReplacement&) = delete;
    ConsoleReplacement& operator=(const ConsoleReplacement&) = delete;

  private:
    platform::ConsoleStreams* previous_;
};

// Turns a failed search into an empty value, so one failing percentage does not cost the other.
// For 5 the probability is 5 × 0.01 = 0.05. Exceptions of other types pass through.
std::optional<long double> QuantileAt(TParamForm& solver, long double m, long double n,
                                      int percent) {
    try {
        // The same probability the solve aims at: percent times 0.01.
        return solver.FindQuantile(m, n, static_cast<long double>(percent) * 0.01L);
    } catch (const platform::RuntimeError&) {
        return std::nullopt;
    }
}

FitOutcome OutcomeOf(const TParamForm& solver) {
    // Tested before Proceed, so a total at the ceiling is reported as such whatever Proceed says.
    // Both conditions are needed: no steps counted in the third search, and a total that reached
    // MaxTotal.
    if (solver.Brack3Count == 0 && solver.BetaOut >= solver.MaxTotal) return FitOutcome::NoBracket;
    if (!solver.Proceed) return FitOutcome::IterationLimit;
    return FitOutcome::Fit;
}

std::string QuantileLine(int percent, const std::optional<long double>& quantile,
                         long double asked) {
    const std::string value = quantile ? platform::ExtendedToText(*quantile) : "not available";
    return platform::IntToText(percent) + "% quantile: " + value + " (asked " +
           platform::ExtendedToText(asked) + ")";
}

}  // namespace

FitSummary SummarizeFit(TParamForm& solver) {
    FitSummary summary;
    summary.mean = solver.AlphaOut;
    summary.total = solver.BetaOut;
    summary.lowerQ = solver.LowerQ;
    summary.upperQ = solver.UpperQ;
    summary.lowerX = solver.LowerX;
    summary.upperX = solver.UpperX;
    summary.outcome = OutcomeOf(solver);

    // Declared in this order because destruction runs backwards: the old console returns first,
    // then the refusing one goes, and the solver's state is put back last.
    const SearchStateSnapshot snapshot(solver);
    RefusingConsole refusing;
    const ConsoleReplacement quiet(refusing);
    summary.lowerQuantile = QuantileAt(solver, summary.mean, summary.total, summary.lowerQ);
    summary.upperQuantile = QuantileAt(solver, summary.mean, summary.total, summary.upperQ);
    return summary;
}

// Rebuilds the shape parameters from mean and total: a mean of 0.25 and a total of 8 give a = 2
// and b = 6, which add up to the total again.
std::string FitSummaryText(const FitSummary& summary) {
    const long double a = summary.total * summary.mean;
    const long double b = summary.total * (1 - summary.mean);
    std::string text = "a = n\u00B7m = " + platform::ExtendedToText(a) + "\n" +
                       "b = n\u00B7(1 \u2212 m) = " + platform::ExtendedToText(b) + "\n" +
                       QuantileLine(summary.lowerQ, summary.lowerQuantile, summary.lowerX) + "\n" +
                       QuantileLine(summary.upperQ, summary.upperQuantile, summary.upperX);
    // The text so far ends without a line break, so each warning brings its own in front.
    switch (summary.outcome) {
        case FitOutcome::Fit:
            break;
        case FitOutcome::NoBracket:
            text +=
                "\nThe total reached the ceiling of its search before it could be narrowed "
                "down, so this result does not meet both statements.";
            break;
        case FitOutcome::IterationLimit:
            text +=
                "\nThe search on the total stopped at its iteration limit, so this result "
                "does not meet both statements.";
            break;
    }
    return text;
}
