/*
 * Drives a seeded series of random calculations through the shared ParamForm and gathers their
 * outcomes in one Report. Each round in Run draws four inputs, times SolveOnce, and passes the
 * time and the growth of two evaluation counters to Tally. SolveOnce sorts the outcome into a
 * success, a known message or a fault, while Tally keeps the totals and the worst cases. Two runs
 * must not overlap, because the form pointers and the installed console are shared. Summary then
 * turns the finished Report into text.
 */
#include "Soak.h"

#include <array>
#include <cmath>
#include <exception>
#include <random>
#include <sstream>
#include <string_view>

#include <time.h>

#include "numerics/BetaUnit.h"
#include "platform/Console.h"
#include "platform/Errors.h"
#include "platform/Form.h"
#include "platform/NumberText.h"
#include "solver/ParamUnit.h"

namespace soak {
namespace {

// Writes are kept, reads find the end of the input at once.
class RecordingConsole : public platform::ConsoleStreams {
  public:
    void WriteLine(std::string_view text) override { ++lines[std::string(text)]; }
    void ReadLine() override {}
    std::map<std::string, long long> lines;
};

// Counts the BETAI evaluations of every finished inner search: each search
// writes its peak into its "High" cell when it ends, while its counter still
// holds its own iteration count (one evaluation more than iterations).
class SearchCounter : public platform::ControlObserver {
  public:
    // The cell is given this object's address and the count is held by reference, so the cell and
    // the counted variable must both outlive the counter. Copying is deleted because a copy's
    // destructor would detach the original.
    SearchCounter(platform::Control& cell, const int& count) : cell_(cell), count_(count) {
        cell_.SetObserver(this);
    }
    ~SearchCounter() override { cell_.SetObserver(nullptr); }
    SearchCounter(const SearchCounter&) = delete;
    SearchCounter& operator=(const SearchCounter&) = delete;

    void CaptionChanged(platform::Control&) override {
        ++searches;
        // Reads the count at the moment of the caption change, not at construction: a search that
        // stopped at 7 iterations adds 8.
        evaluations += count_ + 1;
    }
    long long searches = 0;
    long long evaluations = 0;

  private:
    platform::Control& cell_;
    const int& count_;
};

// Processor time of this thread: other work on a shared machine does not
// lengthen a solve.
double ProcessorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

class InputSource {
  public:
    explicit InputSource(std::uint64_t seed) : engine_(seed) {}

    // The draws are separate statements, so their order is fixed and a seed gives the same inputs
    // again with the same standard library. The two sides are independent: the lower percentage or
    // x may equal or exceed the upper one.
    Inputs Next() {
        Inputs inputs;
        inputs.lowerQ = Uniform(1, 99);
        inputs.upperQ = Uniform(1, 99);
        inputs.lowerX = XText();
        inputs.upperX = XText();
        return inputs;
    }

  private:
    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine_); }
    template <std::size_t N>
    std::string Pick(const std::array<const char*, N>& texts) {
        // Uniform includes both ends, hence N - 1: six texts give indexes 0 to 5.
        return texts[static_cast<std::size_t>(Uniform(0, static_cast<int>(N) - 1))];
    }

    // A fraction with 1 to 8 random digits, as a user would type it.
    std::string Ordinary() {
        std::string text = "0.";
        const int digits = Uniform(1, 8);
        // Zeros are not excluded, so a text such as "0.000" can come out here as well.
        for (int i = 0; i < digits; ++i) text.push_back(static_cast<char>('0' + Uniform(0, 9)));
        return text;
    }

