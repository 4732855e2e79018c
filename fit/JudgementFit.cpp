// SPDX-License-Identifier: GPL-3.0-or-later
#include "fit/JudgementFit.h"

#include <algorithm>
#include <array>
#include <bit>
#include <boost/math/distributions/beta.hpp>
#include <boost/math/special_functions/beta.hpp>
#include <boost/math/special_functions/digamma.hpp>
#include <boost/math/special_functions/erf.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <boost/math/tools/minima.hpp>
#include <boost/math/tools/roots.hpp>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

#include "fit/IncompleteBeta.h"
#include "fit/ShapeBounds.h"
#include "platform/FloatCheck.h"
#include "platform/NumberText.h"

namespace fit {
namespace {

namespace bmp = boost::math::policies;
// Double arithmetic throughout (no promotion to long double: the fitter runs
// on every mouse move), and no exceptions from the special functions: a value
// that cannot be evaluated is NaN and loses against every evaluated one.
using Policy =
    bmp::policy<bmp::promote_double<false>, bmp::domain_error<bmp::ignore_error>,
                bmp::overflow_error<bmp::ignore_error>, bmp::evaluation_error<bmp::ignore_error>,
                bmp::pole_error<bmp::ignore_error>, bmp::underflow_error<bmp::ignore_error>,
                bmp::denorm_error<bmp::ignore_error>>;

// Shape parameters are searched in log space between these bounds: a and b
// from 1e-6 to 1e12 cover every Beta a judgement written with 15 digits can
// call for (Beta(2.4, 5433) for 5 % at 0.0001 and 95 % at 0.001 sits well
// inside).
constexpr double kLogMin = -13.815510557964274;  // ln 1e-6
constexpr double kLogMax = 27.631021115928547;   // ln 1e12

// The last values of F worked out, by their arguments: a least-squares
// answer's F is worked out by the search's last step and again for its
// verdict, and the conflict search's refits ask for the others' again.
class RecentCdfValues {
  public:
    const double* Find(double a, double b, double x) const {
        for (const Entry& e : entries_) {
            if (e.a == a && e.b == b && e.x == x) return &e.f;
        }
        return nullptr;
    }

    void Keep(double a, double b, double x, double f) {
        entries_[next_] = {a, b, x, f};
        next_ = (next_ + 1) % entries_.size();
    }

  private:
    struct Entry {
        double a = std::numeric_limits<double>::quiet_NaN();  // NaN matches nothing
        double b = 0;
        double x = 0;
        double f = 0;
    };
    std::array<Entry, 16> entries_{};
    std::size_t next_ = 0;
};

double Cdf(double a, double b, double x) {
    if (!(x > 0)) return 0;
    if (!(x < 1)) return 1;
    thread_local RecentCdfValues recent;
    if (const double* known = recent.Find(a, b, x)) return *known;
    const double f = IncompleteBeta(a, b, x);
    recent.Keep(a, b, x, f);
    return f;
}

// How a descent evaluates F: to the last bit, or by the continued fraction
// (within kIncompleteBetaFractionError) on the way to a minimum that the
// exact evaluation then finishes.
enum class Evaluation { Exact, Fraction };

double CdfBy(Evaluation e, double a, double b, double x) {
    if (e == Evaluation::Exact || !(x > 0 && x < 1)) return Cdf(a, b, x);
    return IncompleteBetaFraction(a, b, x);
}

// One statement about mass: `p` of it in (lo, hi] (lo = 0 for a quantile),
// weighed by `w`.
struct Target {
    double lo = 0;
    double hi = 0;
    double p = 0;
    double w = 1;
};

double Residual(const Target& t, double a, double b, Evaluation e = Evaluation::Exact) {
    const double mass = CdfBy(e, a, b, t.hi) - (t.lo > 0 ? CdfBy(e, a, b, t.lo) : 0.0);
    return mass - t.p;
}

// F by the continued fraction for every shape; `error` receives the most it
// may differ from Cdf (0 at the ends, where it is exact).
double RoughCdf(double a, double b, double x, double& error) {
    error = 0;
    if (!(x > 0 && x < 1)) return Cdf(a, b, x);
    return IncompleteBetaFractionAnyShape(a, b, x, &error);
}

// A rough value and the error it may carry.
struct RoughValue {
    double value = 0;
    double error = 0;
};

// F − P by the continued fraction for every shape, with the error that may
// carry.
RoughValue RoughResidual(const Target& t, double a, double b) {
    double eHi = 0;
    double eLo = 0;
    const double mass = RoughCdf(a, b, t.hi, eHi) - (t.lo > 0 ? RoughCdf(a, b, t.lo, eLo) : 0.0);
    return {mass - t.p, eHi + eLo};
}

double WeightedSum(const std::vector<Target>& targets, double a, double b,
                   Evaluation e = Evaluation::Exact) {
    double s = 0;
    for (const Target& t : targets) {
        const double r = Residual(t, a, b, e);
        s += t.w * r * r;
    }
    return std::isnan(s) ? std::numeric_limits<double>::infinity() : s;
}

// ---------------------------------------------------------------------------
// Two free shape parameters: Levenberg–Marquardt in (ln a, ln b).

struct Point2 {
    double u = 0;  // ln a
    double v = 0;  // ln b
    double s = std::numeric_limits<double>::infinity();
};

double Clamp(double t) {
    return std::clamp(t, kLogMin, kLogMax);
}

double SumAt(const std::vector<Target>& targets, double u, double v) {
    return WeightedSum(targets, std::exp(u), std::exp(v));
}

// The fraction's values at the first few shapes that a run of descents
// evaluates, kept for the next descents from the same start: the
// sensitivity's refits all start at the fit, where each statement but a
// moved X has the value it had in the refit before. A kept value is the
// same double the fraction gives again.
class KeptShapes {
  public:
    struct Entry {
        double a = 0;
        double b = 0;
        FractionAtShapes shapes;
        std::vector<std::pair<double, double>> values;  // X and F there

        double At(const FractionPoint& p) {
            for (const auto& [x, f] : values) {
                if (x == p.x) return f;
            }
            double error = 0;
            const double f = shapes.At(p, &error);
            values.emplace_back(p.x, f);
            return f;
        }
    };

    KeptShapes() { entries_.reserve(kMost); }

    // The entry of (a, b), made now while there is room; none when neither.
    Entry* Find(double a, double b) {
        for (Entry& e : entries_) {
            if (e.a == a && e.b == b) return &e;
        }
        if (entries_.size() == kMost) return nullptr;
        entries_.push_back({a, b, FractionAtShapes(a, b), {}});
        return &entries_.back();
    }

  private:
    // A descent's start and the two shapes of its first derivatives.
    static constexpr std::size_t kMost = 3;
    std::vector<Entry> entries_;
};

// F − P for a set's statements at one (a, b) after another, as Residual
// takes them (exactly, or by the fraction). Quantile statements by the
// fraction share the work that depends on the shapes alone
// (FractionAtShapes, at the library's precision, within
// kSharedShapesMostError of it) wherever both shapes are at least 0.01; else
// each is Residual's.
class ResidualsOf {
  public:
    // `points`: the statements' X with their logarithms, when the caller
    // has them (else they are worked out here).
    ResidualsOf(const std::vector<Target>& targets, Evaluation e,
                const std::vector<FractionPoint>* points = nullptr, KeptShapes* kept = nullptr)
        : targets_(targets), e_(e), points_(points), kept_(kept) {
        shared_ = e == Evaluation::Fraction;
        for (const Target& t : targets) shared_ = shared_ && t.lo == 0 && t.hi > 0 && t.hi < 1;
        if (!shared_ || points_ != nullptr) return;
        own_.reserve(targets.size());
        for (const Target& t : targets) own_.emplace_back(t.hi);
        points_ = &own_;
    }
    // It may point at its own points: not copied.
    ResidualsOf(const ResidualsOf&) = delete;
    ResidualsOf& operator=(const ResidualsOf&) = delete;

    // The residuals at (a, b) into `r`; the weighted sum (infinite when any
    // is NaN). `tolerance`: the shared fraction's, when looser than the
    // library's precision (kept values are always at that precision).
    double At(double a, double b, std::vector<double>& r, double tolerance = 0) const {
        double s = 0;
        KeptShapes::Entry* kept = nullptr;
        if (shared_ && a >= 0.01 && b >= 0.01 && kept_ != nullptr) kept = kept_->Find(a, b);
        if (kept != nullptr) {
            for (std::size_t i = 0; i < targets_.size(); ++i) {
                r[i] = kept->At((*points_)[i]) - targets_[i].p;
                s += targets_[i].w * r[i] * r[i];
            }
        } else if (shared_ && a >= 0.01 && b >= 0.01) {
            const FractionAtShapes shapes(a, b);
            double error = 0;
            for (std::size_t i = 0; i < targets_.size(); ++i) {
                r[i] = shapes.At((*points_)[i], &error, tolerance) - targets_[i].p;
                s += targets_[i].w * r[i] * r[i];
            }
        } else {
            for (std::size_t i = 0; i < targets_.size(); ++i) {
                r[i] = Residual(targets_[i], a, b, e_);
                s += targets_[i].w * r[i] * r[i];
            }
        }
        return std::isnan(s) ? std::numeric_limits<double>::infinity() : s;
    }

