// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pooling the experts' Betas into one prior.
//
// The linear pool is the weighted mixture of the experts' Beta densities.
// Its distribution function, density, mean and sd come exactly from the
// mixture (no sampling); its quantiles are roots of the mixture's
// distribution function. The log pool is the normalised weighted geometric
// mean of the densities, which for Betas is again a Beta:
// Beta(sum of w·a, sum of w·b) with the weights summing to 1.
// The single Beta closest to the linear pool is a fit of the pool's
// quantiles (ClosestBetaPercents) by the judgement fitter, so it carries the
// fitter's verdict.

#include <array>
#include <span>
#include <vector>

namespace session {

struct BetaShape {
    double a = 0;
    double b = 0;

    bool operator==(const BetaShape&) const = default;
};

struct WeightedBeta {
    double weight = 0;  // any positive value; the pools normalise
    BetaShape beta;
};

// The percentages at which the pool's quantiles are given.
inline constexpr std::array<double, 5> kPoolPercents = {5, 25, 50, 75, 95};

// The percentages whose pool quantiles the closest Beta is fitted to (least
// squares on the probability scale).
inline constexpr std::array<double, 7> kClosestBetaPercents = {5, 10, 25, 50, 75, 90, 95};

// Each weight's share of their total, the shares summing to 1: only the
// ratios of the weights count, so any finite weights above 0 work, 1e308
// beside 1e308 as well as 1 beside 1. Throws std::invalid_argument for a
// weight that is not a finite number above 0, saying so, or when the total
// cannot be formed.
std::vector<double> WeightShares(std::span<const double> weights);

class LinearPool {
  public:
    // Throws std::invalid_argument without a component, or when a weight or
    // shape is not a finite number above 0.
    explicit LinearPool(std::vector<WeightedBeta> components);

    // The components with their weights normalised to sum to 1.
    const std::vector<WeightedBeta>& Components() const { return components_; }

    // Probability at or below x (0 below 0, 1 above 1).
    double Cdf(double x) const;
    // The mixture density; +infinity at an end where a component's density
    // has no bound.
    double Density(double x) const;
    // The x where Cdf reaches p, for p in (0, 1): a bracketing root search
    // (TOMS 748) between the smallest and the largest component quantile at
    // p, which always enclose the mixture's. Accurate to a few units in the
    // last place of x. Where the distribution function is flat at p (p is
    // the total weight of experts whose mass ends before the others' begins)
    // every x of the flat stretch gives p in double arithmetic, and the
    // result is one of them.
    double Quantile(double p) const;
    double Mean() const;
    // From the law of total variance: sum of w·(var + (mean − pool mean)²),
    // with no cancellation between large terms.
    double Sd() const;

  private:
    std::vector<WeightedBeta> components_;
};

// Beta(sum of w·a, sum of w·b), the weights normalised. Throws
// std::invalid_argument as LinearPool does.
BetaShape LogPool(std::span<const WeightedBeta> components);

}  // namespace session