    std::string XText() {
        static constexpr std::array kZero{"0", "0.0", "-0", "0e7", ".", "-."};
        static constexpr std::array kOne{"1", "1.0", "1e0", "10e-1", "0.99999999999999999999"};
        static constexpr std::array kTiny{"1e-9",    "1e-30",   "5e-300",
                                          "1e-4940", "1e-4999", "0.000000000000000000001"};
        static constexpr std::array kNegative{"-0.1", "-0.75", "-5", "-1e-20", "-1e4000"};
        static constexpr std::array kAboveOne{"1.5", "1.0000001", "2", "1e10", "1e4000"};
        static constexpr std::array kOdd{"abc",    "",       " ",   "0,15",   "\t0.15",
                                         "1e5000", "1e4999", "1e",  " 0.15 ", "++1",
                                         "0x10",   "nan",    "inf", "1e500"};
        // Mostly ordinary values, so that the run reaches the solver often.
        const int category = Uniform(0, 19);
        // Of 20 equally likely categories, 0 to 11 give an ordinary fraction (60 %), 12 to 16 take
        // one special list each (5 % each), and 17 to 19 fall to the default (15 %).
        if (category < 12) return Ordinary();
        switch (category) {
            case 12:
                return Pick(kZero);
            case 13:
                return Pick(kOne);
            case 14:
                return Pick(kTiny);
            case 15:
                return Pick(kNegative);
            case 16:
                return Pick(kAboveOne);
            default:
                return Pick(kOdd);
        }
    }

    std::mt19937_64 engine_;
};

// The runtime's messages; a conversion error is filed under its pattern.
bool RuntimeMessage(const platform::RuntimeError& error, std::string& key) {
    const std::string message = error.what();
    if (dynamic_cast<const platform::ConvertError*>(&error) != nullptr) {
        // One shared key for every rejected text; keyed by the full message, the map would grow an
        // entry for each different input.
        key = "'%s' is not a valid floating point value";
        // The size test must come first, since front() on an empty string is undefined. "'abc' is
        // not a valid floating point value" passes whatever stands between the quotes.
        return message.size() >= 2 && message.front() == '\'' &&
               message.ends_with("' is not a valid floating point value");
    }
    // The key is set even when the message turns out to be unknown, because the caller counts it
    // either way.
    key = message;
    return message == "Invalid floating point operation" ||
           message == "Floating point division by zero" || message == "Floating point overflow";
}

// Doubling from 1 stops at the first total not below MaxTotal (131072); the
// total shown is twice the last total tried.
constexpr long double kLargestTotalShown = 262144;

// What a finished solve can hold: m in [0, 1], n a positive total no larger
// than the doubling can reach, counts within the iteration limits.
std::string CheckResults(const TParamForm& solver) {
    const int most = solver.MaxIterations + 1;
    // Written as a negated range test so that a NaN is reported: each comparison with NaN is
    // false, and the negation makes that a fault. "AlphaOut < 0 || AlphaOut > 1" would let it
    // through.
    if (!(solver.AlphaOut >= 0 && solver.AlphaOut <= 1)) return "mean fraction outside [0, 1]";
    if (!(solver.BetaOut > 0 && solver.BetaOut <= kLargestTotalShown)) return "total out of range";
    if (solver.Brack1Peak > most || solver.Brack2Peak > most || solver.Brack3Count > most) {
        return "count beyond the iteration limit";
    }
    return {};
}

// One calculation, in the order of the calculator's click handler.
void SolveOnce(const Inputs& inputs, Report& report) {
    try {
        // A text that cannot be converted throws here, before Solve runs, and is counted like a
        // failure of the solve itself. Values already stored stay in the form until the next round
        // overwrites them.
        ParamForm->LowerX = platform::TextToExtended(inputs.lowerX);
        ParamForm->UpperX = platform::TextToExtended(inputs.upperX);
        ParamForm->LowerQ = inputs.lowerQ;
        ParamForm->UpperQ = inputs.upperQ;
        ParamForm->Solve();
        // Counted before the results are checked, so a solve with an implausible result appears
        // both as a success and as a fault.
        ++report.succeeded;
        if (const std::string fault = CheckResults(*ParamForm); !fault.empty()) {
            report.faults.push_back(fault + ": " + Describe(inputs));
        }
    } catch (const platform::RuntimeError& error) {
        std::string key;
        if (!RuntimeMessage(error, key)) {
            report.faults.push_back("message '" + std::string(error.what()) +
                                    "': " + Describe(inputs));
        }
        ++report.failuresByMessage[key];
    } catch (const std::exception& error) {
        report.faults.push_back("foreign error '" + std::string(error.what()) +
                                "': " + Describe(inputs));
    }
}