  private:
    const std::vector<Target>& targets_;
    Evaluation e_;
    bool shared_ = false;
    const std::vector<FractionPoint>* points_ = nullptr;
    std::vector<FractionPoint> own_;
    KeptShapes* kept_ = nullptr;
};

// A minimum already found, with its residuals.
struct Minimum {
    Point2 at;
    std::vector<double> r;
};

// A descent whose distribution function is within this of a found
// minimum's at every X, with no lower sum, is in that minimum's basin.
constexpr double kSameBasin = 1e-3;

// The bottom of a flat valley, where the sum no longer tells neighbouring
// points apart but its gradient still does: Gauss–Newton steps on
// central-difference derivatives (error about 1e-10) from where a descent
// stopped place the minimum the same wherever the descent came from (to
// about 1e-9 in a flat valley). Where the residuals do not vanish such a
// step only shortens the distance to the minimum by a factor, so up to
// kSettleSteps are taken, until one below kSettled in ln a + ln b is taken
// (the next would move the answer by a small part of that, some 1e-11), or
// the steps have stopped shrinking at the derivatives' noise (below
// kSettleNoise, a step not half the last; taking it would only wander along
// the valley's floor). A step is kept unless it raises the sum beyond
// rounding. Only the answer is settled, once. `r` holds the residuals at
// `p` and follows it; `points`, the statements' X with their logarithms, if
// known.
constexpr int kSettleSteps = 8;
constexpr double kSettleNoise = 1e-9;
constexpr double kSettled = 1e-9;

void Settle(const std::vector<Target>& targets, Point2& p, std::vector<double>& r,
            const std::vector<FractionPoint>* points = nullptr) {
    constexpr double kHalfStep = 1e-5;
    const std::size_t k = targets.size();
    const ResidualsOf residuals(targets, Evaluation::Fraction, points);
    const ResidualsOf exact(targets, Evaluation::Exact);
    std::vector<double> trial(k);
    std::array<std::vector<double>, 4> around;  // at a higher, a lower, b higher, b lower
    for (std::vector<double>& v : around) v.resize(k);
    double lastSize = std::numeric_limits<double>::infinity();
    for (int step = 0; step < kSettleSteps && std::isfinite(p.s) && p.s > 1e-30; ++step) {
        const double a = std::exp(p.u);
        const double b = std::exp(p.v);
        const double aHigh = std::exp(p.u + kHalfStep);
        const double aLow = std::exp(p.u - kHalfStep);
        const double bHigh = std::exp(p.v + kHalfStep);
        const double bLow = std::exp(p.v - kHalfStep);
        residuals.At(aHigh, b, around[0]);
        residuals.At(aLow, b, around[1]);
        residuals.At(a, bHigh, around[2]);
        residuals.At(a, bLow, around[3]);
        double auu = 0, auv = 0, avv = 0, gu = 0, gv = 0;
        for (std::size_t i = 0; i < k; ++i) {
            const Target& t = targets[i];
            const double ju = (around[0][i] - around[1][i]) / (2 * kHalfStep);
            const double jv = (around[2][i] - around[3][i]) / (2 * kHalfStep);
            auu += t.w * ju * ju;
            auv += t.w * ju * jv;
            avv += t.w * jv * jv;
            gu += t.w * ju * r[i];
            gv += t.w * jv * r[i];
        }
        const double det = auu * avv - auv * auv;
        if (!(det > 0) || !std::isfinite(det)) return;
        const double du = -(avv * gu - auv * gv) / det;
        const double dv = -(auu * gv - auv * gu) / det;
        const double size = std::fabs(du) + std::fabs(dv);
        if (!(size < 1e-3)) return;  // not the bottom: leave it
        // Below kSettleNoise the derivatives' own error moves the step: one
        // that does not at least halve the last has reached that floor.
        if (size < kSettleNoise && !(size <= lastSize / 2)) return;
        lastSize = size;
        const double nu = Clamp(p.u + du);
        const double nv = Clamp(p.v + dv);
        const double ns = exact.At(std::exp(nu), std::exp(nv), trial);
        if (!(ns <= p.s * (1 + 1e-12))) return;
        p = {nu, nv, ns};
        r.swap(trial);
        if (size < kSettled) return;
    }
}

// Levenberg–Marquardt from (u, v): Gauss–Newton steps on the weighted
// residuals with forward-difference derivatives, damped while a step does not
// lower the sum. Near an exact root it is Newton's method and converges
// quadratically to the accuracy of the incomplete beta function. The
// residuals of the accepted point are kept for the next derivatives (and
// left in `r`). A descent that reaches the basin of a minimum in `found`
// stops there (`joined`): it would end at that minimum, and only a lower one
// matters. `e` says how F is evaluated; `points`, if known, the statements'
// X with their logarithms. With `placedWithin`, the descent stops as soon as
// its steps place the minimum within that in ln a + ln b (see below; its
// last step may then be taken unevaluated, leaving the sum and `r` those
// before it); without, it runs until the sum stops falling. `kept`: values
// kept from descents before this one. With `farTolerance`, a step longer
// than kFarStep is tried on the fraction summed only to that tolerance, and
// the derivatives where it ends are taken to the same: such a step is
// placed again by the steps after it.
constexpr double kFarStep = 1e-3;

Point2 Descend(const std::vector<Target>& targets, Point2 p, int maxSteps,
               const std::vector<Minimum>& found, std::vector<double>& r, bool& joined,
               Evaluation e = Evaluation::Exact, const std::vector<FractionPoint>* points = nullptr,
               double placedWithin = 0, KeptShapes* kept = nullptr, double farTolerance = 0) {
    joined = false;
    p.u = Clamp(p.u);
    p.v = Clamp(p.v);
    const std::size_t k = targets.size();
    const ResidualsOf residuals(targets, e, points, kept);
    r.assign(k, 0);
    std::vector<double> trial(k);
    p.s = residuals.At(std::exp(p.u), std::exp(p.v), r);
    if (!std::isfinite(p.s)) return p;
    const auto inBasin = [&] {
        for (const Minimum& f : found) {
            if (p.s < f.at.s) continue;
            double apart = 0;
            for (std::size_t i = 0; i < k; ++i) apart = std::max(apart, std::fabs(r[i] - f.r[i]));
            if (apart < kSameBasin) joined = true;
        }
        return joined;
    };
    if (inBasin()) return p;
    std::vector<double> ju(k);
    std::vector<double> jv(k);
    double lambda = 1e-3;
    // Forward differences: their error (about the step) only slows the last
    // Newton steps a little, and they cost half the evaluations of central ones.
    constexpr double kStep = 1e-7;
    // Below this the forward differences' noise moves a step (used only
    // with a placing bound).
    constexpr double kNoiseStep = 1e-6;
    double lastTaken = std::numeric_limits<double>::infinity();
    double lastRatio = 1;
    double rTolerance = 0;  // the fraction's tolerance for `r`
    for (int step = 0; step < maxSteps && p.s > 1e-32; ++step) {
        const double a = std::exp(p.u);
        const double b = std::exp(p.v);
        const double ap = std::exp(p.u + kStep);
        const double bp = std::exp(p.v + kStep);
        double auu = 0;
        double auv = 0;
        double avv = 0;
        double gu = 0;
        double gv = 0;
        residuals.At(ap, b, ju, rTolerance);
        residuals.At(a, bp, jv, rTolerance);
        for (std::size_t i = 0; i < k; ++i) {
            const Target& t = targets[i];
            ju[i] = (ju[i] - r[i]) / kStep;
            jv[i] = (jv[i] - r[i]) / kStep;
            auu += t.w * ju[i] * ju[i];
            auv += t.w * ju[i] * jv[i];
            avv += t.w * jv[i] * jv[i];
            gu += t.w * ju[i] * r[i];
            gv += t.w * jv[i] * r[i];
        }
        if (!(std::isfinite(auu) && std::isfinite(auv) && std::isfinite(avv))) break;
        bool moved = false;
        double stepSize = 0;
        while (lambda < 1e16) {
            const double duu = auu * (1 + lambda) + 1e-300;
            const double dvv = avv * (1 + lambda) + 1e-300;
            const double det = duu * dvv - auv * auv;
            if (!(det > 0)) {
                lambda *= 10;
                continue;
            }
            const double du = -(dvv * gu - auv * gv) / det;
            const double dv = -(duu * gv - auv * gu) / det;
            const double nu = Clamp(p.u + du);
            const double nv = Clamp(p.v + dv);
            if (placedWithin > 0 && lambda < 1e-2 && std::isfinite(lastTaken)) {
                // A step that the rate of the steps before it shows to end
                // within placedWithin of the minimum is taken without
                // evaluating where it ends (the sum and `r` stay those
                // before it): the descent ends there.
                const double size = std::fabs(du) + std::fabs(dv);
                const double rate = std::max(size / lastTaken, lastRatio);
                if (rate < 0.5 && size * rate / (1 - rate) < placedWithin) {
                    p.u = nu;
                    p.v = nv;
                    return p;
                }
            }
            const bool far = std::fabs(du) + std::fabs(dv) > kFarStep;
            const double trialTolerance = far ? farTolerance : 0;
            const double ns = residuals.At(std::exp(nu), std::exp(nv), trial, trialTolerance);
            if (ns < p.s) {
                rTolerance = trialTolerance;
                stepSize = std::fabs(nu - p.u) + std::fabs(nv - p.v);
                // A sum that no longer falls (relative 1e-14) is at its
                // minimum to about 1e-7 of the residuals' size in ln a, ln b.
                if (p.s - ns < 1e-14 * p.s) stepSize = 0;
                p = {nu, nv, ns};
                r.swap(trial);
                lambda = std::max(lambda * 0.2, 1e-12);
                moved = true;
                break;
            }
            if (ns == p.s && std::fabs(du) + std::fabs(dv) < 1e-13) break;
            // A step the linear model itself expects to lower the sum by
            // less than its rounding is not taken, and a more damped one
            // would expect less: the descent has ended.
            const double expected =
                -(2 * (gu * du + gv * dv) + auu * du * du + 2 * auv * du * dv + avv * dv * dv);
            if (!(expected > 1e-14 * p.s)) break;
            // A step this small that does not lower the sum is within the
            // derivatives' noise of the minimum: damping it would only try
            // smaller steps of the same noise.
            if (placedWithin > 0 && std::fabs(du) + std::fabs(dv) < kNoiseStep) break;
            lambda *= 10;
        }
        if (!moved || stepSize < 1e-12 || inBasin()) break;
        if (placedWithin > 0 && lambda < 1e-2) {
            // Undamped steps near a minimum shrink by a rate of their own
            // (faster where the residuals vanish), taken as the larger of
            // the last two ratios of steps: the distance left is about the
            // last step times rate / (1 - rate). Below kNoiseStep the
            // forward differences' noise moves the steps; one that does not
            // halve the last has reached that floor, and the sum's rounding
            // would only let the descent wander along it.
            const double ratio = stepSize / lastTaken;
            const double rate = std::max(ratio, lastRatio);
            lastTaken = stepSize;
            lastRatio = ratio;
            if (rate < 0.5 && stepSize * rate / (1 - rate) < placedWithin) break;
            if (stepSize < kNoiseStep && !(ratio <= 0.5)) break;
        }
    }
    return p;
}

// How closely a descent on the fraction places its minimum, in ln a + ln b:
// past that its steps are the derivatives' noise, and where the sum is flat
// only the settling places the answer (to about 1e-9 in a flat valley).
constexpr double kDescentPlaced = 1e-8;

// A descent from a start that may be far, by the continued fraction; the
// sum and residuals at its end (left in `r`) are exact. Its end is within
// kDescentPlaced of the fraction's minimum, where only the answer is
// settled. `points`: the statements' X with their logarithms, if known.
Point2 DescendFromAfar(const std::vector<Target>& targets, Point2 start, std::vector<double>& r,
                       const std::vector<FractionPoint>* points = nullptr) {
    bool joined = false;
    Point2 end =
        Descend(targets, start, 200, {}, r, joined, Evaluation::Fraction, points, kDescentPlaced);
    end.s = ResidualsOf(targets, Evaluation::Exact).At(std::exp(end.u), std::exp(end.v), r);
    return end;
}

// The logit-normal curve through points (z = Φ⁻¹(P), y = logit X) by
// weighted least squares, y = μ + σ·z, turned into the Beta with about that
// mean and variance of logit θ: ψ(a) − ψ(b) = μ and ψ'(a) + ψ'(b) = σ², with
// ψ(a) ≈ ln(a − ½) and ψ'(a) ≈ 1/(a − ½).
std::optional<Point2> LogitNormalStart(const std::vector<Target>& targets, std::size_t i0,
                                       std::size_t i1) {
    double sw = 0;
    double sz = 0;
    double sy = 0;
    double szz = 0;
    double szy = 0;
    for (std::size_t i = i0; i <= i1; ++i) {
        const Target& t = targets[i];
        const double z = -std::sqrt(2.0) * boost::math::erfc_inv(2 * t.p, Policy());
        const double y = std::log(t.hi) - std::log1p(-t.hi);
        sw += t.w;
        sz += t.w * z;
        sy += t.w * y;
        szz += t.w * z * z;
        szy += t.w * z * y;
    }
    const double det = sw * szz - sz * sz;
    if (!(det > 0)) return std::nullopt;
    const double sigma = (sw * szy - sz * sy) / det;
    const double mu = (sy - sigma * sz) / sw;
    if (!(sigma > 0) || !std::isfinite(mu)) return std::nullopt;
    const double ratio = std::exp(std::clamp(mu, -30.0, 30.0));
    const double bb = (1 + 1 / ratio) / (sigma * sigma);
    const double aa = ratio * bb;
    Point2 p;
    p.u = Clamp(std::log(aa + 0.5));
    p.v = Clamp(std::log(bb + 0.5));
    return p;
}

// Least squares over all Betas for quantile statements alone (sorted by x).
//
// Why the answer is the global minimum, on every set, consistent or not.
// F(X) falls as a rises and rises as b rises (more weight on the right pulls
// mass above X, and the other way round). Over a cell [u0, u1] × [v0, v1] of
// (ln a, ln b) every F(X_i) therefore lies between its values at the corners
// (u1, v0) and (u0, v1), and Σ w (F − P)² is at least Σ w d_i², d_i the
// distance from P_i to that interval: a lower bound for the whole cell from
// two corners. Branch and bound on it: the bounds' box is cut into cells, the
// cell of lowest bound is split in four, and a cell whose bound is not below
// the best sum found (less a relative kMargin) cannot hold the minimum and is
// dropped. The bound is summed statement by statement, each F evaluated at a
// corner only when first needed, and stops as soon as the part summed
// already rules the cell out. A cell whose Betas all spread too little to
// put the tail masses the statements ask for within reach of a lower sum
// (LeastVariance) is dropped before any of its corners is evaluated: the
// long ridge of ever larger a and b along one mean, where the corners' bound
// stays zero at any cell size that is not tiny, ends there. So is a cell
// with a shape at most 1 whose Betas all put too little mass between two
// statements (LeastMassPerLogit against MostMassPerLogit): the spread-out
// Betas whose mass sits at the ends, where a large cell's corners span
// every F. So is a cell outside the box that holds every Beta within
// sqrt(best / w) of both the outermost statements' percentages (ReachOf):
// the valley of Betas that come near the statements one at a time, where
// each F's range over a cell holds its P long after the cell is far from
// any Beta that meets them together. A cell that holds the best point is
// kept without its bound: it holds a sum no higher than the best. The best
// sum comes from Levenberg–Marquardt descents: first from the logit-normal start
// through all points and then from the uniform distribution if it starts
// lower than that descent ended, then from every corner whose sum beats the
// best and from every surviving cell that has shrunk to kLeaf without being
// ruled out and lies away from the points already descended from or reached
// (a cell wholly that close to one is left to it at any size). The search
// ends when the lowest bound left is not below the best sum: no cell can
// hold a lower one. (A surviving leaf within kExplained of a descent's start
// or end is counted as that basin: a second minimum closer than that to a
// found one would need the sum to turn twice within half a unit of ln a,
// ln b, a factor of 1.65 in a or b.)
// Everything is deterministic: same set, same answer, to the last bit.
constexpr double kMargin = 1e-9;

constexpr double kLeaf = 1.0 / 32;
constexpr double kCornerMostTolerance = 1e-7;
constexpr double kExplained = 0.5;
constexpr int kTopCells = 8;
constexpr int kMaxCells = 60000;

class SharedCorners;

// A corner of the cells: F(X_i) there, each evaluated only when a cell's
// bound needs it (NaN until then), and the weighted sum once all are. The
// continued fraction gives F here, for every shape, with the error it may
// carry (FractionAtShapes: the shapes' part worked out once a corner), which
// the bounds allow for; it is much cheaper than the fitter's incomplete beta
// where one shape is small and the other large. The values of every corner
// live in one array (`values`, k to a corner from `first`): a search visits
// hundreds of corners.
struct Corner {
    double u = 0;
    double v = 0;
    std::size_t first = 0;  // where its F(X_i) start in the values
    std::size_t known = 0;  // how many of them are evaluated
    double s = 0;           // the weighted sum there, once all are
    double error = 0;       // the most any of them may differ from F
    FractionAtShapes shapes;
    std::size_t shared = 0;  // its place among the shared corners, when they are

    // At (u0, v0) = (ln a, ln b).
    Corner(double u0, double v0, double a, double b, std::vector<double>& values, std::size_t k)
        : Corner(u0, v0, FractionAtShapes(a, b), values, k) {}

    // With the shapes' part of the fraction already worked out.
    Corner(double u0, double v0, const FractionAtShapes& at, std::vector<double>& values,
           std::size_t k)
        : u(u0), v(v0), first(values.size()), shapes(at) {
        values.resize(values.size() + k, std::numeric_limits<double>::quiet_NaN());
    }

    // F(X_i) here; true when this completed the corner. `points` are the
    // statements' X with their logarithms. `sharedCorners`, when there are
    // any, give F (`sharedPlaces`: each statement's X's place among theirs).
    bool Need(const std::vector<Target>& targets, const std::vector<FractionPoint>& points,
              std::vector<double>& values, std::size_t i, double tolerance,
              SharedCorners* sharedCorners, const std::vector<std::size_t>& sharedPlaces);
};

// The corners a search has visited, found by their coordinates: a corner's
// coordinates are the same doubles from either side of an edge (the mean of
// the same two ends), so they key it exactly. Open addressing over the
// coordinates' bits. A corner is known by its place (references move as
// the table grows).
class CornerTable {
  public:
    // `shared`: the corners other searches of the same statements share, if
    // any (each corner made here is made there too).
    explicit CornerTable(std::size_t k, SharedCorners* shared = nullptr)
        : k_(k), shared_(shared), slots_(kFirstSlots, kEmpty) {
        corners_.reserve(kFirstSlots / 2);
        values.reserve(kFirstSlots / 2 * k);
    }

    // The place of the corner at (u, v) = (ln a, ln b), made (with no F
    // known) on first asking.
    std::size_t At(double u, double v, double a, double b) {
        const std::uint64_t bu = std::bit_cast<std::uint64_t>(u);
        const std::uint64_t bv = std::bit_cast<std::uint64_t>(v);
        std::size_t slot = SlotOf(bu, bv);
        while (slots_[slot] != kEmpty) {
            const Corner& c = corners_[slots_[slot]];
            if (std::bit_cast<std::uint64_t>(c.u) == bu && std::bit_cast<std::uint64_t>(c.v) == bv)
                return slots_[slot];
            slot = (slot + 1) & (slots_.size() - 1);
        }
        slots_[slot] = corners_.size();
        if (shared_ != nullptr) {
            // The shared corner's shapes serve this one.
            const std::size_t shared = SharedAt(u, v, a, b);
            corners_.emplace_back(u, v, SharedShapes(shared), values, k_);
            corners_.back().shared = shared;
        } else {
            corners_.emplace_back(u, v, a, b, values, k_);
        }
        if (2 * corners_.size() > slots_.size()) Grow();
        return corners_.size() - 1;
    }

    Corner& operator[](std::size_t place) { return corners_[place]; }

    std::vector<double> values;  // every corner's F(X_i), k to a corner

  private:
    static constexpr std::size_t kFirstSlots = 512;
    static constexpr std::size_t kEmpty = std::numeric_limits<std::size_t>::max();

    // The top bits of a multiplicative hash (the low bits of a product see
    // only the low bits of its factors).
    std::size_t SlotOf(std::uint64_t bu, std::uint64_t bv) const {
        const std::uint64_t h =
            ((bu ^ (bu >> 29)) * 0xC2B2AE3D27D4EB4FULL + bv) * 0x9E3779B97F4A7C15ULL;
        return static_cast<std::size_t>(h >> (64 - std::countr_zero(slots_.size())));
    }

    void Grow() {
        slots_.assign(2 * slots_.size(), kEmpty);
        for (std::size_t n = 0; n < corners_.size(); ++n) {
            std::size_t slot = SlotOf(std::bit_cast<std::uint64_t>(corners_[n].u),
                                      std::bit_cast<std::uint64_t>(corners_[n].v));
            while (slots_[slot] != kEmpty) slot = (slot + 1) & (slots_.size() - 1);
            slots_[slot] = n;
        }
    }

    std::size_t SharedAt(double u, double v, double a, double b);
    const FractionAtShapes& SharedShapes(std::size_t shared) const;

    std::size_t k_;
    SharedCorners* shared_ = nullptr;
    std::vector<Corner> corners_;
    std::vector<std::size_t> slots_;
};

// F at the corners of several searches of the same statements (the
// conflict search's refits, each without one or two of them). The corners
// lie on one grid whatever the statements, and F there does not depend on
// the weights: a value one search has worked out for an X at a tolerance
// is another's at the same tolerance, to the bit, so each search goes as
// it would alone.
class SharedCorners {
  public:
    // `xs`: the X of every statement the searches may take.
    explicit SharedCorners(std::vector<double> xs)
        : xs_(SortedOnce(std::move(xs))), table_(xs_.size()) {}

    // The place of `x` among the X (kNowhere when it is not one of them).
    std::size_t PlaceOf(double x) const {
        const auto at = std::lower_bound(xs_.begin(), xs_.end(), x);
        return at != xs_.end() && *at == x ? static_cast<std::size_t>(at - xs_.begin()) : kNowhere;
    }
    static constexpr std::size_t kNowhere = std::numeric_limits<std::size_t>::max();

    // The place of the corner at (u, v) = (ln a, ln b).
    std::size_t At(double u, double v, double a, double b) {
        const std::size_t place = table_.At(u, v, a, b);
        tolerances_.resize(table_.values.size(), std::numeric_limits<double>::quiet_NaN());
        errors_.resize(table_.values.size(), 0);
        return place;
    }

    // The shapes' part of the fraction at corner `place`.
    const FractionAtShapes& Shapes(std::size_t place) { return table_[place].shapes; }

    // F at corner `place` for the X at `j` (`point`), at `tolerance`, with
    // the error it may carry: worked out there once for each tolerance (the
    // last one asked kept).
    double F(std::size_t place, std::size_t j, const FractionPoint& point, double tolerance,
             double* error) {
        const std::size_t n = table_[place].first + j;
        if (std::bit_cast<std::uint64_t>(tolerances_[n]) !=
            std::bit_cast<std::uint64_t>(tolerance)) {
            table_.values[n] = table_[place].shapes.At(point, &errors_[n], tolerance);
            tolerances_[n] = tolerance;
        }
        *error = errors_[n];
        return table_.values[n];
    }

  private:
    static std::vector<double> SortedOnce(std::vector<double> xs) {
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        return xs;
    }

