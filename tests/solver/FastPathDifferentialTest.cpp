// The fast path against the plain one: the same calculations run on both and
// everything observable must agree bit for bit: values (compared as the bytes
// of the extended format), counters, peaks, fields of both forms, every write
// of a "High" cell with what the solver and the evaluator held at that
// moment, every console line and read in order with the cell writes, the
// error message, and how many evaluations the calculation asked for.
//
// The inputs are drawn from a seeded generator: ordinary statements,
// degenerate ones (x at 0 or 1, tiny x, equal percentages, equal x values,
// statements in reverse order) and failing ones (x outside [0, 1], which also
// writes to the console). Degenerate inputs use a smaller iteration limit so
// that the plain path, which runs every iteration, stays quick.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "numerics/BetaUnit.h"
#include "numerics/FastPath.h"
#include "platform/Console.h"
#include "platform/Form.h"
#include "solver/ParamUnit.h"

#include "WorkedExamples.h"

#ifndef VANTREL_DIFFERENTIAL_SOLVES
#define VANTREL_DIFFERENTIAL_SOLVES 3000
#endif

namespace {

// The ten significant bytes of an extended value, in hex.
std::string Bits(long double v) {
    unsigned char bytes[10];
    std::memcpy(bytes, &v, sizeof bytes);
    std::string out;
    char hex[3];
    for (int i = 9; i >= 0; --i) {
        std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
        out += hex;
    }
    return out;
}

std::string SolverState() {
    const TParamForm& p = *ParamForm;
    return "counts " + std::to_string(p.Brack1Count) + "/" + std::to_string(p.Brack2Count) + "/" +
           std::to_string(p.Brack3Count) + " peaks " + std::to_string(p.Brack1Peak) + "/" +
           std::to_string(p.Brack2Peak) + "/" + std::to_string(p.Brack3Peak) + " proceed " +
           std::to_string(p.Proceed) + " evaluator " + Bits(BetaForm->X) + " " + Bits(BetaForm->A) +
           " " + Bits(BetaForm->B);
}

std::string FullState() {
    const TParamForm& p = *ParamForm;
    return SolverState() + " out " + Bits(p.AlphaOut) + " " + Bits(p.BetaOut) + " " +
           Bits(p.LowerQuantileOut) + " inputs " + Bits(p.LowerX) + " " + Bits(p.UpperX) + " " +
           std::to_string(p.LowerQ) + " " + std::to_string(p.UpperQ) + " settings " +
           std::to_string(p.MaxIterations) + " " + Bits(p.Brack1Tolerance) + " " +
           Bits(p.Brack2Tolerance) + " " + Bits(p.Brack3Tolerance) + " " + Bits(p.MaxTotal) +
           " cells " + p.Panel6->Caption() + " " + p.Panel8->Caption() + " " + p.Panel10->Caption();
}

// Everything the calculation shows on the way, in order: console lines and
// reads, and the writes of the three "High" cells with the state at the time.
class Recorder : public platform::ConsoleStreams, public platform::ControlObserver {
  public:
    Recorder() {
        previous_ = platform::SetConsole(this);
        for (platform::Control* cell : Cells()) cell->SetObserver(this);
    }
    ~Recorder() override {
        for (platform::Control* cell : Cells()) cell->SetObserver(nullptr);
        platform::SetConsole(previous_);
    }

    void WriteLine(std::string_view text) override {
        events.push_back("line " + std::string(text));
    }
    void ReadLine() override { events.push_back("read"); }
    void CaptionChanged(platform::Control& cell) override {
        events.push_back(cell.Name() + " <- " + cell.Caption() + " " + SolverState());
    }

    std::vector<std::string> events;

