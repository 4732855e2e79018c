// SPDX-License-Identifier: GPL-3.0-or-later
#include "fit/ShapeBounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "fit/IncompleteBeta.h"

namespace fit {

// The density t^(a − 1) (1 − t)^(b − 1) / B(a, b) is at most
// 1 / (t (1 − t)), whose integral is logit t, times 1 / B(a1, b1) (B falls
// as either shape rises). With Γ(1 + s) ≥ 0.8856 for s in [0, 1]:
//   1 / B(a, b) ≤ a b^a / 0.8856 for a ≤ 1 (Wendel: Γ(b + a) ≤ b^a Γ(b)),
//   likewise b a^b / 0.8856 for b ≤ 1, and for both at most 1
//   1 / B(a, b) = ab / (a + b) · Γ(1 + a + b) / (Γ(1 + a) Γ(1 + b)) with
//   Γ(1 + a + b) at most 1 (a + b ≤ 1) or 2.
double MostMassPerLogit(double a1, double b1) {
    constexpr double kLeastGamma = 0.8856;  // the least of Γ on [1, 2] is 0.88560319...
    double most = std::numeric_limits<double>::infinity();
    if (a1 <= 1) most = std::min(most, a1 * std::pow(b1, a1) / kLeastGamma);
    if (b1 <= 1) most = std::min(most, b1 * std::pow(a1, b1) / kLeastGamma);
    if (a1 <= 1 && b1 <= 1) {
        const double gammaOfSum = a1 + b1 <= 1 ? 1.0 : 2.0;
        most = std::min(most, a1 * b1 / (a1 + b1) * gammaOfSum / (kLeastGamma * kLeastGamma));
    }
    return most;
}

namespace {

// F at the two statements' X at (u, v) = (ln a, ln b), by the fraction
// (where it may stop at kPairTolerance, relative: the roots need no more),
// with the larger of their declared errors.
constexpr double kPairTolerance = 1e-8;
std::array<double, 2> PairAt(const FractionPoint& lower, const FractionPoint& upper, double u,
                             double v, double& error) {
    const double a = std::exp(u);
    const double b = std::exp(v);
    double el = 0;
    double eu = 0;
    std::array<double, 2> f{};
    if (a >= 0.01 && b >= 0.01) {
        const FractionAtShapes shapes(a, b);
        f = {shapes.At(lower, &el, kPairTolerance), shapes.At(upper, &eu, kPairTolerance)};
    } else {
        f = {IncompleteBetaFractionAnyShape(a, b, lower.x, &el),
             IncompleteBetaFractionAnyShape(a, b, upper.x, &eu)};
    }
    error = std::max(el, eu);
    return f;
}

// F at the two X at a point, with its derivatives in ln a and ln b
// (forward differences).
struct PairSlope {
    std::array<double, 2> f{};
    double error = 0;  // F's declared error
    std::array<double, 2> du{};
    std::array<double, 2> dv{};

