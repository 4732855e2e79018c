// SPDX-License-Identifier: GPL-3.0-or-later
#include "fit/JudgementFit.h"

#include <algorithm>
#include <array>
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
#include <utility>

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

double Cdf(double a, double b, double x) {
    if (!(x > 0)) return 0;
    if (!(x < 1)) return 1;
    return boost::math::ibeta(a, b, x, Policy());
}

// One statement about mass: `p` of it in (lo, hi] (lo = 0 for a quantile),
// weighed by `w`.
struct Target {
    double lo = 0;
    double hi = 0;
    double p = 0;
    double w = 1;
};

double Residual(const Target& t, double a, double b) {
    const double mass = Cdf(a, b, t.hi) - (t.lo > 0 ? Cdf(a, b, t.lo) : 0.0);
    return mass - t.p;
}

double WeightedSum(const std::vector<Target>& targets, double a, double b) {
    double s = 0;
    for (const Target& t : targets) {
        const double r = Residual(t, a, b);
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

// The weighted sum at (u, v), its residuals left in `r`.
double ResidualsAt(const std::vector<Target>& targets, double u, double v, std::vector<double>& r) {
    const double a = std::exp(u);
    const double b = std::exp(v);
    double s = 0;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        r[i] = Residual(targets[i], a, b);
        s += targets[i].w * r[i] * r[i];
    }
    return std::isnan(s) ? std::numeric_limits<double>::infinity() : s;
}

// A minimum already found, with its residuals.
struct Minimum {
    Point2 at;
    std::vector<double> r;
};

// A descent whose distribution function is within this of a found
// minimum's at every X, with no lower sum, is in that minimum's basin.
constexpr double kSameBasin = 1e-3;

// Levenberg–Marquardt from (u, v): Gauss–Newton steps on the weighted
// residuals with forward-difference derivatives, damped while a step does not
// lower the sum. Near an exact root it is Newton's method and converges
// quadratically to the accuracy of the incomplete beta function. The
// residuals of the accepted point are kept for the next derivatives (and
// left in `r`). A descent that reaches the basin of a minimum in `found`
// stops there (`joined`): it would end at that minimum, and only a lower one
// matters.
Point2 Descend(const std::vector<Target>& targets, Point2 p, int maxSteps,
               const std::vector<Minimum>& found, std::vector<double>& r, bool& joined) {
    joined = false;
    p.u = Clamp(p.u);
    p.v = Clamp(p.v);
    const std::size_t k = targets.size();
    r.assign(k, 0);
    std::vector<double> trial(k);
    p.s = ResidualsAt(targets, p.u, p.v, r);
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
        for (std::size_t i = 0; i < k; ++i) {
            const Target& t = targets[i];
            ju[i] = (Residual(t, ap, b) - r[i]) / kStep;
            jv[i] = (Residual(t, a, bp) - r[i]) / kStep;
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
            const double ns = ResidualsAt(targets, nu, nv, trial);
            if (ns < p.s) {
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
            lambda *= 10;
        }
        if (!moved || stepSize < 1e-12 || inBasin()) break;
    }
    return p;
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
// Why this finds the global minimum. Two different Beta distribution
// functions cross at most once inside (0, 1): crossing twice would make two
// Betas meet the same two quantiles, and the two-quantile fit is unique. At
// any minimum the residuals therefore change sign at least twice, ordered by
// x (all of one sign: moving the mean lowers every one of them; one change
// of sign: turning the curve about that crossing, which the family can do,
// lowers them on both sides). So the fitted curve passes between the points
// near two places, and it lies close to the curve through one pair of points
// on either side of those places. The starts are the logit-normal
// approximations through all the points and through pairs of them: every
// pair of neighbours and of next-but-one neighbours, and the outermost pair
// (for up to four points, every pair). Between two places where the
// residuals change sign there are at most a few points, and beyond them the
// curve stays near its neighbours' pair; pairs further apart add starts
// that land in the same basins and only cost time. The most promising few
// (smallest sum at the start) are descended with Levenberg–Marquardt, and
// the lowest end wins. The first descent runs to its minimum; a later one
// stops once its distribution function is within kSameBasin of a found
// minimum's at every X without a lower sum. The sum is convex in those
// values: a second minimum there would need the curve, already that close
// to the first one's, to move away from it and come back while the sum
// still fell, so the descent would only find that minimum again. A descent
// that stays apart from every minimum found, or goes below one, is followed
// to its end. Everything is deterministic: same set, same answer, to the
// last bit.
Point2 LeastSquares(const std::vector<Target>& targets) {
    std::vector<Point2> starts;
    if (auto all = LogitNormalStart(targets, 0, targets.size() - 1)) starts.push_back(*all);
    if (targets.size() > 2) {
        for (std::size_t i = 0; i + 1 < targets.size(); ++i) {
            for (std::size_t j = i + 1; j < targets.size(); ++j) {
                const bool outermost = i == 0 && j + 1 == targets.size();
                if (j > i + 2 && !outermost) continue;
                std::vector<Target> pair{targets[i], targets[j]};
                if (auto s = LogitNormalStart(pair, 0, 1)) starts.push_back(*s);
            }
        }
    }
    starts.push_back({0, 0, 0});  // the uniform distribution
    constexpr std::size_t kDescents = 3;
    // Each start's sum, abandoned once it passes the kDescents-th smallest
    // complete sum so far: such a start cannot be among the first kDescents,
    // and its partial sum (a lower bound) still orders it behind them.
    std::vector<double> complete;
    for (Point2& s : starts) {
        const double bound = complete.size() < kDescents ? std::numeric_limits<double>::infinity()
                                                         : complete[kDescents - 1];
        const double a = std::exp(s.u);
        const double b = std::exp(s.v);
        double sum = 0;
        bool whole = true;
        for (const Target& t : targets) {
            const double r = Residual(t, a, b);
            sum += t.w * r * r;
            if (sum > bound) {
                whole = false;
                break;
            }
        }
        s.s = std::isnan(sum) ? std::numeric_limits<double>::infinity() : sum;
        if (whole) {
            complete.insert(std::upper_bound(complete.begin(), complete.end(), s.s), s.s);
        }
    }
    std::stable_sort(starts.begin(), starts.end(),
                     [](const Point2& l, const Point2& r) { return l.s < r.s; });
    Point2 best;
    std::vector<Point2> descended;
    std::vector<Minimum> minima;
    for (std::size_t i = 0; i < starts.size() && descended.size() < kDescents; ++i) {
        bool near = false;
        for (const Point2& e : descended) {
            near = near || (std::fabs(e.u - starts[i].u) + std::fabs(e.v - starts[i].v) < 1e-3);
        }
        if (near) continue;
        descended.push_back(starts[i]);
        bool joined = false;
        std::vector<double> r;
        const Point2 end = Descend(targets, starts[i], 200, minima, r, joined);
        if (!joined) minima.push_back({end, std::move(r)});
        if (end.s < best.s) best = end;
        if (best.s < 1e-30) break;  // an exact fit cannot be beaten
    }
    return best;
}

// b with ibeta(a, b, x) = p, for the bracketing fallback of the exact
// two-quantile root.
double ShapeBFor(double a, double x, double p) {
    return boost::math::ibeta_invb(a, x, p, Policy());
}

// The exact root through two quantiles by bisection-like bracketing: for each
// a there is exactly one b meeting the lower statement, and along that curve
// the upper percentage moves one way, so TOMS 748 on ln a finds the root.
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
        if (std::isfinite(gl) && std::isfinite(gu) && (gl <= 0) != (gu <= 0)) {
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

struct FamilyFit {
    std::vector<double> roots;  // every t where the one statement is met, ascending
    double best = 0;            // the reported t
};

// The one statement along the family: every root (sign changes on a grid of
// ln k, and touching points found by minimising |residual| between grid
// points), else the member closest to meeting it.
FamilyFit SolveFamilyOne(const Family& f, const Target& target) {
    const auto g = [&](double t) {
        const auto [a, b] = f.Shapes(t);
        return Residual(target, a, b);
    };
    std::array<double, kFamilyGrid> ts{};
    std::array<double, kFamilyGrid> gs{};
    for (int i = 0; i < kFamilyGrid; ++i) {
        ts[i] = FamilyT(i);
        gs[i] = g(ts[i]);
    }
    FamilyFit out;
    const auto root = [&](double l, double r, double gl, double gr) {
        if (gl == 0) return l;
        if (gr == 0) return r;
        std::uintmax_t iterations = 200;
        const auto res = boost::math::tools::toms748_solve(
            g, l, r, gl, gr, boost::math::tools::eps_tolerance<double>(52), iterations, Policy());
        return (res.first + res.second) / 2;
    };
    double closestT = ts[0];
    double closest = std::fabs(gs[0]);
    for (int i = 0; i + 1 < kFamilyGrid; ++i) {
        if (!(std::isfinite(gs[i]) && std::isfinite(gs[i + 1]))) continue;
        if (gs[i] == 0 || (gs[i] < 0) != (gs[i + 1] < 0)) {
            if (gs[i + 1] != 0) out.roots.push_back(root(ts[i], ts[i + 1], gs[i], gs[i + 1]));
            continue;
        }
        // A dip of |g| between grid points of one sign may touch or cross
        // zero twice. (Beside a sign change the dip is that crossing, found
        // above: its neighbours must share the sign for the two new brackets
        // to hold a root each.)
        const bool oneSign =
            i > 0 && std::isfinite(gs[i - 1]) && gs[i - 1] != 0 && (gs[i - 1] < 0) == (gs[i] < 0);
        // Three equal values to the last bit are a stretch where the
        // distribution function has saturated (0 or 1 to double precision),
        // not a dip.
        const bool flat = i > 0 && gs[i - 1] == gs[i] && gs[i] == gs[i + 1];
        if (oneSign && !flat && std::fabs(gs[i]) <= std::fabs(gs[i - 1]) &&
            std::fabs(gs[i]) <= std::fabs(gs[i + 1])) {
            std::uintmax_t iterations = 100;
            const auto m = boost::math::tools::brent_find_minima(
                [&](double t) { return std::fabs(g(t)); }, ts[i - 1], ts[i + 1], 40, iterations);
            const double gm = g(m.first);
            if (std::isfinite(gm) && gm != 0 && (gm < 0) != (gs[i] < 0)) {
                out.roots.push_back(root(ts[i - 1], m.first, gs[i - 1], gm));
                out.roots.push_back(root(m.first, ts[i + 1], gm, gs[i + 1]));
            } else if (std::fabs(gm) < closest) {
                closest = std::fabs(gm);
                closestT = PolishExtreme(g, m.first);
            }
        }
        if (std::fabs(gs[i + 1]) < closest) {
            closest = std::fabs(gs[i + 1]);
            closestT = ts[i + 1];
        }
    }
    std::sort(out.roots.begin(), out.roots.end());
    out.roots.erase(std::unique(out.roots.begin(), out.roots.end(),
                                [](double l, double r) { return std::fabs(l - r) < 1e-9; }),
                    out.roots.end());
    out.best = out.roots.empty() ? closestT : out.roots.back();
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
constexpr int kTotalGrid = 16;

EntropyPoint BestTotal(const Target& target, double s) {
    const auto g = [&](double t) {
        const auto [a, b] = MeanShapes(s, t);
        return Residual(target, a, b);
    };
    EntropyPoint best;
    double tl = kTotalMin;
    double gl = g(tl);
    for (int i = 1; i < kTotalGrid; ++i) {
        const double tr = kTotalMin + (kTotalMax - kTotalMin) * i / (kTotalGrid - 1);
        const double gr = g(tr);
        if (std::isfinite(gl) && std::isfinite(gr) && (gl < 0) != (gr < 0)) {
            std::uintmax_t iterations = 200;
            const auto res = boost::math::tools::toms748_solve(
                g, tl, tr, gl, gr, boost::math::tools::eps_tolerance<double>(52), iterations,
                Policy());
            const double t = (res.first + res.second) / 2;
            const auto [a, b] = MeanShapes(s, t);
            const double h = Entropy(a, b);
            if (h > best.h) best = {t, h};
        }
        tl = tr;
        gl = gr;
    }
    return best;
}

// The total meeting the mass at mean logit s on the branch through `hint`:
// the nearest sign change outward from the hint, by TOMS 748. NaN entropy
// when the branch has ended (no sign change within reach).
EntropyPoint FollowTotal(const Target& target, double s, double hint) {
    const auto g = [&](double t) {
        const auto [a, b] = MeanShapes(s, t);
        return Residual(target, a, b);
    };
    double reach = 0.125;
    for (int widen = 0; widen < 8; ++widen, reach *= 2) {
        const double l = std::max(hint - reach, kTotalMin);
        const double r = std::min(hint + reach, kTotalMax);
        const double gl = g(l);
        const double gr = g(r);
        if (!(std::isfinite(gl) && std::isfinite(gr))) break;
        if ((gl < 0) == (gr < 0)) continue;
        std::uintmax_t iterations = 200;
        const auto res = boost::math::tools::toms748_solve(
            g, l, r, gl, gr, boost::math::tools::eps_tolerance<double>(52), iterations, Policy());
        const double t = (res.first + res.second) / 2;
        const auto [a, b] = MeanShapes(s, t);
        return {t, Entropy(a, b)};
    }
    return {};
}

// Of all Betas with p of their mass in (lo, hi], the one of greatest
// entropy. The constraint leaves one free direction: for each mean the
// totals meeting the mass are found by bracketing (every sign change on a
// grid of ln n), and the entropy along them is maximised over the mean.
// The means tried are a wide grid of logit m and a finer one across the
// interval itself: an interval narrower than the wide grid's step can hold
// the only means whose Betas reach a large mass. Between the neighbours of
// the best of them Brent's method follows the best branch, each total
// found from the last one by a short bracket instead of a new scan.
std::optional<std::pair<double, double>> MaximumEntropy(const Target& target) {
    constexpr int kWide = 11;
    constexpr double kSMin = -9.6;
    constexpr double kSMax = 9.6;
    constexpr int kInside = 7;
    std::array<double, kWide + kInside> means{};
    for (int i = 0; i < kWide; ++i) means[i] = kSMin + (kSMax - kSMin) * i / (kWide - 1);
    const double sLo = std::log(target.lo) - std::log1p(-target.lo);
    const double sHi = std::log(target.hi) - std::log1p(-target.hi);
    for (int i = 0; i < kInside; ++i) {
        means[kWide + i] = sLo + (sHi - sLo) * (i + 0.5) / kInside;
    }
    std::sort(means.begin(), means.end());
    int bestI = -1;
    EntropyPoint best;
    for (int i = 0; i < static_cast<int>(means.size()); ++i) {
        const EntropyPoint p = BestTotal(target, means[i]);
        if (p.h > best.h) {
            best = p;
            bestI = i;
        }
    }
    if (bestI < 0) return std::nullopt;
    double hint = best.t;
    const auto negative = [&](double s) {
        const EntropyPoint p = FollowTotal(target, s, hint);
        if (!std::isfinite(p.h)) return std::numeric_limits<double>::infinity();
        hint = p.t;
        return -p.h;
    };
    const int last = static_cast<int>(means.size()) - 1;
    std::uintmax_t iterations = 100;
    const auto m = boost::math::tools::brent_find_minima(
        negative, means[std::max(bestI - 1, 0)], means[std::min(bestI + 1, last)], 32, iterations);
    const EntropyPoint p = FollowTotal(target, m.first, hint);
    if (!(p.h >= best.h)) return MeanShapes(means[bestI], best.t);
    return MeanShapes(m.first, p.t);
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

// The targets' weights divided by the largest: only their ratios count, and
// the weighted sums stay finite for any finite weights (1e308 beside 1e308).
std::vector<Target> Relative(std::vector<Target> targets) {
    double largest = 0;
    for (const Target& t : targets) largest = std::max(largest, t.w);
    if (largest > 0 && std::isfinite(largest)) {
        for (Target& t : targets) t.w /= largest;
    }
    return targets;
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
            return a > 1 && b > 1 ? (a - 1) / (a + b - 2)
                                  : std::numeric_limits<double>::quiet_NaN();
        case JudgementKind::Mean:
            return boost::math::mean(d);
        case JudgementKind::Sd:
            return boost::math::standard_deviation(d);
        default:
            return 0;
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
        if (IsMass(j)) {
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
    }
    return {};
}

std::string Asked(const Judgement& j) {
    return IsMass(j) ? Text(j.Percent()) + " %" : Text(j.x);
}

std::string JoinAnd(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += i + 1 == parts.size() ? " and " : ", ";
        out += parts[i];
    }
    return out;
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
        FittedNumbers f;
        f.lowerQuantile = boost::math::quantile(d, lowP / 100);
        f.upperQuantile = boost::math::quantile(d, highP / 100);
        if (!any) {
            lowX = f.lowerQuantile;
            highX = f.upperQuantile;
        }
        f.lowerPercent = 100 * Cdf(a, b, lowX);
        f.upperPercent = 100 * Cdf(a, b, highX);
        f.mean = boost::math::mean(d);
        f.sd = boost::math::standard_deviation(d);
        if (a > 1 && b > 1) f.mode = boost::math::mode(d);
        f.median = boost::math::median(d);
        f.quantile05 = boost::math::quantile(d, 0.05);
        f.quantile95 = boost::math::quantile(d, 0.95);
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
        }
    }
    return s;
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
    if (!s.sds.empty() && s.means.empty()) return "sd without mean: an sd goes only with a mean";
    if (!s.sds.empty() && (!s.quantiles.empty() || !s.within.empty())) {
        return "sd with quantiles or within: an sd goes only with a mean, alone";
    }
    if (!s.within.empty() && !s.quantiles.empty()) {
        return "within with quantiles: give the interval's ends as quantiles instead, or "
               "within with a mode or a mean";
    }
    const bool centre = !s.modes.empty() || !s.means.empty();
    if (!centre && s.within.empty() && s.quantiles.size() == 1) {
        return "a single quantile: a second is missing (another q, a median, a mode or a mean)";
    }
    if (centre && s.quantiles.empty() && s.within.empty() && s.sds.empty()) {
        return std::string(s.modes.empty() ? "a mean" : "a mode") + " alone: a quantile, a within" +
               (s.modes.empty() ? " or an sd" : "") + " is missing";
    }
    return {};
}

struct Solution {
    double a = 0;
    double b = 0;
    std::vector<std::pair<double, double>> others;
    // The method found no member meeting its one statement: the note says
    // the closest was taken.
    bool closest = false;
};

std::optional<Solution> Solve(const SetShape& s, std::string& method, std::string& problem) {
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
        std::vector<Target> targets;
        for (const Judgement* j : s.quantiles) targets.push_back(TargetOf(*j));
        for (const Judgement* j : s.within) targets.push_back(TargetOf(*j));
        targets = Relative(std::move(targets));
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
    std::vector<Target> targets;
    for (const Judgement* j : s.quantiles) targets.push_back(TargetOf(*j));
    targets = Relative(std::move(targets));
    std::stable_sort(targets.begin(), targets.end(),
                     [](const Target& l, const Target& r) { return l.hi < r.hi; });
    Point2 p = LeastSquares(targets);
    // Two distinct statements have an exact root; when the descent did not
    // reach it, the bracketing search does.
    const bool pair = targets.size() == 2 && targets[0].hi < targets[1].hi;
    if (pair && !(p.s < 1e-26)) {
        if (const auto q = BracketedPair(targets[0], targets[1])) {
            const double qs = SumAt(targets, q->u, q->v);
            if (qs < p.s) p = {q->u, q->v, qs};
        }
    }
    if (!std::isfinite(p.s)) {
        problem = "no Beta distribution could be evaluated near these quantiles";
        return std::nullopt;
    }
    out.a = std::exp(p.u);
    out.b = std::exp(p.v);
    return out;
}

// The outcome and the note of r, whose Beta, judgements and alternatives are
// in place; `closest` when the method's family has no member that meets them.
void SetVerdict(const JudgementSet& set, bool closest, FitResult& r) {
    std::vector<std::string> gives;
    std::vector<std::string> misses;
    for (const JudgementResult& j : r.judgements) {
        const Judgement& asked = set.judgements[j.index];
        gives.push_back(Gives(asked, j));
        if (!j.met) misses.push_back(Gives(asked, j) + ", not " + Asked(asked));
    }
    if (misses.empty()) {
        r.outcome = Outcome::Fit;
        r.note = "every judgement met (" + r.method + "): the fitted distribution puts " +
                 JoinAnd(gives);
    } else {
        r.outcome = Outcome::Approximate;
        r.note = std::string(
                     closest ? "no member of the " + r.method + " meets the judgements; the closest"
                             : "no Beta meets every judgement; the " + r.method + " compromise") +
                 " misses: the fitted distribution puts " + JoinAnd(misses);
    }
    for (const Alternative& alt : r.alternatives) {
        r.note += "; " + BetaText(alt.a, alt.b) + " meets them as well";
    }
}

FitResult Fit(const JudgementSet& set) {
    FitResult r;
    r.outcome = Outcome::Error;
    if (std::string problem = ValidateJudgements(set); !problem.empty()) {
        r.note = std::move(problem);
        return r;
    }
    const SetShape s = ShapeOf(set);
    if (std::string problem = MethodProblem(s); !problem.empty()) {
        r.note = std::move(problem);
        return r;
    }
    std::string problem;
    const auto solution = Solve(s, r.method, problem);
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
    r.fitted = Numbers(set, solution->a, solution->b);
    for (const auto& [a, b] : solution->others) {
        r.alternatives.push_back({a, b, a / (a + b), a + b});
    }
    SetVerdict(set, solution->closest, r);
    return r;
}

// ---------------------------------------------------------------------------
// Sensitivity.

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

Sensitivity SetSensitivity(const JudgementSet& set, double a, double b) {
    Sensitivity out;
    for (std::size_t i = 0; i < set.judgements.size(); ++i) {
        JudgementSensitivity js;
        js.index = i;
        js.name = JudgementName(set.judgements[i]);
        Record(js, a, b, true);
        JudgementSet moved = set;
        Judgement& j = moved.judgements[i];
        const std::vector<JudgementNumber*> numbers = MovableNumbers(j);
        for (JudgementNumber* number : numbers) {
            const JudgementNumber original = *number;
            const bool percent = number == &j.percent;
            const double step = percent ? 1.0 : HalfLastDigit(original);
            for (const double sign : {-1.0, 1.0}) {
                *number = MakeJudgementNumber(original.value + sign * step, 15);
                const FitResult refit = Fit(moved);
                if (HasSolution(refit.outcome)) {
                    Record(js, static_cast<double>(refit.a), static_cast<double>(refit.b), false);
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
                             j.kind == JudgementKind::Within;
        if (percent) worst = std::fmax(worst, std::fabs(j.miss));
    }
    return worst;
}

FitResult FitJudgements(const JudgementSet& set, const FitOptions& options) {
    // Boost evaluates in its own precision; what its work does to the
    // floating-point flags must not reach the calculator's next calculation.
    const platform::fp::KeptFloatStatus kept;
    FitResult r = Fit(set);
    if (options.sensitivity && HasSolution(r.outcome)) {
        r.sensitivity = SetSensitivity(set, static_cast<double>(r.a), static_cast<double>(r.b));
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
    if (!(p.s < 1e-26)) {
        if (const auto q = BracketedPair(targets[0], targets[1])) {
            const double qs = SumAt(targets, q->u, q->v);
            if (qs < p.s) p = {q->u, q->v, qs};
        }
    }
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
    return r;
}

}  // namespace fit