  private:
    static std::vector<platform::Control*> Cells() {
        return {ParamForm->Panel6, ParamForm->Panel8, ParamForm->Panel10};
    }
    platform::ConsoleStreams* previous_;
};

// What one run left behind.
struct Trace {
    std::vector<std::string> events;
    std::string error;
    std::string finalState;
    std::uint64_t evaluations = 0;
};

// Runs body on one path from a fixed starting state of both forms.
Trace RunOnePath(bool fast, const std::function<void()>& prepare,
                 const std::function<void()>& body) {
    platform::CreateForm(BetaForm);
    platform::CreateForm(ParamForm);
    // Fields the calculation may leave as they were on a failure start from
    // values it never produces.
    ParamForm->AlphaOut = -3;
    ParamForm->BetaOut = -5;
    ParamForm->Brack1Peak = ParamForm->Brack2Peak = ParamForm->Brack3Peak = -7;
    BetaForm->X = BetaForm->A = BetaForm->B = -11;
    prepare();

    Trace t;
    {
        const fastpath::Scope path(fast);
        Recorder recorder;
        fastpath::tally = {};
        try {
            body();
            t.error = "none";
        } catch (const std::exception& e) {
            t.error = e.what();
        }
        t.evaluations = fastpath::tally.performed;
        t.events = recorder.events;
    }
    t.finalState = FullState();
    platform::DestroyForms();
    BetaForm = nullptr;
    ParamForm = nullptr;
    return t;
}

// Runs both paths and reports the first difference.
::testing::AssertionResult SameOnBothPaths(const std::function<void()>& prepare,
                                           const std::function<void()>& body) {
    const Trace plain = RunOnePath(false, prepare, body);
    const Trace fast = RunOnePath(true, prepare, body);
    if (plain.error != fast.error) {
        return ::testing::AssertionFailure()
               << "error: plain \"" << plain.error << "\", fast \"" << fast.error << "\"";
    }
    const std::size_t common = std::min(plain.events.size(), fast.events.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (plain.events[i] != fast.events[i]) {
            return ::testing::AssertionFailure() << "event " << i << ": plain \"" << plain.events[i]
                                                 << "\", fast \"" << fast.events[i] << "\"";
        }
    }
    if (plain.events.size() != fast.events.size()) {
        return ::testing::AssertionFailure()
               << "events: plain " << plain.events.size() << ", fast " << fast.events.size();
    }
    if (plain.finalState != fast.finalState) {
        return ::testing::AssertionFailure()
               << "final state:\n plain " << plain.finalState << "\n fast  " << fast.finalState;
    }
    if (plain.evaluations != fast.evaluations) {
        return ::testing::AssertionFailure()
               << "evaluations: plain " << plain.evaluations << ", fast " << fast.evaluations;
    }
    return ::testing::AssertionSuccess();
}

// One calculation's inputs with the iteration limit it runs under.
struct Calculation {
    int lowerQ;
    long double lowerX;
    int upperQ;
    long double upperX;
    int maxIterations;
};

std::string Describe(const Calculation& s) {
    char text[160];
    std::snprintf(text, sizeof text, "%d%% at %.21Lg, %d%% at %.21Lg, limit %d", s.lowerQ, s.lowerX,
                  s.upperQ, s.upperX, s.maxIterations);
    return text;
}

void PrintTo(const Calculation& s, std::ostream* os) {
    *os << Describe(s);
}

// A worked example under the full iteration limit.
Calculation FullLimit(const worked::Example& example) {
    const fit::Statements& in = example.in;
    return {in.lower.percent, in.lower.x, in.upper.percent, in.upper.x, 1000};
}

std::vector<Calculation> WorkedCalculations() {
    std::vector<Calculation> all;
    for (const worked::Example& example : worked::Examples()) all.push_back(FullLimit(example));
    return all;
}

::testing::AssertionResult SolvesAlike(const Calculation& s) {
    return SameOnBothPaths(
        [&] {
            ParamForm->LowerQ = s.lowerQ;
            ParamForm->LowerX = s.lowerX;
            ParamForm->UpperQ = s.upperQ;
            ParamForm->UpperX = s.upperX;
            ParamForm->MaxIterations = s.maxIterations;
        },
        [] { ParamForm->Solve(); });
}

// Draws calculations of the three kinds.
class InputGenerator {
  public:
    explicit InputGenerator(std::uint64_t seed) : random_(seed) {}

    Calculation Next() {
        const int kind = Uniform(0, 99);
        if (kind < 60) return Ordinary();
        if (kind < 88) return Degenerate();
        return Failing();
    }

  private:
    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }

    // A value as a user types it: a few decimals, read to the nearest extended.
    long double TypedX(int decimals) {
        const int scale = decimals == 2 ? 100 : decimals == 3 ? 1000 : 10000;
        const std::string text = "0." + std::to_string(scale + Uniform(1, scale - 1)).substr(1);
        return std::strtold(text.c_str(), nullptr);
    }