    std::vector<double> xs_;  // before table_, which is made with their count
    CornerTable table_;
    std::vector<double> tolerances_;  // each value's (NaN until worked out)
    std::vector<double> errors_;
};

std::size_t CornerTable::SharedAt(double u, double v, double a, double b) {
    return shared_->At(u, v, a, b);
}

const FractionAtShapes& CornerTable::SharedShapes(std::size_t shared) const {
    return shared_->Shapes(shared);
}

bool Corner::Need(const std::vector<Target>& targets, const std::vector<FractionPoint>& points,
                  std::vector<double>& values, std::size_t i, double tolerance,
                  SharedCorners* sharedCorners, const std::vector<std::size_t>& sharedPlaces) {
    double* f = values.data() + first;
    if (!std::isnan(f[i])) return false;
    double e = 0;
    f[i] = sharedCorners != nullptr
               ? sharedCorners->F(shared, sharedPlaces[i], points[i], tolerance, &e)
               : shapes.At(points[i], &e, tolerance);
    error = std::max(error, e);
    if (std::isnan(f[i])) f[i] = std::numeric_limits<double>::infinity();  // no bound
    if (++known < targets.size()) return false;
    for (std::size_t j = 0; j < targets.size(); ++j) {
        const double r = f[j] - targets[j].p;
        s += targets[j].w * r * r;
    }
    if (std::isnan(s)) s = std::numeric_limits<double>::infinity();
    return true;
}

// A cell of (ln a, ln b), with the shapes at its edges (each exp worked out
// once, where the edge is made).
struct Cell {
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    double a0 = 0, a1 = 0, b0 = 0, b1 = 0;  // e^u0, e^u1, e^v0, e^v1
    double bound = 0;
    double spread = -1;  // MostVariance once worked out (negative until then)
};

// The least variance of any Beta whose weighted sum is below `s`. Such a
// Beta is within sqrt(s / w) of every P, so it puts more than α = P_i −
// sqrt(s / w_i) at or below X_i and more than β = 1 − P_j − sqrt(s / w_j)
// above X_j > X_i; and any distribution that does has variance at least
// αβ / (α + β) · (X_j − X_i)²: for every centre c in between, the mass
// below X_i lies at least c − X_i from it and the mass above X_j at least
// X_j − c, and the least of α (c − X_i)² + β (X_j − c)² is that. The
// largest over the pairs counts (the outermost few on each side when there
// are many statements).
double LeastVariance(const std::vector<Target>& targets, double s) {
    constexpr std::size_t kEnds = 12;
    const std::size_t k = targets.size();
    const auto within = [&](std::size_t i) { return std::sqrt(s / targets[i].w); };
    double need = 0;
    for (std::size_t i = 0; i < k; ++i) {
        if (k > 2 * kEnds && i >= kEnds && i < k - kEnds) continue;
        const double alpha = targets[i].p - within(i);
        if (!(alpha > 0) || !(targets[i].w > 0)) continue;
        for (std::size_t j = 0; j < k; ++j) {
            if (k > 2 * kEnds && j >= kEnds && j < k - kEnds) continue;
            if (!(targets[j].hi > targets[i].hi) || !(targets[j].w > 0)) continue;
            const double beta = 1 - targets[j].p - within(j);
            if (!(beta > 0)) continue;
            const double gap = targets[j].hi - targets[i].hi;
            need = std::max(need, alpha * beta / (alpha + beta) * gap * gap);
        }
    }
    return std::isfinite(need) ? need : 0.0;
}

// The largest variance of a Beta in the cell: m (1 − m) / (n + 1) with the
// mean m = a / (a + b) between its values at (u0, v1) and (u1, v0), and the
// total n at least e^u0 + e^v0.
double MostVariance(const Cell& c) {
    const double mLow = c.a0 / (c.a0 + c.b1);
    const double mHigh = c.a1 / (c.a1 + c.b0);
    const double m = std::clamp(0.5, mLow, mHigh);
    return m * (1 - m) / (c.a0 + c.b0 + 1);
}

// The least mass a Beta whose weighted sum is below `s` puts between two
// statements' X, per unit of logit X between them, at its largest over the
// pairs. Such a Beta has w_i r_i² + w_j r_j² < s, and a shortfall g of
// F(X_j) − F(X_i) from P_j − P_i costs at least g² w_i w_j / (w_i + w_j) of
// that: the mass between them is above P_j − P_i − sqrt(s (1/w_i + 1/w_j)).
// `points` are the statements' X with their logarithms.
double LeastMassPerLogit(const std::vector<Target>& targets,
                         const std::vector<FractionPoint>& points, double s) {
    const auto logit = [&](std::size_t i) { return points[i].logX - points[i].logRest; };
    double need = 0;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const Target& lo = targets[i];
        if (!(lo.lo == 0 && lo.hi > 0 && lo.hi < 1 && lo.w > 0)) continue;
        for (std::size_t j = 0; j < targets.size(); ++j) {
            const Target& hi = targets[j];
            if (!(hi.lo == 0 && hi.hi > lo.hi && hi.hi < 1 && hi.w > 0 && hi.p > lo.p)) continue;
            const double mass = hi.p - lo.p - std::sqrt(s * (1 / lo.w + 1 / hi.w));
            need = std::max(need, mass / (logit(j) - logit(i)));
        }
    }
    return std::isfinite(need) ? need : 0.0;
}

// The box of (ln a, ln b) that holds every Beta whose weighted sum is below
// `s`, by statements i and j (X_i < X_j): such a Beta is within sqrt(s / w)
// of both percentages (PairReach). `from`: a point near the answer, where
// the box's roots start. The whole search's box when there is none.
ShapeBox ReachOf(const std::vector<Target>& targets, std::size_t i, std::size_t j, double s,
                 const Point2& from) {
    constexpr ShapeBox kAll{kLogMin, kLogMax, kLogMin, kLogMax};
    const Target& lo = targets[i];
    const Target& hi = targets[j];
    if (!(lo.lo == 0 && hi.lo == 0 && lo.w > 0 && hi.w > 0 && std::isfinite(s))) return kAll;
    return PairReach({lo.hi, lo.p, std::sqrt(s / lo.w)}, {hi.hi, hi.p, std::sqrt(s / hi.w)}, from.u,
                     from.v, kAll)
        .value_or(kAll);
}

// `shared`: the corners other searches of the same statements share.
Point2 LeastSquares(const std::vector<Target>& targets, SharedCorners* shared = nullptr) {
    // The statements' X with their logarithms, worked out once.
    std::vector<FractionPoint> points;
    points.reserve(targets.size());
    for (const Target& t : targets) points.emplace_back(t.hi);
    Point2 best;
    // The least variance a Beta of lower sum than the best must have, kept
    // with the best sum it was worked out for.
    double needVariance = 0;
    double needFor = std::numeric_limits<double>::infinity();
    // Likewise the least mass per unit of logit between two statements.
    double needMass = 0;
    double needMassFor = std::numeric_limits<double>::infinity();
    std::vector<std::pair<double, double>> explained;  // starts and ends descended
    // Only the answer is settled at the bottom of its valley (which moves
    // its sum by rounding only): the residuals at the best end are kept.
    std::vector<double> bestResiduals;
    const auto descend = [&](Point2 start) {
        std::vector<double> r;
        const Point2 end = DescendFromAfar(targets, start, r, &points);
        explained.emplace_back(Clamp(start.u), Clamp(start.v));
        explained.emplace_back(end.u, end.v);
        if (end.s < best.s) {
            best = end;
            bestResiduals.swap(r);
        }
    };
    const auto settled = [&] {
        if (!bestResiduals.empty()) Settle(targets, best, bestResiduals, &points);
        return best;
    };
    // The logit-normal start through all points and the uniform distribution,
    // the one of lower sum first; the other only if it starts below the end
    // of that descent (the search below reaches its basin otherwise).
    std::vector<Point2> starts;
    if (auto all = LogitNormalStart(targets, 0, targets.size() - 1)) starts.push_back(*all);
    starts.push_back({0, 0, 0});
    // Their sums only order them and weigh them against a descent's end:
    // the fraction's serve.
    const ResidualsOf startSums(targets, Evaluation::Fraction, &points);
    std::vector<double> startResiduals(targets.size());
    for (Point2& p : starts)
        p.s = startSums.At(std::exp(Clamp(p.u)), std::exp(Clamp(p.v)), startResiduals);
    std::stable_sort(starts.begin(), starts.end(),
                     [](const Point2& l, const Point2& r) { return l.s < r.s; });
    for (const Point2& p : starts) {
        if (p.s < best.s * (1 - kMargin)) descend(p);
        if (best.s < 1e-30) return settled();  // an exact fit cannot be beaten
    }

    const auto ruledOut = [&](double bound) {
        return !(bound < best.s * (1 - kMargin)) || best.s < 1e-30;
    };
    // A cell whose Betas all spread too little to come near every statement
    // is ruled out before any of its corners is evaluated.
    const auto tooNarrow = [&](Cell& c) {
        if (best.s != needFor) {
            needFor = best.s;
            needVariance = LeastVariance(targets, best.s);
        }
        if (c.spread < 0) c.spread = MostVariance(c);
        return c.spread < needVariance * (1 - 1e-9);
    };
    // A cell with one shape at most 1, whose Betas all put too little mass
    // between two statements (it sits at an end), is ruled out the same way.
    const auto tooWide = [&](const Cell& c) {
        if (!(c.a1 <= 1 || c.b1 <= 1)) return false;
        if (best.s != needMassFor) {
            needMassFor = best.s;
            needMass = LeastMassPerLogit(targets, points, best.s * (1 - kMargin));
        }
        return MostMassPerLogit(c.a1, c.b1) * (1 + 1e-9) < needMass;
    };
    // A cell outside the box that holds every Beta of lower sum, by the
    // outermost two statements, is ruled out (the box worked out again when
    // the best sum changes).
    double reachFor = std::numeric_limits<double>::quiet_NaN();
    ShapeBox reach;
    const auto outOfReach = [&](const Cell& c) {
        if (best.s != reachFor) {
            reachFor = best.s;
            reach = ReachOf(targets, 0, targets.size() - 1, best.s, best);
        }
        return c.u1 < reach.u0 || c.u0 > reach.u1 || c.v1 < reach.v0 || c.v0 > reach.v1;
    };
    const auto consider = [&](const Corner& c) {
        if (c.s < best.s * (1 - kMargin)) descend({c.u, c.v, c.s});
    };
    const auto later = [](const Cell& l, const Cell& r) { return l.bound > r.bound; };
    // Neighbouring cells share the corners on their common edge: each corner
    // is evaluated (and considered for a descent) once, when first needed.
    // Each statement's X among the shared corners' (sharing only when all
    // are there).
    std::vector<std::size_t> sharedPlaces;
    for (const Target& t : targets) {
        if (shared != nullptr) sharedPlaces.push_back(shared->PlaceOf(t.hi));
    }
    for (const std::size_t place : sharedPlaces) {
        if (place == SharedCorners::kNowhere) shared = nullptr;
    }
    CornerTable corners(targets.size(), shared);
    // The corners need F only to a small part of the residuals a lower sum
    // allows (about √(best / w)): the fraction stops at a thousandth of
    // that, relative, and never looser than kCornerMostTolerance, and the
    // bounds allow for what that may cost.
    double heaviest = 0;
    for (const Target& t : targets) heaviest = std::max(heaviest, t.w);
    // Worked out again only when the best sum has changed.
    double toleranceFor = std::numeric_limits<double>::quiet_NaN();
    double cornerTolerance = kCornerMostTolerance;
    const auto tolerance = [&] {
        if (best.s != toleranceFor) {
            toleranceFor = best.s;
            const double t = 1e-3 * std::sqrt(best.s / heaviest);
            cornerTolerance =
                std::isfinite(t) ? std::min(t, kCornerMostTolerance) : kCornerMostTolerance;
        }
        return cornerTolerance;
    };
    const auto need = [&](Corner& c, std::size_t i) {
        if (c.Need(targets, points, corners.values, i, tolerance(), shared, sharedPlaces))
            consider(c);
        return corners.values[c.first + i];
    };
    // The statements in the order the bounds take them: the one that last
    // ruled a cell out first, as it is likely to rule out the next.
    std::vector<std::size_t> order(targets.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // The cell's bound from its two extreme corners, statement by statement,
    // evaluating each F only when needed: once the part summed rules the
    // cell out, the rest is not evaluated (the bound returned is then only
    // that part, enough to drop the cell).
    const auto cellBound = [&](const Cell& c) {
        const std::size_t lowAt = corners.At(c.u1, c.v0, c.a1, c.b0);
        const std::size_t highAt = corners.At(c.u0, c.v1, c.a0, c.b1);
        Corner& low = corners[lowAt];
        Corner& high = corners[highAt];
        double sum = 0;
        for (std::size_t n = 0; n < order.size(); ++n) {
            const std::size_t i = order[n];
            const double fl = need(low, i);
            const double fh = need(high, i);
            // Widened by the error the corners' fraction may carry.
            const double margin = std::max(low.error, high.error);
            const double lo = std::min(fl, fh) - margin;
            const double hi = std::max(fl, fh) + margin;
            if (!(std::isfinite(lo) && std::isfinite(hi))) continue;
            const double p = targets[i].p;
            const double d = p < lo ? lo - p : (p > hi ? p - hi : 0.0);
            sum += targets[i].w * d * d;
            if (d > 0 && ruledOut(sum)) {
                std::rotate(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(n),
                            order.begin() + static_cast<std::ptrdiff_t>(n) + 1);
                return sum;
            }
        }
        return sum;
    };
    // A cell wholly within kExplained of a point descended from or reached
    // is that basin's (as a leaf there is): it is not bounded when offered,
    // nor split if a descent has reached near it since.
    const auto explainedCell = [&](const Cell& c) {
        for (const auto& [u, v] : explained) {
            const double du = std::max(std::fabs(c.u0 - u), std::fabs(c.u1 - u));
            const double dv = std::max(std::fabs(c.v0 - v), std::fabs(c.v1 - v));
            if (du + dv < kExplained) return true;
        }
        return false;
    };
    std::vector<Cell> heap;
    // A cell that may hold a lower sum joins the heap with its bound.
    const auto offer = [&](Cell c) {
        if (outOfReach(c) || tooNarrow(c) || tooWide(c) || explainedCell(c)) return;
        // A cell that holds the best point holds a sum no higher than the
        // best, so its bound could drop it only within the margin: 0 stands
        // for the bound, and its corners wait for its quarters.
        const bool holdsBest = c.u0 <= best.u && best.u <= c.u1 && c.v0 <= best.v && best.v <= c.v1;
        c.bound = holdsBest ? 0.0 : cellBound(c);
        if (ruledOut(c.bound)) return;
        heap.push_back(c);
        std::push_heap(heap.begin(), heap.end(), later);
    };
    const double step = (kLogMax - kLogMin) / kTopCells;
    std::vector<double> ends;
    std::vector<double> shapes;  // e^ends
    for (int i = 0; i <= kTopCells; ++i) {
        ends.push_back(kLogMin + step * i);
        shapes.push_back(std::exp(ends.back()));
    }
    for (int i = 0; i < kTopCells; ++i) {
        for (int j = 0; j < kTopCells; ++j) {
            offer({ends[i], ends[i + 1], ends[j], ends[j + 1], shapes[i], shapes[i + 1], shapes[j],
                   shapes[j + 1]});
        }
    }
    int cells = 0;
    while (!heap.empty() && cells < kMaxCells) {
        std::pop_heap(heap.begin(), heap.end(), later);
        Cell c = heap.back();
        heap.pop_back();
        if (ruledOut(c.bound)) break;  // the lowest bound left: nothing lower remains
        if (outOfReach(c) || tooNarrow(c) || tooWide(c)) continue;
        const double um = (c.u0 + c.u1) / 2;
        const double vm = (c.v0 + c.v1) / 2;
        if (explainedCell(c)) continue;
        if (c.u1 - c.u0 <= kLeaf) {
            bool near = false;
            for (const auto& [u, v] : explained) {
                near = near || (std::fabs(u - um) + std::fabs(v - vm) < kExplained);
            }
            if (!near) descend({um, vm, 0});
            continue;
        }
        // The four quarters; their corners on an edge may be known from the
        // neighbour across it, and the parent's two are kept.
        const double am = std::exp(um);
        const double bm = std::exp(vm);
        offer({c.u0, um, c.v0, vm, c.a0, am, c.b0, bm});
        offer({um, c.u1, c.v0, vm, am, c.a1, c.b0, bm});
        offer({c.u0, um, vm, c.v1, c.a0, am, bm, c.b1});
        offer({um, c.u1, vm, c.v1, am, c.a1, bm, c.b1});
        ++cells;
    }
    return settled();
}

// b with ibeta(a, b, x) = p, for the bracketing fallback of the exact
// two-quantile root.
double ShapeBFor(double a, double x, double p) {
    return boost::math::ibeta_invb(a, x, p, Policy());
}

// The sum below which two statements' exact root is taken as reached (the
// weighted misses within about 1e-13): above it, bracketing looks for it.
constexpr double kPairMet = 1e-26;

// How much further from zero than the step before the upper statement's miss
// must be for the scan to take it as moving away from the root, beyond the
// noise of F where it barely moves.
constexpr double kMovingAway = 1e-9;

// The exact root through two quantiles by bisection-like bracketing: for each
// a there is exactly one b meeting the lower statement, and along that curve
// the upper percentage moves one way, so TOMS 748 on ln a finds the root.
// The scan in steps of one in ln a stops once that percentage's miss has
// kept its sign and grown clearly: the root, if any, then lies behind, below
// the least a (a set whose exact Beta is more spread out than the shapes
// reach). The steps beyond, to a = 1e12, are the costly ones.
std::optional<Point2> BracketedPair(const Target& lo, const Target& hi) {
    const auto g = [&](double u) {
        const double a = std::exp(u);
        const double b = ShapeBFor(a, lo.hi, lo.p);
        if (!(b > 0) || !std::isfinite(b)) return std::numeric_limits<double>::quiet_NaN();
        return Cdf(a, b, hi.hi) - hi.p;
    };
    double left = kLogMin;
    double gl = g(left);
    for (int step = 1; kLogMin + step <= kLogMax; ++step) {
        const double u = kLogMin + step;
        const double gu = g(u);
        const bool finite = std::isfinite(gl) && std::isfinite(gu);
        if (finite && (gl <= 0) == (gu <= 0) && std::fabs(gu) > std::fabs(gl) + kMovingAway)
            return std::nullopt;
        if (finite && (gl <= 0) != (gu <= 0)) {
            std::uintmax_t iterations = 200;
            const auto root = boost::math::tools::toms748_solve(
                g, left, u, gl, gu, boost::math::tools::eps_tolerance<double>(52), iterations,
                Policy());
            const double mid = (root.first + root.second) / 2;
            Point2 p;
            p.u = mid;
            p.v = std::log(ShapeBFor(std::exp(mid), lo.hi, lo.p));
            return p;
        }
        left = u;
        gl = gu;
    }
    return std::nullopt;
}

// Two statements' answer `p`, moved to their exact root by bracketing where
// its sum falls short of a met root and the root found sums lower.
void ReachPairRoot(const std::vector<Target>& targets, Point2& p) {
    if (p.s < kPairMet) return;
    if (const auto q = BracketedPair(targets[0], targets[1])) {
        const double qs = SumAt(targets, q->u, q->v);
        if (qs < p.s) p = {q->u, q->v, qs};
    }
}

// ---------------------------------------------------------------------------
// One free parameter: a family t ↦ (a, b), t = ln k or ln n.

struct Family {
    enum Kind { Mode, Mean } kind = Mode;
    double centre = 0.5;  // M

    std::pair<double, double> Shapes(double t) const {
        const double k = std::exp(t);
        if (kind == Mode) return {1 + centre * k, 1 + (1 - centre) * k};
        return {centre * k, (1 - centre) * k};
    }
};

constexpr double kFamilyMin = -9.210340371976184;  // ln 1e-4
constexpr double kFamilyMax = 27.631021115928547;  // ln 1e12
constexpr int kFamilyGrid = 84;

double FamilyT(int i) {
    return kFamilyMin + (kFamilyMax - kFamilyMin) * i / (kFamilyGrid - 1);
}

// Brent's method places a smooth extreme only to about the square root of
// the precision (the function is flat there): 1e-8 in t. The extreme is
// where the derivative changes sign, and a central difference with step
// 1e-5 has an error near 1e-10 of the curvature, so TOMS 748 on it within
// ±1e-4 of Brent's point gives t to about 1e-10. Without a sign change
// there (an extreme at the end of the range) Brent's point stands.
template <class F>
double PolishExtreme(const F& f, double t) {
    constexpr double kH = 1e-5;
    constexpr double kReach = 1e-4;
    const auto slope = [&](double x) { return f(x + kH) - f(x - kH); };
    const double l = t - kReach;
    const double r = t + kReach;
    const double sl = slope(l);
    const double sr = slope(r);
    if (!(std::isfinite(sl) && std::isfinite(sr)) || sl == 0 || sr == 0 || (sl < 0) == (sr < 0)) {
        return t;
    }
    std::uintmax_t iterations = 100;
    const auto res = boost::math::tools::toms748_solve(
        slope, l, r, sl, sr, boost::math::tools::eps_tolerance<double>(50), iterations, Policy());
    const double polished = (res.first + res.second) / 2;
    return std::isfinite(polished) ? polished : t;
}

// Every root of g(t) = F − P along a family, t = ln k: first the places
// where g turns, then one root in each monotone piece between them.
//
// g is evaluated on a grid of t. Where the grid values rise then fall (or
// fall then rise) g has a turning point within the two steps around the
// middle one: on either side of a single extreme g is monotone, so the grid
// value next to it is the largest (smallest) of its neighbours. Brent's
// method places that extreme, and it joins the grid as a node. Between two
// neighbouring nodes g is then monotone (a turn would have shown as another
// node), so it has a root there exactly when it changes sign, and TOMS 748
// finds it. Two roots are therefore both found however close they lie, as
// long as g turns between them (it must), and the turns are further apart
// than a grid step. Without any root the member closest to meeting the
// statement is the node of smallest |g| (an extreme, or an end of the range).
struct Node {
    double t = 0;
    double g = 0;
};

//
// The grid may take g from a cheaper evaluation (`rough`, within
// kRoughError of g, or within an error it states): a node whose rough value
// is within kRoughDoubt (or twice its error) of zero, where its sign could
// differ, is evaluated exactly, and so are two neighbours whose difference
// a stated error could turn round; the extremes are placed on g itself.
constexpr double kRoughDoubt = 1e-10;
constexpr double kRoughError = kIncompleteBetaFractionError;

template <class R>
RoughValue RoughOf(const R& rough, double t) {
    if constexpr (std::is_same_v<decltype(rough(t)), RoughValue>) {
        return rough(t);
    } else {
        return {rough(t), kRoughError};
    }
}

//
// `settled(t)` may end the grid early: a positive value is a bound below
// which |g| does not fall anywhere in [t, tMax], g keeping one sign there, so
// that no root lies there. The grid then stops one node past the first such
// t (the turns beside the last node looked at are still seen), and
// `*settledGap` receives the bound; it is 0 when the whole grid was walked.
template <class G, class R, class S>
std::vector<Node> FamilyNodes(const G& g, const R& rough, double tMin, double tMax, int count,
                              const S& settled, double* settledGap = nullptr) {
    std::vector<Node> grid;
    std::vector<double> loose;  // per node, an error beyond kRoughError it may carry
    grid.reserve(static_cast<std::size_t>(count));
    double gap = 0;
    for (int i = 0; i < count; ++i) {
        const double t = tMin + (tMax - tMin) * i / (count - 1);
        const RoughValue v = RoughOf(rough, t);
        double gt = v.value;
        double error = v.error;
        if (!(std::fabs(gt) > std::max(kRoughDoubt, 2 * error))) {
            gt = g(t);
            error = 0;
        }
        grid.push_back({t, gt});
        loose.push_back(error > kRoughError ? error : 0);
        if (gap > 0) break;
        gap = settled(t);
    }
    if (settledGap != nullptr)
        *settledGap = grid.size() < static_cast<std::size_t>(count) ? gap : 0;
    // A difference between neighbours that a loose value's error could turn
    // round is settled by evaluating those neighbours exactly.
    const auto firm = [&](std::size_t i, std::size_t j) {
        if (!(std::fabs(grid[j].g - grid[i].g) <= loose[i] + loose[j])) return;
        for (const std::size_t k : {i, j}) {
            if (loose[k] == 0) continue;
            grid[k].g = g(grid[k].t);
            loose[k] = 0;
        }
    };
    for (std::size_t i = 0; i + 1 < grid.size(); ++i) firm(i, i + 1);
    std::vector<Node> nodes{grid.front()};
    for (std::size_t i = 1; i + 1 < grid.size(); ++i) {
        const Node& l = grid[i - 1];
        const Node& m = grid[i];
        const Node& r = grid[i + 1];
        if (std::isfinite(l.g) && std::isfinite(m.g) && std::isfinite(r.g)) {
            const double dl = m.g - l.g;
            const double dr = r.g - m.g;
            // A turn: the differences change sign (a flat stretch where the
            // distribution function has saturated does not turn).
            const bool peak = dl > 0 && dr < 0;
            const bool dip = dl < 0 && dr > 0;
            if (peak || dip) {
                const double sign = peak ? -1.0 : 1.0;
                std::uintmax_t iterations = 100;
                const auto e = boost::math::tools::brent_find_minima(
                    [&](double t) { return sign * g(t); }, l.t, r.t, 52, iterations);
                const double te = PolishExtreme(g, e.first);
                const double ge = g(te);
                if (te > l.t && te < r.t && std::isfinite(ge)) {
                    // In order: the extreme may lie on either side of m.
                    if (te < m.t) {
                        nodes.push_back({te, ge});
                        nodes.push_back(m);
                    } else {
                        nodes.push_back(m);
                        nodes.push_back({te, ge});
                    }
                    continue;
                }
            }
        }
        nodes.push_back(m);
    }
    nodes.push_back(grid.back());
    return nodes;
}

template <class G, class R>
std::vector<Node> FamilyNodes(const G& g, const R& rough, double tMin, double tMax, int count) {
    return FamilyNodes(g, rough, tMin, tMax, count, [](double) { return 0.0; });
}

struct FamilyFit {
    std::vector<double> roots;  // every t where the one statement is met, ascending
    double best = 0;            // the reported t
};

// A bound below which |F − P| stays for every member from t on (t = ln k),
// F keeping one side of P; 0 when there is none worth having.
//
// A Beta(a, b) is sub-Gaussian with variance proxy at most 1/(4(a + b + 1))
// (Marchal and Arbel, 2017), so P(Y ≤ μ − d) and P(Y ≥ μ + d) are each at
// most exp(−2(a + b + 1)d²). From t on, a + b + 1 only grows and the mean μ
// stays between its value at t and the family's centre (the mean family
// keeps its mean; the mode family's runs from 1/2 at k = 0 to the mode), so
// the bound at the least a + b + 1 and the least distance holds for every
// later member. Once the mass the statement asks about is held within half
// its distance from P, the members further on meet nothing and come no
// closer than that.
double FamilySettledGap(const Family& f, const Target& target, double t) {
    const double k = std::exp(t);
    const double spread = f.kind == Family::Mode ? 3 + k : 1 + k;  // a + b + 1
    const double meanAtT = f.kind == Family::Mode ? (1 + f.centre * k) / (2 + k) : f.centre;
    const double meanLo = std::min(meanAtT, f.centre);
    const double meanHi = std::max(meanAtT, f.centre);
    const auto tail = [&](double d) { return std::exp(-2 * spread * d * d); };
    const bool lowerEdge = target.lo > 0;
    if (target.hi < meanLo || (lowerEdge && target.lo > meanHi)) {
        // The mass lies in one tail: at most the tail's bound.
        const double most =
            target.hi < meanLo ? tail(meanLo - target.hi) : tail(target.lo - meanHi);
        return most < target.p / 2 ? target.p - most : 0;
    }
    if (target.hi > meanHi && (!lowerEdge || target.lo < meanLo)) {
        // The mass holds the mean: all but the two tails' bounds.
        const double outside =
            tail(target.hi - meanHi) + (lowerEdge ? tail(meanLo - target.lo) : 0);
        return outside < (1 - target.p) / 2 ? 1 - target.p - outside : 0;
    }
    return 0;
}

FamilyFit SolveFamilyOne(const Family& f, const Target& target) {
    const auto g = [&](double t) {
        const auto [a, b] = f.Shapes(t);
        return Residual(target, a, b);
    };
    const auto rough = [&](double t) {
        const auto [a, b] = f.Shapes(t);
        return RoughResidual(target, a, b);
    };
    const auto settled = [&](double t) { return FamilySettledGap(f, target, t); };
    double gap = 0;
    std::vector<Node> nodes =
        FamilyNodes(g, rough, kFamilyMin, kFamilyMax, kFamilyGrid, settled, &gap);
    if (gap > 0) {
        // Without a root the answer is the node nearest to meeting the
        // statement, which the members left unvisited can be only when no
        // visited one comes within their bound.
        bool met = false;
        double nearest = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
            const double l = nodes[i].g;
            const double r = nodes[i + 1].g;
            met = met || l == 0 || (std::isfinite(l) && std::isfinite(r) && (l < 0) != (r < 0));
        }
        for (const Node& n : nodes) {
            if (std::isfinite(n.g)) nearest = std::min(nearest, std::fabs(n.g));
        }
        if (!met && !(nearest < gap - 1e-11)) {
            nodes = FamilyNodes(g, rough, kFamilyMin, kFamilyMax, kFamilyGrid);
        }
    }
    FamilyFit out;
    Node closest = nodes.front();
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
        const Node& l = nodes[i];
        const Node& r = nodes[i + 1];
        if (std::isfinite(r.g) && !(std::fabs(r.g) >= std::fabs(closest.g))) closest = r;
        if (!(std::isfinite(l.g) && std::isfinite(r.g))) continue;
        if (l.g == 0) {
            out.roots.push_back(l.t);
            continue;
        }
        if (r.g == 0 || (l.g < 0) == (r.g < 0)) continue;
        std::uintmax_t iterations = 200;
        const auto res = boost::math::tools::toms748_solve(
            g, l.t, r.t, l.g, r.g, boost::math::tools::eps_tolerance<double>(52), iterations,
            Policy());
        out.roots.push_back((res.first + res.second) / 2);
    }
    if (nodes.back().g == 0) out.roots.push_back(nodes.back().t);
    out.best = out.roots.empty() ? closest.t : out.roots.back();
    return out;
}

