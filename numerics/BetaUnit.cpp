#include "numerics/BetaUnit.h"

#include <cmath>
#include <iterator>

#include "numerics/CheckPolicy.h"
#include "numerics/FastPath.h"
#include "numerics/MemoSlot.h"
#include "platform/Console.h"
#include "platform/Errors.h"
#include "platform/FloatCheck.h"

using checkpolicy::CheckEach;
using checkpolicy::CheckLater;
using platform::fp::Checked;

TBetaForm* BetaForm = nullptr;

namespace {

constexpr long double kPi = 3.1415926535897932385L;
// Twelve digits of sqrt(2 pi), rounded to extended as written.
constexpr long double kSqrtTwoPi = 2.50662827465L;
constexpr long double kLanczos[6] = {
    76.18009173L, -86.50532033L, 24.01409822L, -1.231739516L, 0.00120858003L, -0.00000536382L,
};

constexpr int kMaxTerms = 10000;
constexpr long double kFractionTolerance = 0.000001L;

template <class Check>
long double Ln(long double x) {
    return Check::Op(platform::fp::Ln(x));
}

template <class Check>
long double LogGammaSeries(long double x) {
    long double y = Check::Op(x - 1);
    long double t = Check::Op(y + 5.5L);
    const long double lnT = Ln<Check>(t);
    t = Check::Op(Check::Op(Check::Op(y + 0.5L) * lnT) - t);
    long double s = 1;
    for (const long double c : kLanczos) {
        y = Check::Op(y + 1);
        s = Check::Op(s + Check::Op(c / y));
    }
    return Check::Op(Ln<Check>(Check::Op(kSqrtTwoPi * s)) + t);
}

template <class Check>
long double LogGammaInCalculation(long double x) {
    if (std::isnan(x)) {
        // The reflection would call itself with a NaN for ever. Unchecked, the
        // NaN of an invalid operation arrives here in place of its error, and
        // the caller's look at the flags sends the stage to be repeated
        // checked; checked, a NaN argument is an invalid operand.
        if constexpr (Check::kDeferred) return x;
        throw platform::InvalidOpError();
    }
    if (x == 0) return 0;
    if (x >= 1) return LogGammaSeries<Check>(x);
    // Reflection: 1 - x is formed first, then multiplied by pi, in both places.
    const long double r1 = Ln<Check>(Check::Op(kPi * Check::Op(1 - x)));
    const long double r2 = LogGammaInCalculation<Check>(Check::Op(2 - x));
    const long double sine =
        Check::Op(platform::fp::ProcessorSin(Check::Op(kPi * Check::Op(1 - x))));
    const long double r3 = Check::Op(Ln<Check>(sine) + r2);
    return Check::Op(r1 - r3);
}

// ---- The continued fraction, one term at a time ----

struct Arguments {
    long double x, a, b;
};

struct FractionInputs {
    long double a, b, x;
    long double qab, qap, qam;
};

// The approximant carried from one term to the next.
struct FractionState {
    long double am, bm, az, bz;
};

// The two sides of the stopping rule after a term.
struct FractionStop {
    long double scaled;  // 0.000001 |az|
    long double change;  // |az - aold|
    bool Met() const { return scaled > change; }
};

template <class Check>
FractionStop NextTerm(const FractionInputs& in, int m, FractionState& s) {
    const long double a = in.a;
    const long double x = in.x;
    const long double em = m;
    const long double tem = Check::Op(em + em);

    long double numerator = Check::Op(Check::Op(Check::Op(in.b - em) * em) * x);
    long double denominator = Check::Op(in.qam + tem);
    denominator = Check::Op(denominator * Check::Op(a + tem));
    long double d = Check::Op(numerator / denominator);
    const long double ap = Check::Op(s.az + Check::Op(d * s.am));
    const long double bp = Check::Op(s.bz + Check::Op(d * s.bm));

    numerator = Check::Op(Check::Op(Check::Op(-Check::Op(a + em)) * Check::Op(in.qab + em)) * x);
    denominator = Check::Op(a + tem);
    denominator = Check::Op(denominator * Check::Op(in.qap + tem));
    d = Check::Op(numerator / denominator);
    const long double app = Check::Op(ap + Check::Op(d * s.az));
    const long double bpp = Check::Op(bp + Check::Op(d * s.bz));

    const long double aold = s.az;
    s.am = Check::Op(ap / bpp);
    s.bm = Check::Op(bp / bpp);
    s.az = Check::Op(app / bpp);
    s.bz = 1;
    const long double scaled = Check::Op(kFractionTolerance * std::fabs(s.az));
    const long double change = std::fabs(Check::Op(s.az - aold));
    return {scaled, change};
}

template <class Check>
FractionInputs FractionStart(long double a, long double b, long double x, FractionState& s) {
    const long double qab = Check::Op(a + b);
    const long double qap = Check::Op(a + 1);
    const long double qam = Check::Op(a - 1);
    s = {1, 1, 1, Check::Op(1 - Check::Op(Check::Op(qab * x) / qap))};
    return {a, b, x, qab, qap, qam};
}

// Runs the terms: true when the stopping rule was met, false after the last.
template <class Check>
bool RunTerms(const FractionInputs& in, FractionState& s) {
    for (int m = 1; m <= kMaxTerms; ++m) {
        if (NextTerm<Check>(in, m, s).Met()) return true;
    }
    return false;
}

void SayFractionDidNotSettle() {
    fastpath::consoleTouches += 3;
    platform::Console().WriteLine("pause in BETACF");
    platform::Console().WriteLine("a or b too big, or itmax too small");
    platform::Console().ReadLine();
}

// The fraction as the calculation defines it, every operation checked.
long double CheckedFraction(long double a, long double b, long double x) {
    asm volatile("fnclex");
    FractionState s;
    const FractionInputs in = FractionStart<CheckEach>(a, b, x, s);
    if (!RunTerms<CheckEach>(in, s)) SayFractionDidNotSettle();
    return s.az;
}

enum class FractionEnd {
    Settled,  // the stopping rule was met; nothing has been looked at yet
    SaidSo,   // it did not settle, nothing was raised up to the console lines
    Raised,   // it did not settle and a flag is raised: nothing said, repeat
};

// The fraction with no look at the flags on the way. The console lines
// cannot be taken back, so before them it makes sure nothing was raised.
FractionEnd UncheckedFraction(long double a, long double b, long double x, long double& az) {
    FractionState s;
    const FractionInputs in = FractionStart<CheckLater>(a, b, x, s);
    const bool settled = RunTerms<CheckLater>(in, s);
    az = s.az;
    if (settled) return FractionEnd::Settled;
    if (!checkpolicy::NoneRaised(az)) return FractionEnd::Raised;
    SayFractionDidNotSettle();
    return FractionEnd::SaidSo;
}

// ---- The front factor of BETAI ----

// Where the front factor takes its logarithms from: computed each time, as
// the plain calculation does.
struct FreshLogs {
    long double GammaOfSum(long double v) { return LogGammaInCalculation<CheckEach>(v); }
    long double GammaOfA(long double v) { return LogGammaInCalculation<CheckEach>(v); }
    long double GammaOfB(long double v) { return LogGammaInCalculation<CheckEach>(v); }
    long double OfX(long double x) { return Ln<CheckEach>(x); }
    long double OfComplement(long double x) { return Ln<CheckEach>(Checked(1 - x)); }
};

template <class Check, class Logs>
long double FrontFactor(long double x, long double a, long double b, Logs& logs) {
    // Summed left to right: lnΓ(A+B) - lnΓ(A) - lnΓ(B) + A ln X + B ln(1-X).
    long double sum = logs.GammaOfSum(Check::Op(a + b));
    sum = Check::Op(sum - logs.GammaOfA(a));
    sum = Check::Op(sum - logs.GammaOfB(b));
    sum = Check::Op(sum + Check::Op(a * logs.OfX(x)));
    sum = Check::Op(sum + Check::Op(b * logs.OfComplement(x)));
    return Check::Op(platform::fp::Exp(sum));
}

// The searches hold one or two of X, A and B fixed over many evaluations
// (A and B while looking for a quantile, X while looking for a mean), so the
// logarithms of the latest arguments are remembered. ln(1 - X) is keyed by
// 1 - X, which stays exactly 1 while a quantile search halves a tiny X. A
// value is kept only once the whole front factor it went into has raised
// nothing.
using LogSlot = memo::Slot<1, 1>;
LogSlot gGammaOfSum;
LogSlot gGammaOfA;
LogSlot gGammaOfB;
LogSlot gLnOfX;
LogSlot gLnOfComplement;
LogSlot* const kLogSlots[] = {&gGammaOfSum, &gGammaOfA, &gGammaOfB, &gLnOfX, &gLnOfComplement};

class RememberedLogs {
  public:
    long double GammaOfSum(long double v) { return Recall(gGammaOfSum, 0, v, Gamma); }
    long double GammaOfA(long double v) { return Recall(gGammaOfA, 1, v, Gamma); }
    long double GammaOfB(long double v) { return Recall(gGammaOfB, 2, v, Gamma); }
    long double OfX(long double x) { return Recall(gLnOfX, 3, x, Ln<CheckLater>); }
    long double OfComplement(long double x) {
        return Recall(gLnOfComplement, 4, 1 - x, Ln<CheckLater>);
    }

