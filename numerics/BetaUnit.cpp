#include "numerics/BetaUnit.h"

#include <cmath>

#include "platform/Console.h"
#include "platform/FloatCheck.h"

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

long double Ln(long double x) {
    return Checked(platform::fp::Ln(x));
}

long double LogGammaSeries(long double x) {
    long double y = Checked(x - 1);
    long double t = Checked(y + 5.5L);
    const long double lnT = Ln(t);
    t = Checked(Checked(Checked(y + 0.5L) * lnT) - t);
    long double s = 1;
    for (const long double c : kLanczos) {
        y = Checked(y + 1);
        s = Checked(s + Checked(c / y));
    }
    return Checked(Ln(Checked(kSqrtTwoPi * s)) + t);
}

}  // namespace

namespace {

long double LogGammaInCalculation(long double x);

}  // namespace

long double LogGamma(long double x) {
    // Flags left behind by code outside the calculation are not ours to report.
    asm volatile("fnclex");
    return LogGammaInCalculation(x);
}

namespace {

long double LogGammaInCalculation(long double x) {
    if (x == 0) return 0;
    if (x >= 1) return LogGammaSeries(x);
    // Reflection: 1 - x is formed first, then multiplied by pi, in both places.
    const long double r1 = Ln(Checked(kPi * Checked(1 - x)));
    const long double r2 = LogGammaInCalculation(Checked(2 - x));
    const long double sine = Checked(platform::fp::ProcessorSin(Checked(kPi * Checked(1 - x))));
    const long double r3 = Checked(Ln(sine) + r2);
    return Checked(r1 - r3);
}

}  // namespace

long double BETACF(long double a, long double b, long double x) {
    asm volatile("fnclex");
    long double am = 1;
    long double bm = 1;
    long double az = 1;
    const long double qab = Checked(a + b);
    const long double qap = Checked(a + 1);
    const long double qam = Checked(a - 1);
    long double bz = Checked(1 - Checked(Checked(qab * x) / qap));
    for (int m = 1; m <= kMaxTerms; ++m) {
        const long double em = m;
        const long double tem = Checked(em + em);

        long double numerator = Checked(Checked(Checked(b - em) * em) * x);
        long double denominator = Checked(qam + tem);
        denominator = Checked(denominator * Checked(a + tem));
        long double d = Checked(numerator / denominator);
        const long double ap = Checked(az + Checked(d * am));
        const long double bp = Checked(bz + Checked(d * bm));

        numerator = Checked(Checked(Checked(-Checked(a + em)) * Checked(qab + em)) * x);
        denominator = Checked(a + tem);
        denominator = Checked(denominator * Checked(qap + tem));
        d = Checked(numerator / denominator);
        const long double app = Checked(ap + Checked(d * az));
        const long double bpp = Checked(bp + Checked(d * bz));

        const long double aold = az;
        am = Checked(ap / bpp);
        bm = Checked(bp / bpp);
        az = Checked(app / bpp);
        bz = 1;
        if (Checked(kFractionTolerance * std::fabs(az)) > std::fabs(Checked(az - aold))) {
            return az;
        }
    }
    platform::Console().WriteLine("pause in BETACF");
    platform::Console().WriteLine("a or b too big, or itmax too small");
    platform::Console().ReadLine();
    return az;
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
    // Flags left behind by code outside the calculation are not ours to report.
    platform::fp::ClearFlags();
    if (X < 0 || X > 1) {
        platform::Console().WriteLine("pause in routine BETAI");
        platform::Console().ReadLine();
    }
    long double bt;
    if (X == 0 || X == 1) {
        bt = 0;
    } else {
        // Summed left to right: lnΓ(A+B) - lnΓ(A) - lnΓ(B) + A ln X + B ln(1-X).
        long double sum = LogGammaInCalculation(Checked(A + B));
        sum = Checked(sum - LogGammaInCalculation(A));
        sum = Checked(sum - LogGammaInCalculation(B));
        sum = Checked(sum + Checked(A * Ln(X)));
        sum = Checked(sum + Checked(B * Ln(Checked(1 - X))));
        bt = Checked(platform::fp::Exp(sum));
    }
    const long double switchPoint = Checked(Checked(A + 1) / Checked(Checked(A + B) + 2));
    if (X < switchPoint) {
        return Checked(Checked(bt * BETACF(A, B, X)) / A);
    }
    return Checked(1 - Checked(Checked(bt * BETACF(B, A, Checked(1 - X))) / B));
}