// Least squares along the family: the global minimum over a grid of ln k,
// each local minimum of the grid refined by Brent's method.
double SolveFamilyMany(const Family& f, const std::vector<Target>& targets) {
    const auto s = [&](double t) {
        const auto [a, b] = f.Shapes(t);
        return WeightedSum(targets, a, b);
    };
    std::array<double, kFamilyGrid> ss{};
    for (int i = 0; i < kFamilyGrid; ++i) ss[i] = s(FamilyT(i));
    double bestT = FamilyT(0);
    double best = ss[0];
    for (int i = 0; i < kFamilyGrid; ++i) {
        const bool local =
            (i == 0 || ss[i] <= ss[i - 1]) && (i + 1 == kFamilyGrid || ss[i] <= ss[i + 1]);
        if (!local) continue;
        // Where the sum is the same to the last bit beside a point, the
        // residuals there have saturated (the distribution function is 0 or
        // 1 to double precision at every X), and there is no dip to refine.
        const bool flat =
            (i == 0 || ss[i] == ss[i - 1]) && (i + 1 == kFamilyGrid || ss[i] == ss[i + 1]);
        if (flat) {
            if (ss[i] < best) {
                best = ss[i];
                bestT = FamilyT(i);
            }
            continue;
        }
        const double l = FamilyT(std::max(i - 1, 0));
        const double r = FamilyT(std::min(i + 1, kFamilyGrid - 1));
        std::uintmax_t iterations = 200;
        const auto m = boost::math::tools::brent_find_minima(s, l, r, 52, iterations);
        if (m.second < best) {
            best = m.second;
            bestT = m.first;
        }
    }
    return PolishExtreme(s, bestT);
}

// ---------------------------------------------------------------------------
// Maximum entropy for one mass statement.

double Entropy(double a, double b) {
    using boost::math::digamma;
    const double lnB = boost::math::lgamma(a, Policy()) + boost::math::lgamma(b, Policy()) -
                       boost::math::lgamma(a + b, Policy());
    return lnB - (a - 1) * digamma(a, Policy()) - (b - 1) * digamma(b, Policy()) +
           (a + b - 2) * digamma(a + b, Policy());
}

// Mean fraction m = logistic(s), total n = e^t.
std::pair<double, double> MeanShapes(double s, double t) {
    const double m = 1 / (1 + std::exp(-s));
    const double n = std::exp(t);
    return {m * n, (1 - m) * n};
}

