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

}  // namespace fit
