// SPDX-License-Identifier: GPL-3.0-or-later
#include "fit/ShapeBounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

}  // namespace fit