    PairSlope(const FractionPoint& lower, const FractionPoint& upper, double u, double v,
              std::array<double, 2> at, double atError)
        : f(at), error(atError) {
        constexpr double kStep = 1e-7;
        double e = 0;
        const std::array<double, 2> fu = PairAt(lower, upper, u + kStep, v, e);
        const std::array<double, 2> fv = PairAt(lower, upper, u, v + kStep, e);
        for (std::size_t n = 0; n < 2; ++n) {
            du[n] = (fu[n] - f[n]) / kStep;
            dv[n] = (fv[n] - f[n]) / kStep;
        }
    }
};

// A root and how far the true one may be from it (in ln a and in ln b).
struct Root {
    double u = 0;
    double v = 0;
    double off = 0;
};

// The Beta with F = q at both X, by a chord method from (u, v) (where F and
// its slopes are `slope`; they are worked out again where the steps stop
// halving). The box needs its corners only to well within the search's
// cells: the iteration stops once a step is below kRootClose and at most
// half the last, where the rest of the way is at most the step itself;
// F's error moves the root by the inverse Jacobian's share of it.
std::optional<Root> PairRoot(const FractionPoint& lower, const FractionPoint& upper,
                             std::array<double, 2> q, double u, double v, PairSlope slope,
                             const ShapeBox& limits) {
    constexpr double kRootClose = 1e-4;
    constexpr int kMostIterations = 40;
    double last = std::numeric_limits<double>::infinity();
    bool fresh = true;
    for (int it = 0; it < kMostIterations; ++it) {
        double error = slope.error;
        std::array<double, 2> f = slope.f;
        if (it > 0) f = PairAt(lower, upper, u, v, error);
        if (!fresh) {
            slope = PairSlope(lower, upper, u, v, f, error);
            fresh = true;
        }
        const double rl = f[0] - q[0];
        const double ru = f[1] - q[1];
        if (!(std::isfinite(rl) && std::isfinite(ru))) return std::nullopt;
        const std::array<double, 2>& ju = slope.du;
        const std::array<double, 2>& jv = slope.dv;
        const double det = ju[0] * jv[1] - jv[0] * ju[1];
        if (!(std::fabs(det) > 0) || !std::isfinite(det)) return std::nullopt;
        double du = -(jv[1] * rl - jv[0] * ru) / det;
        double dv = -(ju[0] * ru - ju[1] * rl) / det;
        const double size = std::fabs(du) + std::fabs(dv);
        const bool halving = it > 0 && size <= last / 2;
        if (size < kRootClose && halving) {
            // F off by its error moves the root by up to this, doubled for
            // the Jacobian's own error.
            const double moved =
                4 * error *
                (std::fabs(jv[1]) + std::fabs(jv[0]) + std::fabs(ju[0]) + std::fabs(ju[1])) /
                std::fabs(det);
            if (!(moved < kRootClose)) return std::nullopt;
            return Root{u + du, v + dv, 2 * size + moved};
        }
        if (size > 1) {  // a long step: only its direction is trusted
            du /= size;
            dv /= size;
        }
        if (it > 0 && !halving) fresh = false;
        last = size;
        u += du;
        v += dv;
        if (!(u > limits.u0 && u < limits.u1 && v > limits.v0 && v < limits.v1))
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

// Through any two quantiles 0 < q_l < q_u < 1 at x_l < x_u passes exactly
// one Beta, so (a, b) ↦ (F(x_l), F(x_u)) maps the shapes one to one onto
// those pairs, and the Betas within both bands are the image of the
// rectangle of the bands (when it lies among those pairs). Its edges are
// curves along which one F is fixed, and there a and b rise together (F
// falls as a rises and rises as b does): each edge's extremes of ln a and
// ln b are at its ends. The box of the four Betas through the rectangle's
// corners therefore holds every Beta within both bands; it is widened by
// how far each of the four may be from the root found.
std::optional<ShapeBox> PairReach(const QuantileBand& lower, const QuantileBand& upper, double u,
                                  double v, const ShapeBox& limits) {
    const bool inside =
        lower.x > 0 && lower.x < upper.x && upper.x < 1 && lower.p - lower.within > 0 &&
        lower.p + lower.within < upper.p - upper.within && upper.p + upper.within < 1;
    if (!inside) return std::nullopt;
    const FractionPoint xl(lower.x);
    const FractionPoint xu(upper.x);
    double error = 0;
    const std::array<double, 2> f = PairAt(xl, xu, u, v, error);
    const PairSlope slope(xl, xu, u, v, f, error);
    ShapeBox box{limits.u1, limits.u0, limits.v1, limits.v0};
    for (const double ql : {lower.p - lower.within, lower.p + lower.within}) {
        for (const double qu : {upper.p - upper.within, upper.p + upper.within}) {
            const std::optional<Root> at = PairRoot(xl, xu, {ql, qu}, u, v, slope, limits);
            if (!at) return std::nullopt;
            box.u0 = std::min(box.u0, at->u - at->off);
            box.u1 = std::max(box.u1, at->u + at->off);
            box.v0 = std::min(box.v0, at->v - at->off);
            box.v1 = std::max(box.v1, at->v + at->off);
        }
    }
    return box;
}

}  // namespace fit