// For a fixed mean, the totals meeting the mass (every grid crossing), and of
// those the one of greatest entropy; NaN entropy when none meets it.
struct EntropyPoint {
    double t = 0;
    double h = -std::numeric_limits<double>::infinity();
};

constexpr double kTotalMin = -6.907755278982137;  // ln 1e-3
constexpr double kTotalMax = 23.025850929940457;  // ln 1e10
constexpr int kTotalGrid = 41;

// Of the totals meeting the mass at mean logit s within kNear of `around`
// (every one, turns of the mass first), the one of greatest entropy; minus
// infinity when there is none. The neighbourhood of one curve: a fold where
// two totals meet and end is crossed without losing the way.
constexpr double kNear = 1.5;
constexpr int kNearGrid = 13;

// Every total in [lo, hi] at which the Beta of mean logit s puts the mass
// asked (turns of the mass first, then one root in each monotone piece),
// each with its entropy.
std::vector<EntropyPoint> TotalsMeetingMass(const Target& target, double s, double lo, double hi,
                                            int grid) {
    const auto g = [&](double t) {
        const auto [a, b] = MeanShapes(s, t);
        return Residual(target, a, b);
    };
    std::vector<EntropyPoint> roots;
    const std::vector<Node> nodes = FamilyNodes(g, g, lo, hi, grid);
    for (std::size_t k = 0; k + 1 < nodes.size(); ++k) {
        const Node& l = nodes[k];
        const Node& r = nodes[k + 1];
        if (!(std::isfinite(l.g) && std::isfinite(r.g)) || (l.g < 0) == (r.g < 0)) continue;
        std::uintmax_t iterations = 200;
        const auto res = boost::math::tools::toms748_solve(
            g, l.t, r.t, l.g, r.g, boost::math::tools::eps_tolerance<double>(52), iterations,
            Policy());
        const double t = (res.first + res.second) / 2;
        const auto [a, b] = MeanShapes(s, t);
        roots.push_back({t, Entropy(a, b)});
    }
    return roots;
}

EntropyPoint BestTotalNear(const Target& target, double s, double around) {
    const double lo = std::max(around - kNear, kTotalMin);
    const double hi = std::min(around + kNear, kTotalMax);
    EntropyPoint best;
    for (const EntropyPoint& p : TotalsMeetingMass(target, s, lo, hi, kNearGrid)) {
        if (p.h > best.h) best = p;
    }
    return best;
}

// Of all Betas with p of their mass in (lo, hi], the one of greatest
// entropy.
//
// Why no branch is missed. The Betas meeting the mass form curves in the
// plane of the mean's logit s and the total's logarithm t = ln n; a curve can
// fold back in t (two or more totals for one mean) and several can lie side
// by side. Parametrised by the mean, every point of every curve is a root in
// t of the mass minus p for its s, and for each sampled mean every such root
// is found: the mass along t is scanned for its turns first and then
// bracketed in each monotone piece (FamilyNodes), so two totals for one mean
// are both seen however close. The means sampled are a grid of logit m
// (steps of 0.4, with m = ½ and the uniform's neighbourhood on it) and a
// finer one across the interval itself, where narrow intervals keep the only
// means that reach a large mass. Every root of every sampled mean is a
// candidate, with its entropy. Along a curve the entropy is smooth, so its
// greatest value lies within one step of the mean of its best sample; each
// of the best few candidates (on different curves, or far apart on one) is
// followed to its maximum by Brent's method over the neighbouring means,
// taking at each mean the best of the totals near the candidate's
// (BestTotalNear), which crosses a fold where two totals meet. A curve
// shorter than the grid's step in s is a closed bend between samples; there
// the mass changes by less than the variation over one step, which the finer
// grid inside the interval resolves where large masses need it.
std::optional<std::pair<double, double>> MaximumEntropy(const Target& target) {
    constexpr int kWide = 49;
    constexpr double kSMin = -9.6;
    constexpr double kSMax = 9.6;
    constexpr int kInside = 9;
    constexpr std::size_t kFollowed = 4;
    std::vector<double> means;
    means.reserve(kWide);
    for (int i = 0; i < kWide; ++i) means.push_back(kSMin + (kSMax - kSMin) * i / (kWide - 1));
    const double sLo = std::log(target.lo) - std::log1p(-target.lo);
    const double sHi = std::log(target.hi) - std::log1p(-target.hi);
    for (int i = 0; i < kInside; ++i) means.push_back(sLo + (sHi - sLo) * (i + 0.5) / kInside);
    std::sort(means.begin(), means.end());
    struct Candidate {
        std::size_t i = 0;  // the mean's place in `means`
        EntropyPoint p;
    };
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < means.size(); ++i) {
        for (const EntropyPoint& p :
             TotalsMeetingMass(target, means[i], kTotalMin, kTotalMax, kTotalGrid)) {
            if (std::isfinite(p.h)) candidates.push_back({i, p});
        }
    }
    if (candidates.empty()) return std::nullopt;
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& l, const Candidate& r) { return l.p.h > r.p.h; });
    double bestS = means[candidates.front().i];
    EntropyPoint best = candidates.front().p;
    std::vector<Candidate> followed;
    for (const Candidate& c : candidates) {
        if (followed.size() == kFollowed) break;
        // A candidate beside one followed already, on the same curve (a total
        // close to its), is in the same stretch.
        bool same = false;
        for (const Candidate& f : followed) {
            const std::size_t apart = c.i > f.i ? c.i - f.i : f.i - c.i;
            same = same || (apart <= 1 && std::fabs(c.p.t - f.p.t) < 1);
        }
        if (same) continue;
        followed.push_back(c);
        const std::size_t last = means.size() - 1;
        std::uintmax_t iterations = 100;
        const auto m = boost::math::tools::brent_find_minima(
            [&](double s) {
                const EntropyPoint p = BestTotalNear(target, s, c.p.t);
                return std::isfinite(p.h) ? -p.h : std::numeric_limits<double>::max();
            },
            means[c.i > 0 ? c.i - 1 : 0], means[std::min(c.i + 1, last)], 40, iterations);
        const EntropyPoint p = BestTotalNear(target, m.first, c.p.t);
        if (p.h > best.h) {
            best = p;
            bestS = m.first;
        }
    }
    return MeanShapes(bestS, best.t);
}

// ---------------------------------------------------------------------------
// The result.

bool IsQuantile(const Judgement& j) {
    return j.kind == JudgementKind::Quantile || j.kind == JudgementKind::Median;
}

bool IsMass(const Judgement& j) {
    return IsQuantile(j) || j.kind == JudgementKind::Within;
}

Target TargetOf(const Judgement& j) {
    Target t;
    if (j.kind == JudgementKind::Within) {
        t.lo = j.x.value;
        t.hi = j.upper.value;
    } else {
        t.hi = j.x.value;
    }
    t.p = j.Percent().value / 100;
    t.w = IsQuantile(j) ? j.weight.value : 1;
    return t;
}

bool IsRoulette(const Judgement& j) {
    return j.kind == JudgementKind::Roulette;
}

// A roulette's statements: the share of its chips at or below each inner
// edge where that share lies strictly between 0 and 1, weighed as a
// quantile is by default. Edges with a share of 0 or 1 say only that the
// expert gives the bins beyond no weight, which no Beta meets exactly.
std::vector<Target> RouletteTargets(const Judgement& j) {
    std::vector<Target> out;
    const std::vector<double> shares = RouletteShares(j);
    for (std::size_t i = 1; i + 1 < j.edges.size(); ++i) {
        if (shares[i] > 0 && shares[i] < 1) out.push_back({0, j.edges[i].value, shares[i], 1});
    }
    return out;
}

std::string Text(const JudgementNumber& n) {
    return n.text.empty() ? platform::FormatGeneral(n.value, 6, '.') : n.text;
}

std::string Shape(double v) {
    return platform::FormatGeneral(v, 6, '.');
}

std::string BetaText(double a, double b) {
    return "Beta(" + Shape(a) + ", " + Shape(b) + ")";
}

double ValueOf(const boost::math::beta_distribution<double, Policy>& d, JudgementKind kind,
               double a, double b) {
    switch (kind) {
        case JudgementKind::Mode:
            // At an end the density is highest (and finite) there: a = 1 with
            // b > 1 at 0, b = 1 with a > 1 at 1.
            if (a > 1 && b > 1) return (a - 1) / (a + b - 2);
            if (a == 1 && b > 1) return 0;
            if (b == 1 && a > 1) return 1;
            return std::numeric_limits<double>::quiet_NaN();
        case JudgementKind::Mean:
            return boost::math::mean(d);
        case JudgementKind::Sd:
            return boost::math::standard_deviation(d);
        default:
            return 0;
    }
}

// The tolerance of a roulette's shares: half a chip's share, or half a
// percentage point, whichever is larger.
double RouletteTolerance(const Judgement& j) {
    return std::max(0.5 / RouletteTotal(j), 0.005);
}

// Per bin the expert's chips and the fit's, and the shares at every inner
// edge; asked, fitted and miss at the edge that misses most.
void JudgeRoulette(const Judgement& j, double a, double b, JudgementResult& r) {
    const double total = RouletteTotal(j);
    const double tolerance = RouletteTolerance(j);
    const std::vector<double> shares = RouletteShares(j);
    r.met = true;
    double worst = -1;
    for (std::size_t i = 0; i + 1 < j.edges.size(); ++i) {
        JudgementResult::Bin bin;
        bin.lo = j.edges[i].value;
        bin.hi = j.edges[i + 1].value;
        bin.chips = j.chips[i].value;
        const double atHi = Cdf(a, b, bin.hi);
        bin.fitted = (atHi - Cdf(a, b, bin.lo)) * total;
        bin.miss = bin.fitted - bin.chips;
        bin.askedShare = 100 * shares[i + 1];
        bin.fittedShare = 100 * atHi;
        const bool inner = i + 2 < j.edges.size();
        const double edgeMiss = atHi - shares[i + 1];
        bin.met = !inner || std::fabs(edgeMiss) <= tolerance;
        if (inner && std::fabs(edgeMiss) > worst) {
            worst = std::fabs(edgeMiss);
            r.asked = bin.askedShare;
            r.fitted = bin.fittedShare;
            r.miss = r.fitted - r.asked;
        }
        r.met = r.met && bin.met;
        r.bins.push_back(bin);
    }
}

std::vector<JudgementResult> Judge(const JudgementSet& set, double a, double b) {
    const boost::math::beta_distribution<double, Policy> d(a, b);
    std::vector<JudgementResult> out;
    for (std::size_t i = 0; i < set.judgements.size(); ++i) {
        const Judgement& j = set.judgements[i];
        JudgementResult r;
        r.index = i;
        r.kind = j.kind;
        if (IsRoulette(j)) {
            JudgeRoulette(j, a, b, r);
        } else if (IsMass(j)) {
            const Target t = TargetOf(j);
            r.asked = j.Percent().value;
            r.fitted = 100 * (Residual(t, a, b) + t.p);
            r.miss = r.fitted - r.asked;
            r.met = std::fabs(r.miss) < 0.5;
        } else {
            r.asked = j.x.value;
            r.fitted = ValueOf(d, j.kind, a, b);
            r.miss = r.fitted - r.asked;
            r.met = std::fabs(r.miss) <= 1e-9 * std::fabs(r.asked);
        }
        out.push_back(r);
    }
    return out;
}

std::string JoinAnd(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += i + 1 == parts.size() ? " and " : ", ";
        out += parts[i];
    }
    return out;
}

std::string ChipsText(double chips) {
    return platform::FixedText(chips, 1, '.');
}

// What the fit gives for a roulette that is met: "the share at every edge of
// the roulette within 2.5 points of the chips'".
std::string RouletteGives(const Judgement& j) {
    return "the share at every edge of the roulette within " +
           PercentText(100 * RouletteTolerance(j)) + " points of the chips'";
}

// Where the fit misses a roulette most: "the chips most in bins 0.4 to 0.6
// and 0.2 to 0.3 (5.2 chips in 0.4 to 0.6 where the expert put 4, 5.9 in
// 0.2 to 0.3 where the expert put 5)"; the second bin only when it misses
// by half a chip or more.
std::string RouletteMisses(const Judgement& j, const JudgementResult& r) {
    std::vector<std::size_t> order(r.bins.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&r](std::size_t l, std::size_t m) {
        return std::fabs(r.bins[l].miss) > std::fabs(r.bins[m].miss);
    });
    std::vector<std::string> names;
    std::vector<std::string> parts;
    for (std::size_t k = 0; k < order.size() && k < 2; ++k) {
        const JudgementResult::Bin& bin = r.bins[order[k]];
        if (k > 0 && !(std::fabs(bin.miss) >= 0.5)) break;
        names.push_back(BinName(j, order[k]));
        parts.push_back(ChipsText(bin.fitted) + " chips in " + names.back() +
                        " where the expert put " + Text(j.chips[order[k]]));
    }
    return "the chips most in " + std::string(names.size() == 1 ? "bin " : "bins ") +
           JoinAnd(names) + " (" + JoinAnd(parts) + ")";
}

// "25.1 % at or below 0.25", "its mode at 0.21": what the fit gives.
std::string Gives(const Judgement& j, const JudgementResult& r) {
    switch (j.kind) {
        case JudgementKind::Quantile:
        case JudgementKind::Median:
            return PercentText(r.fitted) + " % at or below " + Text(j.x);
        case JudgementKind::Within:
            return PercentText(r.fitted) + " % between " + Text(j.x) + " and " + Text(j.upper);
        case JudgementKind::Mode:
            return "its mode at " + Shape(r.fitted);
        case JudgementKind::Mean:
            return "its mean at " + Shape(r.fitted);
        case JudgementKind::Sd:
            return "its sd at " + Shape(r.fitted);
        case JudgementKind::Roulette:
            return RouletteGives(j);
    }
    return {};
}

std::string Asked(const Judgement& j) {
    return IsMass(j) ? Text(j.Percent()) + " %" : Text(j.x);
}

std::optional<FittedNumbers> Numbers(const JudgementSet& set, double a, double b) {
    if (!(a > 0 && b > 0 && std::isfinite(a) && std::isfinite(b))) return std::nullopt;
    try {
        // Errors throw, as they do by default, but in double arithmetic: the
        // promotion to long double made these five quantiles a tenth of the
        // time of a whole fit.
        using Thrown = bmp::policy<bmp::promote_double<false>>;
        const boost::math::beta_distribution<double, Thrown> d(a, b);
        double lowP = 5;
        double lowX = 0;
        double highP = 95;
        double highX = 0;
        bool any = false;
        for (const Judgement& j : set.judgements) {
            if (!IsQuantile(j)) continue;
            if (!any) {
                lowP = j.Percent().value;
                lowX = j.x.value;
                any = true;
            }
            highP = j.Percent().value;
            highX = j.x.value;
        }
        // A quantile asked for twice (one quantile statement is both the
        // lower and the upper, or it is the 5th, 50th or 95th percentile) is
        // inverted once.
        std::array<std::pair<double, double>, 5> inverted{};
        std::size_t held = 0;
        const auto quantile = [&](double fraction) {
            for (std::size_t i = 0; i < held; ++i) {
                if (inverted[i].first == fraction) return inverted[i].second;
            }
            const double x = boost::math::quantile(d, fraction);
            inverted[held++] = {fraction, x};
            return x;
        };
        FittedNumbers f;
        f.lowerQuantile = quantile(lowP / 100);
        f.upperQuantile = quantile(highP / 100);
        if (!any) {
            lowX = f.lowerQuantile;
            highX = f.upperQuantile;
        }
        f.lowerPercent = 100 * Cdf(a, b, lowX);
        f.upperPercent = highX == lowX ? f.lowerPercent : 100 * Cdf(a, b, highX);
        f.mean = boost::math::mean(d);
        f.sd = boost::math::standard_deviation(d);
        if (a > 1 && b > 1) f.mode = boost::math::mode(d);
        f.median = quantile(0.5);
        f.quantile05 = quantile(0.05);
        f.quantile95 = quantile(0.95);
        return f;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The shape of the set: how many of each kind.
struct SetShape {
    std::vector<const Judgement*> quantiles;
    std::vector<const Judgement*> within;
    std::vector<const Judgement*> modes;
    std::vector<const Judgement*> means;
    std::vector<const Judgement*> sds;
    std::vector<const Judgement*> roulettes;
};

SetShape ShapeOf(const JudgementSet& set) {
    SetShape s;
    for (const Judgement& j : set.judgements) {
        switch (j.kind) {
            case JudgementKind::Quantile:
            case JudgementKind::Median:
                s.quantiles.push_back(&j);
                break;
            case JudgementKind::Within:
                s.within.push_back(&j);
                break;
            case JudgementKind::Mode:
                s.modes.push_back(&j);
                break;
            case JudgementKind::Mean:
                s.means.push_back(&j);
                break;
            case JudgementKind::Sd:
                s.sds.push_back(&j);
                break;
            case JudgementKind::Roulette:
                s.roulettes.push_back(&j);
                break;
        }
    }
    return s;
}

// The statements at or below an x: the quantiles and the roulette's inner
// edges, by x.
std::vector<Target> QuantileTargets(const SetShape& s) {
    std::vector<Target> targets;
    for (const Judgement* j : s.quantiles) targets.push_back(TargetOf(*j));
    for (const Judgement* j : s.roulettes) {
        for (const Target& t : RouletteTargets(*j)) targets.push_back(t);
    }
    return targets;
}

// The same statement given twice adds nothing: the set then fixes fewer
// independent constraints than it seems to, and a fit would be made up.
// Empty when no judgement repeats another (the weight aside).
std::string RepeatProblem(const JudgementSet& set) {
    const auto& list = set.judgements;
    // The numbers that count for each kind, as one key; equal keys side by
    // side once sorted.
    using Key = std::array<double, 4>;
    // A median is the 50 % quantile.
    const auto key = [](const Judgement& j) {
        const bool percent = IsMass(j);
        const JudgementKind kind =
            j.kind == JudgementKind::Median ? JudgementKind::Quantile : j.kind;
        return Key{static_cast<double>(kind), j.x.value, percent ? j.Percent().value : 0.0,
                   j.kind == JudgementKind::Within ? j.upper.value : 0.0};
    };
    std::vector<std::pair<Key, std::size_t>> keys;
    keys.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        // A second roulette is the method's question, whatever its chips.
        if (!IsRoulette(list[i])) keys.emplace_back(key(list[i]), i);
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& l, const auto& r) { return l.first < r.first; });
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (keys[i].first != keys[i - 1].first) continue;
        Judgement plain = list[std::min(keys[i].second, keys[i - 1].second)];
        plain.weight = {1, ""};
        return JudgementText(JudgementSet{{plain}}) +
               " is given twice: one statement cannot fix a and b";
    }
    return {};
}