    // The front factor raised nothing: everything computed is worth keeping.
    void KeepAll() {
        for (Pending& p : pending_) {
            if (p.slot != nullptr) p.slot->Keep({p.key}, {p.value});
        }
    }

  private:
    // Only the slot pointer needs a start value; this object is made for
    // every evaluation.
    struct Pending {
        LogSlot* slot = nullptr;
        long double key;
        long double value;
    };

    static long double Gamma(long double v) { return LogGammaInCalculation<CheckLater>(v); }

    long double Recall(LogSlot& slot, int index, long double key,
                       long double (*compute)(long double)) {
        if (slot.Holds(key)) return slot.value[0];
        pending_[index] = {&slot, key, compute(key)};
        return pending_[index].value;
    }

    Pending pending_[5];
};

// ---- BETAI in three stages ----
//
// The front factor with the switch point, then the continued fraction, then
// the result from the two. The fast path runs all three without looking at
// the flags and looks once at the end; when a flag is raised it repeats the
// evaluation with every operation checked, which throws where the plain
// calculation throws. Nothing it does before that look can be seen outside.

struct Front {
    long double bt;
    long double switchPoint;
    bool complement;          // the second form: X is not below the switch point
    long double xComplement;  // 1 - X, for the second form only
};

template <class Check, class Logs>
Front FrontStage(const Arguments& in, Logs& logs) {
    Front f;
    if (in.x == 0 || in.x == 1) {
        f.bt = 0;
    } else {
        f.bt = FrontFactor<Check>(in.x, in.a, in.b, logs);
    }
    f.switchPoint = Check::Op(Check::Op(in.a + 1) / Check::Op(Check::Op(in.a + in.b) + 2));
    f.complement = !(in.x < f.switchPoint);
    f.xComplement = f.complement ? Check::Op(1 - in.x) : 0;
    return f;
}

// The products are formed before the division, as the definition writes them.
struct Tail {
    long double bt, fraction, shape;
    bool complement;  // the second form: 1 - bt * fraction / B
};

template <class Check>
long double TailStage(const Tail& t) {
    const long double quotient = Check::Op(Check::Op(t.bt * t.fraction) / t.shape);
    return t.complement ? Check::Op(1 - quotient) : quotient;
}

// The evaluation as the calculation defines it, after the check of X.
long double CheckedEvaluation(const Arguments& in) {
    FreshLogs fresh;
    const Front f = FrontStage<CheckEach>(in, fresh);
    if (f.complement) {
        return TailStage<CheckEach>({f.bt, CheckedFraction(in.b, in.a, f.xComplement), in.b, true});
    }
    return TailStage<CheckEach>({f.bt, CheckedFraction(in.a, in.b, in.x), in.a, false});
}

// The arguments pass through the clearing, so no value of the unchecked run
// can stand in for an operation of the checked one.
long double RepeatChecked(Arguments in) {
    checkpolicy::ClearFlagsBeforeRepeating(in);
    return CheckedEvaluation(in);
}

long double FastEvaluation(const Arguments& in) {
    RememberedLogs logs;
    const Front f = FrontStage<CheckLater>(in, logs);
    // A NaN here came from an invalid operation or with the arguments; the
    // checked evaluation meets it as the plain calculation does, and nothing
    // has been said on the console yet.
    if (std::isnan(f.bt)) return RepeatChecked(in);
    Tail t{f.bt, 0, f.complement ? in.b : in.a, f.complement};
    const FractionEnd end = f.complement ? UncheckedFraction(in.b, in.a, f.xComplement, t.fraction)
                                         : UncheckedFraction(in.a, in.b, in.x, t.fraction);
    if (end == FractionEnd::Raised) return RepeatChecked(in);
    long double result = TailStage<CheckLater>(t);
    if (checkpolicy::NoneRaised(result)) [[likely]] {
        logs.KeepAll();
        return result;
    }
    if (end == FractionEnd::SaidSo) {
        // Everything up to the console lines was clean: only the tail again.
        checkpolicy::ClearFlagsBeforeRepeating(t);
        return TailStage<CheckEach>(t);
    }
    return RepeatChecked(in);
}

// The latest evaluation that raised nothing and said nothing on the console.
// A bisection that stops moving asks for it again and again.
memo::Slot<3, 1> gLatestEvaluation;

}  // namespace