    Calculation Ordinary() {
        int q1 = Uniform(1, 98);
        int q2 = Uniform(q1 + 1, 99);
        long double x1 = TypedX(Uniform(2, 4));
        long double x2 = TypedX(Uniform(2, 4));
        if (x1 > x2) std::swap(x1, x2);
        if (x1 == x2) x2 = std::min(0.999L, x2 + 0.01L);
        return {q1, x1, q2, x2, 1000};
    }

    long double SpecialX() {
        static const long double kSpecial[] = {0,      1,       0.5L,      1e-9L,
                                               1e-20L, 1e-300L, 0.999999L, 0.25L};
        return kSpecial[Uniform(0, 7)];
    }

    Calculation Degenerate() {
        // Limits below 64 stop the bisections before they stall; above it,
        // the stalled iterations are taken too.
        static const int kLimits[] = {8, 20, 40, 70, 90};
        const int limit = kLimits[Uniform(0, 4)];
        Calculation s = Ordinary();
        s.maxIterations = limit;
        switch (Uniform(0, 5)) {
            case 0:  // equal percentages
                s.upperQ = s.lowerQ;
                break;
            case 1:  // statements in reverse order
                std::swap(s.lowerQ, s.upperQ);
                break;
            case 2:
                std::swap(s.lowerX, s.upperX);
                break;
            case 3:  // equal x values
                s.upperX = s.lowerX;
                break;
            case 4:
                s.upperX = SpecialX();
                break;
            default:
                s.lowerX = SpecialX();
                break;
        }
        return s;
    }

    Calculation Failing() {
        static const long double kOutside[] = {-0.1L, -1e-30L, 1.5L, 1.0000001L};
        static const int kLimits[] = {20, 70, 1000};
        Calculation s = Ordinary();
        s.maxIterations = kLimits[Uniform(0, 2)];
        if (Uniform(0, 1) == 0) {
            // Fails on the first evaluation, after the console line and read.
            s.upperX = kOutside[Uniform(0, 3)];
        } else {
            // The lower statement is met at every total: the bisection halves
            // the total until a shape parameter is too small.
            s.lowerX = kOutside[Uniform(0, 1)];
            s.maxIterations = std::min(s.maxIterations, 70);
        }
        return s;
    }

    std::mt19937_64 random_;
};

TEST(FastPathDifferential, RandomSolvesAgreeBitForBit) {
    InputGenerator inputs(20261216);
    int failures = 0;
    for (int i = 0; i < VANTREL_DIFFERENTIAL_SOLVES && failures < 5; ++i) {
        const Calculation s = inputs.Next();
        const ::testing::AssertionResult same = SolvesAlike(s);
        EXPECT_TRUE(same) << "solve " << i << ": " << Describe(s);
        if (!same) ++failures;
    }
}

// The calculator's worked examples and the inputs that make the plain path
// slowest, each with the full iteration limit.
class FullLimitSolve : public ::testing::TestWithParam<Calculation> {};

TEST_P(FullLimitSolve, AgreesBitForBit) {
    EXPECT_TRUE(SolvesAlike(GetParam())) << Describe(GetParam());
}

// The worked examples include three of the slowest: the quantile search at
// its limit at the first two totals, the mean search's target between the
// two forms of BETAI, and the total halved until a shape parameter is too
// small.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, FullLimitSolve, ::testing::ValuesIn(WorkedCalculations()));

// The Brack3 bisection stalls and both inner searches run to the limit.
INSTANTIATE_TEST_SUITE_P(WorstInputs, FullLimitSolve,
                         ::testing::Values(Calculation{1, 0.001L, 1, 0.01L, 1000}));