void Tally(const Inputs& inputs, double seconds, long long evaluations, Report& report) {
    ++report.solves;
    report.totalSeconds += seconds;
    report.evaluations += evaluations;
    if (evaluations > report.mostEvaluations) report.mostEvaluations = evaluations;
    // The limit itself is allowed: 1020 * 2004 = 2044080 evaluations pass, one more is a fault.
    if (evaluations > kMostEvaluationsPerSolve) {
        report.faults.push_back("evaluations beyond the limits: " + Describe(inputs));
    }
    // Strictly greater, so the earliest of equally long solves keeps its inputs.
    if (seconds > report.longestSeconds) {
        report.longestSeconds = seconds;
        report.longestInputs = inputs;
    }
}

}  // namespace

std::string Describe(const Inputs& inputs) {
    // The quotes keep empty texts and surrounding blanks visible, as in "5 % at '', 15 % at ' 0.15
    // '".
    return std::to_string(inputs.lowerQ) + " % at '" + inputs.lowerX + "', " +
           std::to_string(inputs.upperQ) + " % at '" + inputs.upperX + "'";
}

Report Run(int solves, std::uint64_t seed) {
    platform::CreateForm(BetaForm);
    platform::CreateForm(ParamForm);
    RecordingConsole console;
    // The recorder lives on this function's stack, so the previous console has to be put back
    // before returning.
    platform::ConsoleStreams* previous = platform::SetConsole(&console);
    platform::SetDecimalSeparator('.');
    Report report;
    {
        // The counters watch cells of ParamForm, so they go before it does.
        SearchCounter brack1(*ParamForm->Panel6, ParamForm->Brack1Count);
        SearchCounter brack2(*ParamForm->Panel8, ParamForm->Brack2Count);
        InputSource source(seed);
        for (int i = 0; i < solves; ++i) {
            const Inputs inputs = source.Next();
            // The counters run on over the whole series, so one solve's share is a difference:
            // 5000 before and 5120 after make 120.
            const long long evaluationsBefore = brack1.evaluations + brack2.evaluations;
            const double start = ProcessorSeconds();
            SolveOnce(inputs, report);
            const double seconds = ProcessorSeconds() - start;
            const long long evaluations =
                brack1.evaluations + brack2.evaluations - evaluationsBefore;
            Tally(inputs, seconds, evaluations, report);
        }
    }
    report.consoleLines = console.lines;

    platform::SetConsole(previous);
    platform::DestroyForms();
    // Cleared so that the shared pointers do not keep the addresses of destroyed forms.
    BetaForm = nullptr;
    ParamForm = nullptr;
    return report;
}

std::string Summary(const Report& report) {
    std::ostringstream out;
    out << report.solves << " solves, " << report.succeeded << " succeeded, " << report.totalSeconds
        << " s processor time in all\n";
    for (const auto& [message, count] : report.failuresByMessage) {
        out << "  failed " << count << " x: " << message << "\n";
    }
    for (const auto& [line, count] : report.consoleLines) {
        out << "  console " << count << " x: " << line << "\n";
    }
    out << "BETAI evaluations: " << report.evaluations << " (most in one solve "
        << report.mostEvaluations << ", limit " << kMostEvaluationsPerSolve << ")\n";
    out << "longest solve: " << report.longestSeconds << " s for " << Describe(report.longestInputs)
        << "\n";
    out << report.faults.size() << " faults\n";
    // Lists at most 20 faults; with 35, the line above still gives the full number.
    for (std::size_t i = 0; i < report.faults.size() && i < 20; ++i) {
        out << "  " << report.faults[i] << "\n";
    }
    return out.str();
}

}  // namespace soak
