// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace fit {

// The regularised incomplete beta function I_x(a, b): the same doubles as
// Boost.Math's ibeta with promotion to long double off and every error
// ignored (NaN where it cannot be evaluated), without building the
// factorial table on every call of its series for one small and one large
// shape. For the fitter only; the calculator keeps its own path.
double IncompleteBeta(double a, double b, double x);

// I_x(a, b) by the continued fraction alone where both shapes are at least
// 0.01 (IncompleteBeta elsewhere): within kIncompleteBetaFractionError of
// IncompleteBeta, and several times faster where that sums the series for
// one small and one large shape. For bounds that allow for the difference.
double IncompleteBetaFraction(double a, double b, double x);
inline constexpr double kIncompleteBetaFractionError = 1e-12;

// I_x(a, b) by the continued fraction for every shape, for bounds that allow
// for `*error` (the most it may differ from IncompleteBeta): below 0.01 a
// shape costs the fraction more of its accuracy (kSmallShapeFractionError),
// and where the fraction fails IncompleteBeta answers (error 0).
double IncompleteBetaFractionAnyShape(double a, double b, double x, double* error);
inline constexpr double kSmallShapeFractionError = 1e-8;

// A point x in (0, 1) with the logarithms the fraction's leading term takes
// of it, worked out once for a search that evaluates I_x at many shapes.
struct FractionPoint {
    explicit FractionPoint(double at);
    double x = 0;
    double logX = 0;     // ln x
    double logRest = 0;  // ln (1 − x)
};

// I_x(a, b) by the continued fraction at fixed shapes for many x: the part of
// the fraction's leading term x^a (1 − x)^b / B(a, b) that depends on the
// shapes alone is worked out once, and the rest is exp of a sum of products.
// `*error` is the most a value may differ from IncompleteBeta: that of
// IncompleteBetaFractionAnyShape, widened by what rounding in the exponent
// may cost. Where that would be more than kSharedShapesMostError (shapes in
// the thousands and more) a value is IncompleteBetaFractionAnyShape's.
//
// The fraction is summed until successive convergents agree to `tolerance`
// (relative; the library's precision when smaller), which costs the value up
// to kFractionToleranceCost times that much, relative, in its declared error:
// a search that needs F only to a few digits stops sooner.
class FractionAtShapes {
  public:
    FractionAtShapes(double a, double b);
    double At(const FractionPoint& p, double* error, double tolerance = 0) const;

  private:
    double a_ = 0;
    double b_ = 0;
    double scale_ = 0;   // the leading term's factor from the shapes alone
    double shiftA_ = 0;  // ln((a + b + g − ½) / (a + g − ½)), g Lanczos's
    double shiftB_ = 0;  // the same for b
};
inline constexpr double kSharedShapesMostError = 1e-11;
inline constexpr double kFractionToleranceCost = 16;
inline constexpr int kFractionMostTerms = 1000000;  // the library's limit on a fraction's terms

}  // namespace fit