// Inner searches called one after another, as a caller other than Solve may
// call them: repeated arguments, and settings changed between calls, must
// never be answered from an earlier call made under other settings.
TEST(FastPathDifferential, SearchSequencesAgreeBitForBit) {
    std::mt19937_64 random(7);
    // Few distinct arguments, so that calls repeat often.
    static const long double kTotals[] = {1, 40, 2.5e-13L};
    static const long double kFractions[] = {0.5L, 0.89L, 0.99L};
    static const long double kXs[] = {0.3L, 0, 1e-9L};
    static const int kPercents[] = {1, 15, 50};
    for (int sequence = 0; sequence < 60; ++sequence) {
        const std::uint64_t seed = random();
        const auto calls = [seed] {
            std::mt19937_64 r(seed);
            const auto choose = [&](int n) {
                return std::uniform_int_distribution<int>(0, n - 1)(r);
            };
            for (int call = 0; call < 16; ++call) {
                switch (choose(5)) {
                    case 0:
                        ParamForm->MaxIterations = choose(2) == 0 ? 1000 : 5;
                        break;
                    case 1:
                        ParamForm->Brack1Tolerance = choose(2) == 0 ? 1e-8L : 1e-2L;
                        ParamForm->Brack2Tolerance = choose(2) == 0 ? 1e-8L : 1e-2L;
                        break;
                    case 2:
                    case 3:
                        (void)ParamForm->FindMean(kXs[choose(3)], kTotals[choose(3)],
                                                  static_cast<long double>(kPercents[choose(3)]));
                        break;
                    default:
                        (void)ParamForm->FindQuantile(kFractions[choose(3)], kTotals[choose(3)],
                                                      kPercents[choose(3)] * 0.01L);
                        break;
                }
            }
        };
        EXPECT_TRUE(SameOnBothPaths([] {}, calls)) << "sequence " << sequence;
    }
}

// The evaluator on its own: arguments that repeat, that share A and B or X,
// that fail (a zero shape parameter, x outside [0, 1], shape parameters at or
// below 2^-65) and that make the continued fraction say it did not settle.
TEST(FastPathDifferential, EvaluationsAgreeBitForBit) {
    std::mt19937_64 random(99);
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const auto unit = [&] { return std::uniform_real_distribution<double>(0, 1)(random); };
    // Infinite shapes too: their sum is an invalid operation, whose NaN must
    // not reach the log-gamma function unchecked.
    const long double inf = std::numeric_limits<long double>::infinity();
    const long double kShapes[] = {0,   1e-20L, 0x1p-64L, 0.3L, 1,    2.5L,
                                   100, 7e4L,   1e12L,    inf,  -inf, 3};
    static const long double kXs[] = {0, 1, -0.1L, 1.1L, 0.5L, 1e-300L, 0x1p-1002L, 0.999L};
    for (int sequence = 0; sequence < 200; ++sequence) {
        struct Call {
            long double x, a, b;
        };
        std::vector<Call> calls;
        for (int k = 0; k < 12; ++k) {
            if (!calls.empty() && pick(4) == 0) {
                calls.push_back(calls.back());  // the same evaluation again
                continue;
            }
            Call c{static_cast<long double>(unit()), kShapes[pick(12)], kShapes[pick(12)]};
            if (pick(3) == 0) c.x = kXs[pick(8)];
            // A fraction that does not settle: it says so, and says so again
            // when asked again.
            if (pick(10) == 0) c = {0.5L, 1e12L, 1e12L};
            if (!calls.empty() && pick(3) == 0) {  // keep A and B, or X
                if (pick(2) == 0) {
                    c.a = calls.back().a;
                    c.b = calls.back().b;
                } else {
                    c.x = calls.back().x;
                }
            }
            calls.push_back(c);
        }
        std::vector<std::string> values;
        const auto evaluate = [&] {
            values.clear();
            for (const Call& c : calls) {
                BetaForm->X = c.x;
                BetaForm->A = c.a;
                BetaForm->B = c.b;
                values.push_back(Bits(BetaForm->BETAI()));
            }
        };
        std::vector<std::string> plainValues;
        const Trace plain = RunOnePath(
            false, [] {}, evaluate);
        plainValues = values;
        const Trace fast = RunOnePath(
            true, [] {}, evaluate);
        EXPECT_EQ(plain.error, fast.error) << "sequence " << sequence;
        EXPECT_EQ(plain.events, fast.events) << "sequence " << sequence;
        EXPECT_EQ(plainValues, values) << "sequence " << sequence;
        EXPECT_EQ(plain.finalState, fast.finalState) << "sequence " << sequence;
    }
}

}  // namespace