// What stands between the set and a method; empty when it has one.
std::string MethodProblem(const SetShape& s) {
    if (s.modes.size() > 1) return "more than one mode: a distribution has one most likely value";
    if (s.means.size() > 1) return "more than one mean: a distribution has one mean";
    if (s.sds.size() > 1) return "more than one sd: a distribution has one standard deviation";
    if (s.within.size() > 1) {
        return "more than one within: give one interval, or the quantiles at its ends";
    }
    if (!s.modes.empty() && !s.means.empty()) {
        return "mode and mean together: give one of them with quantiles or a within";
    }
    if (s.roulettes.size() > 1) {
        return "more than one roulette: give one grid of bins with all the chips";
    }
    if (!s.roulettes.empty()) {
        const Judgement& r = *s.roulettes.front();
        std::size_t filled = 0;
        std::size_t bin = 0;
        for (std::size_t i = 0; i < r.chips.size(); ++i) {
            if (r.chips[i].value > 0) {
                ++filled;
                bin = i;
            }
        }
        if (filled == 1) {
            return "all " + platform::FormatGeneral(RouletteTotal(r), 10, '.') +
                   " chips are in one bin, " + BinName(r, bin) +
                   ": that says where the value lies but not how sure the expert is; spread the "
                   "chips over at least two bins";
        }
        if (!s.sds.empty()) return "sd with a roulette: an sd goes only with a mean, alone";
        if (!s.within.empty()) {
            return "within with a roulette: give the interval's mass as chips in its bins instead";
        }
    }
    if (!s.sds.empty() && s.means.empty()) return "sd without mean: an sd goes only with a mean";
    if (!s.sds.empty() && (!s.quantiles.empty() || !s.within.empty())) {
        return "sd with quantiles or within: an sd goes only with a mean, alone";
    }
    if (!s.within.empty() && !s.quantiles.empty()) {
        return "within with quantiles: give the interval's ends as quantiles instead, or "
               "within with a mode or a mean";
    }
    const bool centre = !s.modes.empty() || !s.means.empty();
    const std::size_t statements = QuantileTargets(s).size();
    if (!centre && s.within.empty() && statements == 1) {
        if (!s.roulettes.empty()) {
            return "the chips lie in two bins side by side, which fixes only the share at the edge "
                   "between them: spread the chips over more bins, or add a mode, a mean or a "
                   "quantile";
        }
        return "a single quantile: a second is missing (another q, a median, a mode or a mean)";
    }
    if (centre && statements == 0 && s.within.empty() && s.sds.empty()) {
        return std::string(s.modes.empty() ? "a mean" : "a mode") + " alone: a quantile, a within" +
               (s.modes.empty() ? " or an sd" : "") + " is missing";
    }
    return {};
}

// Only the ratios of the weights count: they are divided by the largest
// before use, so that 1e-30, 1 and 1e290 for every judgement give one answer
// (and no sum overflows or underflows).
void NormaliseWeights(std::vector<Target>& targets) {
    double largest = 0;
    for (const Target& t : targets) largest = std::max(largest, t.w);
    if (!(largest > 0) || !std::isfinite(largest)) return;
    for (Target& t : targets) t.w /= largest;
}

// The statements a mode or mean family is fitted to: the quantiles, then
// the masses within intervals.
std::vector<Target> FamilyTargets(const SetShape& s) {
    std::vector<Target> targets = QuantileTargets(s);
    for (const Judgement* j : s.within) targets.push_back(TargetOf(*j));
    NormaliseWeights(targets);
    return targets;
}

struct Solution {
    double a = 0;
    double b = 0;
    std::vector<std::pair<double, double>> others;
    // The method found no member meeting its one statement: the note says
    // the closest was taken.
    bool closest = false;
};

std::optional<Solution> Solve(const SetShape& s, std::string& method, std::string& problem,
                              SharedCorners* shared) {
    Solution out;
    if (!s.sds.empty()) {
        method = "moments";
        const double m = s.means.front()->x.value;
        const double sd = s.sds.front()->x.value;
        const double spread = m * (1 - m);
        if (!(sd * sd < spread)) {
            problem = "the sd " + Text(s.sds.front()->x) + " is too large for the mean " +
                      Text(s.means.front()->x) +
                      ": a Beta's variance is below m(1 − m) = " + Shape(spread) +
                      ", and this sd squared is not";
            return std::nullopt;
        }
        const double n = spread / (sd * sd) - 1;
        out.a = m * n;
        out.b = (1 - m) * n;
        return out;
    }
    const bool centre = !s.modes.empty() || !s.means.empty();
    if (centre) {
        Family f;
        f.kind = s.modes.empty() ? Family::Mean : Family::Mode;
        f.centre = (s.modes.empty() ? s.means : s.modes).front()->x.value;
        method = f.kind == Family::Mode ? "mode family" : "mean family";
        const std::vector<Target> targets = FamilyTargets(s);
        if (targets.size() == 1) {
            const FamilyFit ff = SolveFamilyOne(f, targets.front());
            std::tie(out.a, out.b) = f.Shapes(ff.best);
            for (const double t : ff.roots) {
                if (t != ff.best) out.others.push_back(f.Shapes(t));
            }
            // Largest k first among the others too.
            std::reverse(out.others.begin(), out.others.end());
            out.closest = ff.roots.empty();
        } else {
            std::tie(out.a, out.b) = f.Shapes(SolveFamilyMany(f, targets));
        }
        return out;
    }
    if (!s.within.empty()) {
        method = "maximum entropy";
        const Target t = TargetOf(*s.within.front());
        if (const auto ab = MaximumEntropy(t)) {
            std::tie(out.a, out.b) = *ab;
            return out;
        }
        problem = "no Beta distribution puts that mass in that interval";
        return std::nullopt;
    }
    method = "least squares";
    std::vector<Target> targets = QuantileTargets(s);
    NormaliseWeights(targets);
    std::stable_sort(targets.begin(), targets.end(),
                     [](const Target& l, const Target& r) { return l.hi < r.hi; });
    Point2 p = LeastSquares(targets, shared);
    // Two distinct statements have an exact root; when the descent did not
    // reach it, the bracketing search does.
    const bool pair = targets.size() == 2 && targets[0].hi < targets[1].hi;
    if (pair) ReachPairRoot(targets, p);
    if (!std::isfinite(p.s)) {
        problem = "no Beta distribution could be evaluated near these quantiles";
        return std::nullopt;
    }
    out.a = std::exp(p.u);
    out.b = std::exp(p.v);
    return out;
}

// A mode, mean or sd so close to an end that no Beta with shapes a double
// can hold puts it there: the fitted value is not a number, or a mode inside
// (0, 1) came out at an end. Empty when every fitted value is one.
std::string Unrepresentable(const JudgementSet& set, const std::vector<JudgementResult>& results) {
    for (const JudgementResult& j : results) {
        const Judgement& asked = set.judgements[j.index];
        if (IsMass(asked) || IsRoulette(asked)) continue;
        const double v = asked.x.value;
        const bool inside = v > 0 && v < 1;
        const bool lost = !std::isfinite(j.fitted) || (asked.kind == JudgementKind::Mode &&
                                                       inside && (j.fitted == 0 || j.fitted == 1));
        if (!lost) continue;
        return JudgementName(asked) + " " + Text(asked.x) + " lies too close to " +
               (v < 0.5 ? "0" : "1") +
               ": no Beta whose shapes can be represented puts it there; move it away from "
               "the end";
    }
    return {};
}

// "; beyond the outermost chips the fitted distribution puts 1.2 % below
// 0.1 and 0.8 % above 0.6": the mass the expert gave no chip, from the
// fitted shares at the outer edges of the first and last bins with chips
// (a side whose edge is 0 or 1 left out).
std::string BeyondChips(const Judgement& roulette, const JudgementResult& r, double a, double b) {
    std::size_t first = r.bins.size();
    std::size_t last = 0;
    for (std::size_t i = 0; i < r.bins.size(); ++i) {
        if (r.bins[i].chips > 0) {
            first = std::min(first, i);
            last = i;
        }
    }
    if (first == r.bins.size()) return {};
    std::vector<std::string> sides;
    // A grid's end at 0 or 1 has nothing beyond it.
    if (roulette.edges[first].value > 0) {
        sides.push_back(PercentText(100 * Cdf(a, b, roulette.edges[first].value)) + " % below " +
                        Text(roulette.edges[first]));
    }
    if (roulette.edges[last + 1].value < 1) {
        sides.push_back(PercentText(100 - r.bins[last].fittedShare) + " % above " +
                        Text(roulette.edges[last + 1]));
    }
    if (sides.empty()) return {};
    return "; beyond the outermost chips the fitted distribution puts " + JoinAnd(sides);
}

// The outcome and the note of r, whose Beta, judgements and alternatives are
// in place; `closest` when the method's family has no member that meets them.
// `words`: whether the note is written (the outcome always is).
void SetVerdict(const JudgementSet& set, bool closest, FitResult& r, bool words = true) {
    if (!words) {
        bool missed = false;
        std::string chipsMissed;
        for (const JudgementResult& j : r.judgements) {
            if (j.met) continue;
            const Judgement& asked = set.judgements[j.index];
            if (IsRoulette(asked)) {
                chipsMissed = RouletteMisses(asked, j);
            } else {
                missed = true;
            }
        }
        r.outcome = missed || !chipsMissed.empty() ? Outcome::Approximate : Outcome::Fit;
        return;
    }
    std::vector<std::string> gives;
    std::vector<std::string> misses;
    std::string chipsMissed;
    for (const JudgementResult& j : r.judgements) {
        const Judgement& asked = set.judgements[j.index];
        gives.push_back(Gives(asked, j));
        if (j.met) continue;
        if (IsRoulette(asked)) {
            chipsMissed = RouletteMisses(asked, j);
        } else {
            misses.push_back(Gives(asked, j) + ", not " + Asked(asked));
        }
    }
    if (misses.empty() && chipsMissed.empty()) {
        r.outcome = Outcome::Fit;
        r.note = "every judgement met (" + r.method + "): the fitted distribution puts " +
                 JoinAnd(gives);
    } else {
        r.outcome = Outcome::Approximate;
        r.note = std::string(
                     closest ? "no member of the " + r.method + " meets the judgements; the closest"
                             : "no Beta meets every judgement; the " + r.method + " compromise") +
                 " misses";
        if (!chipsMissed.empty()) r.note += " " + chipsMissed;
        if (!misses.empty()) {
            r.note += std::string(chipsMissed.empty() ? ":" : "; and") +
                      " the fitted distribution puts " + JoinAnd(misses);
        }
    }
    for (const Alternative& alt : r.alternatives) {
        r.note += "; " + BetaText(alt.a, alt.b) + " meets them as well";
    }
    for (const JudgementResult& j : r.judgements) {
        if (!j.bins.empty())
            r.note += BeyondChips(set.judgements[j.index], j, static_cast<double>(r.a),
                                  static_cast<double>(r.b));
    }
    for (const Judgement& j : set.judgements) {
        if (j.kind == JudgementKind::Mode && (j.x.value == 0 || j.x.value == 1)) {
            r.note += std::string("; the density is highest at the end, at ") +
                      (j.x.value == 0 ? "0" : "1") + ", and finite there";
        }
    }
}

// What a fit works out beyond its outcome, a, b and the judgements'
// results (the conflict search's refits read only those).
struct FitWork {
    bool numbers = true;  // the fitted distribution's numbers
    bool note = true;     // the verdict in words
    // Least-squares corners shared with other fits of the same statements.
    SharedCorners* shared = nullptr;
};

FitResult Fit(const JudgementSet& set, const FitWork& work = {}) {
    FitResult r;
    r.outcome = Outcome::Error;
    if (std::string problem = ValidateJudgements(set); !problem.empty()) {
        r.note = std::move(problem);
        return r;
    }
    if (std::string problem = RepeatProblem(set); !problem.empty()) {
        r.note = std::move(problem);
        return r;
    }
    const SetShape s = ShapeOf(set);
    if (std::string problem = MethodProblem(s); !problem.empty()) {
        r.note = std::move(problem);
        return r;
    }
    std::string problem;
    const auto solution = Solve(s, r.method, problem, work.shared);
    if (!solution || !(solution->a > 0 && solution->b > 0) || !std::isfinite(solution->a) ||
        !std::isfinite(solution->b)) {
        r.note =
            problem.empty() ? "the " + r.method + " search found no Beta distribution" : problem;
        return r;
    }
    r.a = solution->a;
    r.b = solution->b;
    r.n = r.a + r.b;
    r.m = r.a / r.n;
    r.judgements = Judge(set, solution->a, solution->b);
    if (std::string problem = Unrepresentable(set, r.judgements); !problem.empty()) {
        FitResult error;
        error.outcome = Outcome::Error;
        error.note = std::move(problem);
        return error;
    }
    if (work.numbers) r.fitted = Numbers(set, solution->a, solution->b);
    for (const auto& [a, b] : solution->others) {
        r.alternatives.push_back({a, b, a / (a + b), a + b});
    }
    SetVerdict(set, solution->closest, r, work.note);
    return r;
}

// ---------------------------------------------------------------------------
// Judgements that pull against each other.
//
// When the compromise misses by more than half a point, the set is fitted
// again without each judgement and without each pair; of the groups whose
// removal leaves the others fitted best (a rest met within half a point
// counts as met, whatever its miss), one is named with the rest it pulls
// against. Only for approximate fits of a few judgements: at most
// n + n(n - 1)/2 fits of the rest (pairs up to six judgements), none for a
// fit that meets its judgements.

// The most judgements searched one by one, and in pairs.
constexpr std::size_t kConflictMost = 8;
constexpr std::size_t kConflictPairsMost = 6;

// A judgement's miss under Beta(a, b) in percentage points: a mass's own (a
// roulette's at its worst edge); a mode's or mean's the mass between the value
// asked and the one fitted; a missed sd counts in full.
double PointsMissed(const Judgement& asked, const JudgementResult& j, double a, double b) {
    if (IsMass(asked) || IsRoulette(asked)) return std::fabs(j.miss);
    if (j.met) return 0;
    if (asked.kind == JudgementKind::Sd || !std::isfinite(j.fitted)) return 100;
    return 100 * std::fabs(Cdf(a, b, j.fitted) - Cdf(a, b, j.asked));
}

