// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace fit {

// The most mass a Beta with a ≤ a1 and b ≤ b1, one of them at most 1, puts
// in an interval (lo, hi] of (0, 1), per unit of logit hi − logit lo
// (infinite when neither shape is at most 1). For the least-squares
// search, which rules out a box of shapes whose Betas all put too little
// mass between two statements.
double MostMassPerLogit(double a1, double b1);

// A box of shapes by their logarithms: ln a in [u0, u1], ln b in [v0, v1].
struct ShapeBox {
    double u0 = 0;
    double u1 = 0;
    double v0 = 0;
    double v1 = 0;
};

// A quantile statement with a margin: F(x) within `within` of `p`.
struct QuantileBand {
    double x = 0;
    double p = 0;
    double within = 0;
};

// The box that holds every Beta within both bands (lower.x < upper.x), for
// the least-squares search, which needs look no further for a Beta of lower
// sum. Nothing when a band reaches 0, 1 or the other band, or when a Beta
// the box is made from lies outside `limits` or is not found from (u, v),
// a point to start from (best one near the bands' Betas).
std::optional<ShapeBox> PairReach(const QuantileBand& lower, const QuantileBand& upper, double u,
                                  double v, const ShapeBox& limits);

}  // namespace fit