void fastpath::ForgetEvaluations() {
    for (LogSlot* slot : kLogSlots) slot->filled = false;
    gLatestEvaluation.filled = false;
}

std::size_t fastpath::EvaluationMemoryBytes() {
    return std::size(kLogSlots) * sizeof(LogSlot) + sizeof(gLatestEvaluation);
}

long double LogGamma(long double x) {
    // Flags left behind by code outside the calculation are not ours to report.
    asm volatile("fnclex");
    return LogGammaInCalculation<CheckEach>(x);
}

long double BETACF(long double a, long double b, long double x) {
    if (!fastpath::enabled) return CheckedFraction(a, b, x);
    // A flag left behind by earlier code only makes the fraction repeat
    // itself checked, after clearing the flags.
    long double az;
    const FractionEnd end = UncheckedFraction(a, b, x, az);
    if (end == FractionEnd::SaidSo) return az;
    if (end == FractionEnd::Settled && checkpolicy::NoneRaised(az)) return az;
    Arguments args{x, a, b};
    checkpolicy::ClearFlagsBeforeRepeating(args);
    return CheckedFraction(args.a, args.b, args.x);
}

TBetaForm::TBetaForm() : platform::Form("BetaForm") {
    SetCaption("BetaForm");
    left = 265;
    top = 149;
    width = 435;
    height = 300;
    font = platform::Font{"MS Sans Serif", -10, platform::Color::WindowText, false};
}

void TBetaForm::FormCreate(platform::Form* /*sender*/) {
    X = 0;
    A = 0;
    B = 0;
}

long double TBetaForm::BETAI() {
    const bool fast = fastpath::enabled;
    // Flags left behind by code outside the calculation are not ours to report.
    // (On the fast path it only makes the evaluation repeat itself checked,
    // after clearing the flags.)
    if (!fast) platform::fp::ClearFlags();
    ++fastpath::tally.performed;
    const std::uint64_t touchesBefore = fastpath::consoleTouches;
    if (X < 0 || X > 1) {
        fastpath::consoleTouches += 2;
        platform::Console().WriteLine("pause in routine BETAI");
        platform::Console().ReadLine();
    }
    if (fast && gLatestEvaluation.Holds(X, A, B)) return gLatestEvaluation.value[0];
    ++fastpath::tally.computed;

    const Arguments in{X, A, B};
    const long double result = fast ? FastEvaluation(in) : CheckedEvaluation(in);
    if (fast && fastpath::consoleTouches == touchesBefore) {
        gLatestEvaluation.Keep({X, A, B}, {result});
    }
    return result;
}