// "the mode 0.254", "the 5 % and 95 % quantiles": judgements by name, the
// quantiles together.
std::string ConflictNames(const JudgementSet& set, const std::vector<std::size_t>& places) {
    std::vector<std::string> percents;
    for (const std::size_t i : places) {
        const Judgement& j = set.judgements[i];
        if (j.kind == JudgementKind::Quantile) percents.push_back(Text(j.percent) + " %");
    }
    std::vector<std::string> parts;
    bool quantilesNamed = false;
    for (const std::size_t i : places) {
        const Judgement& j = set.judgements[i];
        if (j.kind == JudgementKind::Quantile) {
            if (!quantilesNamed) {
                parts.push_back("the " + JoinAnd(percents) +
                                (percents.size() == 1 ? " quantile" : " quantiles"));
            }
            quantilesNamed = true;
        } else if (j.kind == JudgementKind::Within || j.kind == JudgementKind::Roulette) {
            parts.push_back(JudgementName(j));
        } else {
            parts.push_back(JudgementName(j) + " " + Text(j.x));
        }
    }
    return JoinAnd(parts);
}

std::optional<Conflict> FindConflict(const JudgementSet& set, const FitResult& fit) {
    const std::size_t n = set.judgements.size();
    const double worst = WorstMiss(fit);
    if (fit.outcome != Outcome::Approximate || !(worst > 0.5) || n < 3 || n > kConflictMost)
        return std::nullopt;
    struct Candidate {
        std::vector<std::size_t> group;
        std::vector<std::size_t> rest;
        double restWorst = 0;
        double rank = 0;
        double cross = 0;
    };
    std::vector<Candidate> candidates;
    // The refits' least-squares searches share their corners' values.
    std::vector<double> xs;
    for (const Target& t : QuantileTargets(ShapeOf(set))) xs.push_back(t.hi);
    SharedCorners shared(std::move(xs));
    const auto consider = [&](std::vector<std::size_t> group) {
        Candidate c;
        JudgementSet rest;
        for (std::size_t i = 0; i < n; ++i) {
            if (std::find(group.begin(), group.end(), i) != group.end()) continue;
            c.rest.push_back(i);
            rest.judgements.push_back(set.judgements[i]);
        }
        const FitResult f = Fit(rest, {.numbers = false, .note = false, .shared = &shared});
        if (!HasSolution(f.outcome)) return;
        const auto a = static_cast<double>(f.a);
        const auto b = static_cast<double>(f.b);
        for (const JudgementResult& j : f.judgements)
            c.restWorst = std::fmax(c.restWorst, PointsMissed(rest.judgements[j.index], j, a, b));
        const std::vector<JudgementResult> all = Judge(set, a, b);
        for (const std::size_t i : group)
            c.cross = std::fmax(c.cross, PointsMissed(set.judgements[i], all[i], a, b));
        c.rank = c.restWorst < 0.5 ? 0 : c.restWorst;
        c.group = std::move(group);
        candidates.push_back(std::move(c));
    };
    for (std::size_t i = 0; i < n; ++i) consider({i});
    // When exactly one judgement's removal leaves the others met, it is the
    // answer whatever the pairs give: it is the only way out of the fewest
    // judgements. Pairs count only when none or several single ones do.
    const auto metWithoutOne = std::count_if(candidates.begin(), candidates.end(),
                                             [](const Candidate& c) { return c.rank == 0; });
    for (std::size_t i = 0; i < n && n <= kConflictPairsMost && metWithoutOne != 1; ++i)
        for (std::size_t j = i + 1; j < n; ++j) consider({i, j});
    if (candidates.empty()) return std::nullopt;
    // The removals that leave the others best (met, or the least miss).
    double least = candidates.front().rank;
    for (const Candidate& c : candidates) least = std::fmin(least, c.rank);
    // Named only when leaving a group out lowers the worst miss clearly.
    if (!(least < worst - 0.5)) return std::nullopt;
    std::vector<const Candidate*> ways;
    std::vector<int> share(n, 0);
    for (const Candidate& c : candidates) {
        if (c.rank != least) continue;
        ways.push_back(&c);
        for (const std::size_t i : c.group) ++share[i];
    }
    // Of those, the fewest judgements; then the ones that take part in the
    // most of those ways out (a mode and a median that contradict each other
    // each leave with any of the others); then the group the others' fit
    // misses most.
    const auto shareOf = [&](const Candidate& c) {
        int total = 0;
        for (const std::size_t i : c.group) total += share[i];
        return total;
    };
    const Candidate* best = ways.front();
    for (const Candidate* c : ways) {
        if (c->group.size() != best->group.size()) {
            if (c->group.size() < best->group.size()) best = c;
            continue;
        }
        const int mine = shareOf(*c);
        const int theirs = shareOf(*best);
        if (mine > theirs || (mine == theirs && c->cross > best->cross)) best = c;
    }
    Conflict conflict;
    conflict.pulling = best->group;
    conflict.against = best->rest;
    conflict.worstWithout = best->restWorst;
    const bool one = best->group.size() == 1;
    conflict.text =
        ConflictNames(set, best->group) + (one ? " pulls" : " pull") + " against " +
        ConflictNames(set, best->rest) + " (without " + (one ? "it" : "them") +
        (best->rank == 0 ? " the others are met)"
                         : " the worst miss is " + PercentText(best->restWorst) + " points)");
    return conflict;
}

// Names the judgements that pull against each other at the end of the note.
void NoteConflict(FitResult& r) {
    if (r.conflict && r.outcome == Outcome::Approximate) r.note += "; " + r.conflict->text;
}

// ---------------------------------------------------------------------------
// Refits for the sensitivity: a and b only, warm from the fit.
//
// A moved judgement moves the answer a little, so each method starts from
// the fit's own a and b instead of searching again: least squares descends
// from them, a family's root is bracketed outward from the fit's member
// (where the fit met no member, the moved F's turn near it is the answer),
// least squares along a family and the maximum entropy are searched within
// a step of the fit's. No note, verdict or fitted quantile is made. Where
// the warm search finds nothing (the fit was the closest member, not a
// root), the method's whole search runs.

// The root of f between t0 and x, where it is f0 and fx of opposite signs:
// the middle of TOMS 748's last bracket, to `bits` bits.
template <class F>
double RootBetween(const F& f, double t0, double f0, double x, double fx, int bits,
                   std::uintmax_t iterations) {
    const bool t0Left = t0 < x;
    const auto res = boost::math::tools::toms748_solve(
        f, t0Left ? t0 : x, t0Left ? x : t0, t0Left ? f0 : fx, t0Left ? fx : f0,
        boost::math::tools::eps_tolerance<double>(bits), iterations, Policy());
    return (res.first + res.second) / 2;
}

// Where g (`exact`, or within 1e-12 of it) turns within half a unit of t0,
// a turn of g before a small move that kept g on `side` of zero: the sign
// change of its central-difference slope, bracketed by reaches growing from
// 1e-3, and placed by TOMS 748. Where the slope keeps its sign to an end of
// the family, that end. Nothing when it keeps it for the whole half unit,
// or g is not on that side at t0 and at the turn (the moved statement may
// be met: the whole search is wanted).
constexpr double kFlatSlope = 1e-13;
constexpr double kFlatCurvature = 1e-2;

template <class G, class E>
std::optional<double> MovedTurn(const G& g, const E& exact, double t0, int side) {
    constexpr double kH = 1e-5;
    const auto slope = [&](double x) { return g(x + kH) - g(x - kH); };
    const auto onSide = [&](double v) { return std::isfinite(v) && (side > 0 ? v > 0 : v < 0); };
    if (!onSide(g(t0))) return std::nullopt;
    // Where g hardly changes (F saturated at 0 or 1, or flat at a turn) the
    // member closest to meeting the statement is not a local matter.
    const double s0 = slope(t0);
    if (!(std::fabs(s0) > kFlatSlope)) return std::nullopt;
    // Above zero the turn sought is a dip, downhill; below, a peak, uphill.
    const double towards = (s0 > 0) == (side > 0) ? -1.0 : 1.0;
    // Reaches of 1e-3, 4e-3, ... up to 0.256.
    for (int step = 0; step < 5; ++step) {
        const double reach = std::ldexp(1e-3, 2 * step);
        const double x = std::clamp(t0 + towards * reach, kFamilyMin, kFamilyMax);
        const double sx = slope(x);
        if (!(std::fabs(sx) > kFlatSlope)) return std::nullopt;
        if ((sx > 0) == (s0 > 0)) {
            // Still sloping at the end of the family: the end is the member
            // closest to meeting the statement, as it was.
            if (x == kFamilyMin || x == kFamilyMax) {
                return onSide(g(x)) ? std::optional(x) : std::nullopt;
            }
            continue;
        }
        const double turn = RootBetween(slope, t0, s0, x, sx, 50, 100);
        if (!onSide(g(turn))) return std::nullopt;
        // The slope's error (twice g's, over the step) places the turn to
        // about that over the curvature: where g is nearly as flat as at
        // saturation, the turn is placed again on the exact function.
        const double curvature = std::fabs(sx - s0) / (std::fabs(x - t0) * 2 * kH);
        return curvature < kFlatCurvature ? PolishExtreme(exact, turn) : turn;
    }
    return std::nullopt;
}

// The fraction's tolerance for a refit's steps longer than kFarStep.
constexpr double kRefitFarTolerance = 1e-10;

// A moved quantile set's fit from (a0, b0): its statements sorted by X, with
// weights by their ratio to the largest. None when no Beta could be
// evaluated.
std::optional<std::pair<double, double>> RefitQuantiles(const std::vector<Target>& targets,
                                                        double a0, double b0, KeptShapes& kept) {
    // A move is shown to a few digits: the descent from the fit's Beta runs
    // on the continued fraction alone (within 1e-12 of F; in a flat valley it
    // may stop about 1e-6 from the bottom in a), unsettled, and stops once
    // its steps place the minimum within kDescentPlaced.
    std::vector<double> r;
    bool joined = false;
    Point2 p = Descend(targets, {std::log(a0), std::log(b0), 0}, 200, {}, r, joined,
                       Evaluation::Fraction, nullptr, kDescentPlaced, &kept, kRefitFarTolerance);
    // The exact sum decides only whether two statements' root is bracketed
    // instead, and whether any Beta could be evaluated. Two statements have
    // an exact root, which the fraction's 1e-12 leaves short of the sum that
    // says it is met: the fit's settling takes the last steps on the exact
    // function (a few evaluations, where bracketing would invert F at each
    // step in ln a up to the root), and bracketing is left for a descent that
    // stopped short of it.
    const bool pair = targets.size() == 2 && targets[0].hi < targets[1].hi;
    if (pair) {
        p.s = ResidualsOf(targets, Evaluation::Exact).At(std::exp(p.u), std::exp(p.v), r);
        if (std::isfinite(p.s) && !(p.s < kPairMet)) Settle(targets, p, r);
        ReachPairRoot(targets, p);
    } else if (!std::isfinite(p.s)) {
        p.s = SumAt(targets, p.u, p.v);
    }
    const std::pair ab{std::exp(p.u), std::exp(p.v)};
    if (!std::isfinite(p.s) || !(ab.first > 0 && ab.second > 0)) return std::nullopt;
    if (!(std::isfinite(ab.first) && std::isfinite(ab.second))) return std::nullopt;
    return ab;
}

// A moved set's fit, from the fit (a0, b0) of the set before the move.
// `unmetSide` is 0, or for a family with one statement that no member met,
// the side of P that F was on at the fit (+1 above, −1 below).
std::optional<std::pair<double, double>> Refit(const JudgementSet& set, double a0, double b0,
                                               int unmetSide, KeptShapes& kept) {
    if (!ValidateJudgements(set).empty() || !RepeatProblem(set).empty()) return std::nullopt;
    const SetShape s = ShapeOf(set);
    if (!MethodProblem(s).empty()) return std::nullopt;
    std::pair<double, double> ab;
    if (!s.sds.empty()) {
        const double m = s.means.front()->x.value;
        const double sd = s.sds.front()->x.value;
        const double spread = m * (1 - m);
        if (!(sd * sd < spread)) return std::nullopt;
        const double n = spread / (sd * sd) - 1;
        ab = {m * n, (1 - m) * n};
    } else if (!s.modes.empty() || !s.means.empty()) {
        Family f;
        f.kind = s.modes.empty() ? Family::Mean : Family::Mode;
        f.centre = (s.modes.empty() ? s.means : s.modes).front()->x.value;
        const double n0 = a0 + b0;
        const double t0 =
            std::clamp(std::log(f.kind == Family::Mode ? n0 - 2 : n0), kFamilyMin, kFamilyMax);
        const std::vector<Target> targets = FamilyTargets(s);
        // A move is shown to a few digits: the moved statement is met on the
        // continued fraction (within 1e-12 of F, so t within about that over
        // the slope), and only the placing of a turn is exact.
        std::optional<double> t;
        if (targets.size() == 1) {
            const auto g = [&](double x) {
                const auto [a, b] = f.Shapes(x);
                return Residual(targets.front(), a, b, Evaluation::Fraction);
            };
            const double g0 = g(t0);
            // Probes at doubling distances on both sides, for a sign change
            // of g: a side ends at the end of the family, or where the tail
            // bound shows that no member further on meets the statement.
            std::array<bool, 2> ended{};
            for (double h = 0.05; h < 64 && !t && !(ended[0] && ended[1]); h *= 2) {
                for (const double side : {-1.0, 1.0}) {
                    bool& sideEnded = ended[side > 0 ? 1 : 0];
                    if (sideEnded) continue;
                    const double x = std::clamp(t0 + side * h, kFamilyMin, kFamilyMax);
                    sideEnded = x == kFamilyMin || x == kFamilyMax ||
                                (side > 0 && FamilySettledGap(f, targets.front(), x) > 0);
                    const double gx = g(x);
                    if (!(std::isfinite(g0) && std::isfinite(gx)) || (g0 < 0) == (gx < 0)) continue;
                    t = RootBetween(g, t0, g0, x, gx, 52, 200);
                    break;
                }
            }
            // No member meets the moved statement either, and none met it
            // before: the fit was where F turns closest to P (or an end),
            // and the moved fit is where the moved F turns near it.
            const auto exact = [&](double x) {
                const auto [a, b] = f.Shapes(x);
                return Residual(targets.front(), a, b);
            };
            if (!t && unmetSide != 0) t = MovedTurn(g, exact, t0, unmetSide);
        }
        // Least squares within a step of the fit's member: for several
        // statements, and for one that no member near the fit's meets (the
        // fit was then the member closest to meeting it, where F turns or
        // the family ends, and so is the moved one's).
        if (!t) {
            const auto sum = [&](double x) {
                const auto [a, b] = f.Shapes(x);
                return WeightedSum(targets, a, b);
            };
            const auto roughSum = [&](double x) {
                const auto [a, b] = f.Shapes(x);
                return WeightedSum(targets, a, b, Evaluation::Fraction);
            };
            std::uintmax_t iterations = 200;
            const double l = std::max(t0 - 0.5, kFamilyMin);
            const double r = std::min(t0 + 0.5, kFamilyMax);
            const auto m = boost::math::tools::brent_find_minima(roughSum, l, r, 52, iterations);
            // A minimum at an end of the window that is not an end of the
            // family lies beyond it (one chip moved can carry the fit well
            // past it): the whole family is searched as the fit searches it.
            constexpr double kEdge = 1e-4;
            const bool atEdge =
                (m.first - l < kEdge && l > kFamilyMin) || (r - m.first < kEdge && r < kFamilyMax);
            if (!atEdge) {
                t = PolishExtreme(sum, m.first);
            } else if (targets.size() == 1) {
                t = SolveFamilyOne(f, targets.front()).best;
            } else {
                t = SolveFamilyMany(f, targets);
            }
        }
        ab = f.Shapes(*t);
    } else if (!s.within.empty()) {
        const Target target = TargetOf(*s.within.front());
        const double s0 = std::log(a0) - std::log(b0);
        const double t0 = std::log(a0 + b0);
        std::uintmax_t iterations = 100;
        const auto m = boost::math::tools::brent_find_minima(
            [&](double x) {
                const EntropyPoint p = BestTotalNear(target, x, t0);
                return std::isfinite(p.h) ? -p.h : std::numeric_limits<double>::max();
            },
            s0 - 0.4, s0 + 0.4, 40, iterations);
        const EntropyPoint p = BestTotalNear(target, m.first, t0);
        if (std::isfinite(p.h)) {
            ab = MeanShapes(m.first, p.t);
        } else if (const auto whole = MaximumEntropy(target)) {
            ab = *whole;
        } else {
            return std::nullopt;
        }
    } else {
        std::vector<Target> targets = QuantileTargets(s);
        NormaliseWeights(targets);
        std::stable_sort(targets.begin(), targets.end(),
                         [](const Target& l, const Target& r) { return l.hi < r.hi; });
        const auto refit = RefitQuantiles(targets, a0, b0, kept);
        if (!refit) return std::nullopt;
        ab = *refit;
    }
    if (!(ab.first > 0 && ab.second > 0 && std::isfinite(ab.first) && std::isfinite(ab.second))) {
        return std::nullopt;
    }
    return ab;
}

// ---------------------------------------------------------------------------
// Sensitivity.

// A percentage is moved by one point.
constexpr double kPercentStep = 1.0;

// Half a unit of the last digit written: "0.15" → 0.005, "2.5e-3" → 0.00005,
// "20" → 0.5.
double HalfLastDigit(const JudgementNumber& n) {
    const std::string text = Text(n);
    int decimals = 0;
    bool point = false;
    int exponent = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            point = true;
        } else if (c == 'e' || c == 'E') {
            if (const auto e = platform::TextToInt32(text.substr(i + 1))) exponent = *e;
            break;
        } else if (point && c >= '0' && c <= '9') {
            ++decimals;
        }
    }
    return 0.5 * std::pow(10.0, exponent - decimals);
}

void Widen(SensitivityRange& range, double v, bool first) {
    if (first) {
        range = {v, v};
        return;
    }
    range.low = std::min(range.low, v);
    range.high = std::max(range.high, v);
}

void Record(JudgementSensitivity& s, double a, double b, bool first) {
    Widen(s.a, a, first);
    Widen(s.b, b, first);
    Widen(s.m, a / (a + b), first);
    Widen(s.n, a + b, first);
}

double Spread(const JudgementSensitivity& s) {
    const auto ratio = [](const SensitivityRange& r) {
        return r.low > 0 ? std::log(r.high / r.low) : std::numeric_limits<double>::infinity();
    };
    return std::max(ratio(s.a), ratio(s.b));
}

void PickMost(Sensitivity& out) {
    for (std::size_t i = 0; i < out.judgements.size(); ++i) {
        JudgementSensitivity& s = out.judgements[i];
        s.spread = Spread(s);
        if (s.moves == 0) continue;
        if (!out.most || s.spread > out.judgements[*out.most].spread) out.most = i;
    }
}

std::vector<JudgementNumber*> MovableNumbers(Judgement& j) {
    switch (j.kind) {
        case JudgementKind::Quantile:
            return {&j.x, &j.percent};
        case JudgementKind::Within:
            return {&j.x, &j.upper, &j.percent};
        default:
            return {&j.x};
    }
}

// Least squares on many quantiles: a moved quantile changes one residual,
// and the answer moves to first order by the Gauss–Newton step from the fit
// in which only that residual and its row of derivatives are evaluated anew
// (the others, and their derivatives, are the fit's). Each move then costs a
// few evaluations instead of a descent over every quantile, so the
// sensitivity of a set grows linearly with its size, not with its square.
// The step leaves out the move's second order and the curvature of the
// residuals (Gauss–Newton's), a few hundredths of the range it gives. Sets
// of up to kLinearFrom quantiles are refitted in full.
constexpr std::size_t kLinearFrom = 8;

// A set of quantiles (and medians) as the fit takes it: its statements
// sorted by X, weights by their ratio to the largest, and each judgement's
// place among them. A moved quantile's statements follow without the whole
// set being read and checked again: the move keeps the set valid exactly
// when the moved X and P stay inside (0, 1) and 0–100 % and below the next
// quantile's and above the one before (the same X twice is an error too).
class QuantileMoves {
  public:
    explicit QuantileMoves(const JudgementSet& set) {
        double largest = 0;
        for (const Judgement& j : set.judgements) largest = std::max(largest, j.weight.value);
        std::vector<std::pair<Target, std::size_t>> byX;
        for (std::size_t i = 0; i < set.judgements.size(); ++i) {
            Target t = TargetOf(set.judgements[i]);
            t.w /= largest;
            byX.emplace_back(t, i);
        }
        std::stable_sort(byX.begin(), byX.end(),
                         [](const auto& l, const auto& r) { return l.first.hi < r.first.hi; });
        place_.resize(byX.size());
        for (std::size_t k = 0; k < byX.size(); ++k) {
            sorted_.push_back(byX[k].first);
            place_[byX[k].second] = k;
        }
    }

    // The statement of judgement i.
    const Target& Of(std::size_t i) const { return sorted_[place_[i]]; }

    // Whether the set with judgement i moved to (x, percent) is valid.
    bool Allows(std::size_t i, double x, double percent) const {
        const std::size_t k = place_[i];
        const double p = percent / 100;
        const bool inRange = x > 0 && x < 1 && percent > 0 && percent < 100;
        const bool ordered =
            (k == 0 || (sorted_[k - 1].hi < x && sorted_[k - 1].p < p)) &&
            (k + 1 == sorted_.size() || (x < sorted_[k + 1].hi && p < sorted_[k + 1].p));
        return inRange && ordered;
    }

    // The statements with judgement i moved to (x, percent), into `out`;
    // false, and `out` untouched, when the moved set is not valid.
    bool Moved(std::size_t i, double x, double percent, std::vector<Target>& out) const {
        if (!Allows(i, x, percent)) return false;
        out = sorted_;
        out[place_[i]].hi = x;
        out[place_[i]].p = percent / 100;
        return true;
    }

  private:
    std::vector<Target> sorted_;
    std::vector<std::size_t> place_;  // a judgement's place in sorted_
};

class LinearLeastSquares {
  public:
    LinearLeastSquares(const JudgementSet& set, double a, double b)
        : u_(std::log(a)), v_(std::log(b)), moves_(set) {
        for (std::size_t i = 0; i < set.judgements.size(); ++i) {
            const Target& t = moves_.Of(i);
            const Row row = RowOf(t);
            rows_.push_back(row);
            auu_ += t.w * row.ju * row.ju;
            auv_ += t.w * row.ju * row.jv;
            avv_ += t.w * row.jv * row.jv;
            gu_ += t.w * row.ju * row.r;
            gv_ += t.w * row.jv * row.r;
        }
    }

    // The Beta with judgement i moved to (x, percent); none when the move
    // breaks the order of the quantiles.
    std::optional<std::pair<double, double>> Moved(std::size_t i, double x, double percent) const {
        if (!moves_.Allows(i, x, percent)) return std::nullopt;
        Target t = moves_.Of(i);
        t.hi = x;
        t.p = percent / 100;
        const Row old = rows_[i];
        const Row now = RowOf(t);
        const double w = t.w;
        const double auu = auu_ - w * old.ju * old.ju + w * now.ju * now.ju;
        const double auv = auv_ - w * old.ju * old.jv + w * now.ju * now.jv;
        const double avv = avv_ - w * old.jv * old.jv + w * now.jv * now.jv;
        const double gu = gu_ - w * old.ju * old.r + w * now.ju * now.r;
        const double gv = gv_ - w * old.jv * old.r + w * now.jv * now.r;
        const double det = auu * avv - auv * auv;
        if (!(det > 0)) return std::nullopt;
        const double du = -(avv * gu - auv * gv) / det;
        const double dv = -(auu * gv - auv * gu) / det;
        const double a = std::exp(Clamp(u_ + du));
        const double b = std::exp(Clamp(v_ + dv));
        if (!(std::isfinite(a) && std::isfinite(b))) return std::nullopt;
        return std::pair{a, b};
    }

  private:
    struct Row {
        double r = 0;
        double ju = 0;
        double jv = 0;
    };
    Row RowOf(const Target& t) const {
        constexpr double kH = 1e-7;
        const double a = std::exp(u_);
        const double b = std::exp(v_);
        const double f = Cdf(a, b, t.hi);
        return {f - t.p, (Cdf(std::exp(u_ + kH), b, t.hi) - f) / kH,
                (Cdf(a, std::exp(v_ + kH), t.hi) - f) / kH};
    }

    double u_;
    double v_;
    QuantileMoves moves_;
    std::vector<Row> rows_;
    double auu_ = 0, auv_ = 0, avv_ = 0, gu_ = 0, gv_ = 0;
};

Sensitivity SetSensitivity(const JudgementSet& set, double a, double b, bool met) {
    Sensitivity out;
    const SetShape shape = ShapeOf(set);
    // A family's one statement that no member met: the side F stayed on.
    int unmetSide = 0;
    if (!met && shape.sds.empty() && (!shape.modes.empty() || !shape.means.empty())) {
        if (const std::vector<Target> targets = FamilyTargets(shape); targets.size() == 1) {
            const double r = Residual(targets.front(), a, b);
            unmetSide = r > 0 ? 1 : (r < 0 ? -1 : 0);
        }
    }
    // The refits of a quantile set all start at (a, b).
    KeptShapes kept;
    std::optional<LinearLeastSquares> linear;
    std::optional<QuantileMoves> quantiles;
    if (shape.quantiles.size() == set.judgements.size()) {
        if (shape.quantiles.size() > kLinearFrom) {
            linear.emplace(set, a, b);
        } else {
            quantiles.emplace(set);
        }
    }
    std::vector<Target> targets;
    for (std::size_t i = 0; i < set.judgements.size(); ++i) {
        JudgementSensitivity js;
        js.index = i;
        js.name = JudgementName(set.judgements[i]);
        Record(js, a, b, true);
        if (linear || quantiles) {
            const Judgement& j = set.judgements[i];
            const double dx = HalfLastDigit(j.x);
            // As the refits move them: the moved number as 15 digits read it.
            const auto moved = [](double v) { return MakeJudgementNumber(v, 15).value; };
            const double p = j.Percent().value;
            std::vector<std::pair<double, double>> moves = {{moved(j.x.value - dx), p},
                                                            {moved(j.x.value + dx), p}};
            // A median's 50 % is part of its kind, not a number that moves.
            if (j.kind == JudgementKind::Quantile) {
                moves.emplace_back(j.x.value, moved(p - kPercentStep));
                moves.emplace_back(j.x.value, moved(p + kPercentStep));
            }
            for (const auto& [x, percent] : moves) {
                std::optional<std::pair<double, double>> refit;
                if (linear) {
                    refit = linear->Moved(i, x, percent);
                } else if (quantiles->Moved(i, x, percent, targets)) {
                    refit = RefitQuantiles(targets, a, b, kept);
                }
                if (refit) {
                    Record(js, refit->first, refit->second, false);
                    ++js.moves;
                }
            }
            out.judgements.push_back(std::move(js));
            continue;
        }
        JudgementSet moved = set;
        Judgement& j = moved.judgements[i];
        if (IsRoulette(j)) {
            // Each chip moved one bin to the left and to the right.
            for (std::size_t bin = 0; bin < j.chips.size(); ++bin) {
                if (!(j.chips[bin].value > 0)) continue;
                for (const std::size_t to : {bin - 1, bin + 1}) {
                    if (to >= j.chips.size()) continue;  // bin 0 - 1 wraps to the largest
                    const JudgementNumber from = j.chips[bin];
                    const JudgementNumber into = j.chips[to];
                    j.chips[bin] = MakeJudgementNumber(from.value - 1, 15);
                    j.chips[to] = MakeJudgementNumber(into.value + 1, 15);
                    if (const auto refit = Refit(moved, a, b, unmetSide, kept)) {
                        Record(js, refit->first, refit->second, false);
                        ++js.moves;
                    }
                    j.chips[bin] = from;
                    j.chips[to] = into;
                }
            }
            out.judgements.push_back(std::move(js));
            continue;
        }
        const std::vector<JudgementNumber*> numbers = MovableNumbers(j);
        for (JudgementNumber* number : numbers) {
            const JudgementNumber original = *number;
            const bool percent = number == &j.percent;
            const double step = percent ? kPercentStep : HalfLastDigit(original);
            for (const double sign : {-1.0, 1.0}) {
                *number = MakeJudgementNumber(original.value + sign * step, 15);
                if (const auto refit = Refit(moved, a, b, unmetSide, kept)) {
                    Record(js, refit->first, refit->second, false);
                    ++js.moves;
                }
            }
            *number = original;
        }
        out.judgements.push_back(std::move(js));
    }
    PickMost(out);
    return out;
}

}  // namespace

double WorstMiss(const FitResult& result) {
    double worst = 0;
    for (const JudgementResult& j : result.judgements) {
        const bool percent = j.kind == JudgementKind::Quantile || j.kind == JudgementKind::Median ||
                             j.kind == JudgementKind::Within || j.kind == JudgementKind::Roulette;
        if (percent) worst = std::fmax(worst, std::fabs(j.miss));
    }
    return worst;
}

std::string SetProblem(const JudgementSet& set) {
    if (std::string problem = ValidateJudgements(set); !problem.empty()) return problem;
    if (std::string problem = RepeatProblem(set); !problem.empty()) return problem;
    return MethodProblem(ShapeOf(set));
}

FitResult FitJudgements(const JudgementSet& set, const FitOptions& options) {
    // Boost evaluates in its own precision; what its work does to the
    // floating-point flags must not reach the calculator's next calculation.
    const platform::fp::KeptFloatStatus kept;
    FitResult r = Fit(set, {.numbers = options.fittedNumbers});
    if (options.conflicts) {
        r.conflict = FindConflict(set, r);
        NoteConflict(r);
    }
    if (options.sensitivity && HasSolution(r.outcome)) {
        r.sensitivity = SetSensitivity(set, static_cast<double>(r.a), static_cast<double>(r.b),
                                       r.outcome == Outcome::Fit);
    }
    return r;
}

FitResult FitJudgementText(std::string_view line, const FitOptions& options) {
    const JudgementParse parse = ParseJudgements(line);
    if (!parse.ok()) return ErrorResult({}, parse.error);
    return FitJudgements(parse.set, options);
}

std::optional<Alternative> ExactTwoQuantileBeta(const Statements& statements) {
    const platform::fp::KeptFloatStatus kept;
    Statement lo = statements.lower;
    Statement hi = statements.upper;
    if (lo.x > hi.x) std::swap(lo, hi);
    const bool usable = lo.percent > 0 && hi.percent < 100 && lo.percent < hi.percent && lo.x > 0 &&
                        hi.x < 1 && lo.x < hi.x;
    if (!usable) return std::nullopt;
    std::vector<Target> targets{{0, static_cast<double>(lo.x), lo.percent / 100.0, 1},
                                {0, static_cast<double>(hi.x), hi.percent / 100.0, 1}};
    Point2 p = LeastSquares(targets);
    ReachPairRoot(targets, p);
    if (!std::isfinite(p.s)) return std::nullopt;
    const double a = std::exp(p.u);
    const double b = std::exp(p.v);
    // Only a Beta that meets both statements counts as their exact root.
    for (const Target& t : targets) {
        if (!(std::fabs(Residual(t, a, b)) < 1e-9)) return std::nullopt;
    }
    return Alternative{a, b, a / (a + b), a + b};
}

void NoteExactAlternative(FitResult& result) {
    const bool missed = result.outcome == Outcome::Approximate ||
                        result.outcome == Outcome::NoBracket ||
                        result.outcome == Outcome::IterationLimit;
    if (!missed) return;
    const auto exact = ExactTwoQuantileBeta(result.statements);
    if (!exact) return;
    result.alternatives.push_back(*exact);
    result.note += "; " + BetaText(exact->a, exact->b) + " meets both statements";
}

FitResult WithAlternative(const JudgementSet& set, const FitResult& fit, std::size_t index) {
    if (!HasSolution(fit.outcome) || index >= fit.alternatives.size()) return fit;
    const platform::fp::KeptFloatStatus kept;
    FitResult r = fit;
    const Alternative picked = fit.alternatives[index];
    r.alternatives[index] = {static_cast<double>(fit.a), static_cast<double>(fit.b),
                             static_cast<double>(fit.m), static_cast<double>(fit.n)};
    r.a = picked.a;
    r.b = picked.b;
    r.m = picked.m;
    r.n = picked.n;
    r.judgements = Judge(set, picked.a, picked.b);
    r.fitted = Numbers(set, picked.a, picked.b);
    r.sensitivity.reset();
    SetVerdict(set, fit.note.rfind("no member of the", 0) == 0, r);
    NoteConflict(r);
    return r;
}

}  // namespace fit
