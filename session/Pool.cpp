// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/Pool.h"

#include <algorithm>
#include <boost/math/distributions/beta.hpp>
#include <boost/math/tools/roots.hpp>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace session {

namespace {

// Infinite densities at the ends come back as +infinity, not as exceptions.
using Policy = boost::math::policies::policy<
    boost::math::policies::overflow_error<boost::math::policies::ignore_error>>;
using Beta = boost::math::beta_distribution<double, Policy>;

std::vector<WeightedBeta> Normalised(std::vector<WeightedBeta> components) {
    if (components.empty()) throw std::invalid_argument("a pool needs at least one expert");
    std::vector<double> weights;
    for (const WeightedBeta& c : components) {
        const bool good =
            std::isfinite(c.beta.a) && c.beta.a > 0 && std::isfinite(c.beta.b) && c.beta.b > 0;
        if (!good) throw std::invalid_argument("a pool's weights and shapes must be above 0");
        weights.push_back(c.weight);
    }
    const std::vector<double> shares = WeightShares(weights);
    for (std::size_t i = 0; i < components.size(); ++i) components[i].weight = shares[i];
    return components;
}

double ComponentMean(const BetaShape& s) {
    return s.a / (s.a + s.b);
}

double ComponentVariance(const BetaShape& s) {
    const double n = s.a + s.b;
    return s.a * s.b / (n * n * (n + 1));
}

}  // namespace

std::vector<double> WeightShares(std::span<const double> weights) {
    double largest = 0;
    for (const double w : weights) {
        if (!(std::isfinite(w) && w > 0)) {
            throw std::invalid_argument("a pool's weights and shapes must be above 0");
        }
        largest = std::max(largest, w);
    }
    // The plain total where it can be formed. Where it overflows (weights
    // near the largest double), each weight is divided by the largest first:
    // then every one is at most 1 and their total lies between 1 and their
    // number. Either way only the ratios count.
    double total = 0;
    for (const double w : weights) total += w;
    double scale = 1;
    if (!std::isfinite(total)) {
        scale = largest;
        total = 0;
        for (const double w : weights) total += w / scale;
    }
    if (!(std::isfinite(total) && total > 0)) {
        throw std::invalid_argument("the experts' weights have no total to divide by");
    }
    std::vector<double> shares;
    shares.reserve(weights.size());
    for (const double w : weights) shares.push_back(w / scale / total);
    return shares;
}

LinearPool::LinearPool(std::vector<WeightedBeta> components)
    : components_(Normalised(std::move(components))) {}

double LinearPool::Cdf(double x) const {
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    double sum = 0;
    for (const WeightedBeta& c : components_) {
        sum += c.weight * boost::math::cdf(Beta(c.beta.a, c.beta.b), x);
    }
    return std::min(sum, 1.0);
}

double LinearPool::Density(double x) const {
    if (x < 0 || x > 1) return 0;
    double sum = 0;
    for (const WeightedBeta& c : components_) {
        sum += c.weight * boost::math::pdf(Beta(c.beta.a, c.beta.b), x);
    }
    return sum;
}

double LinearPool::Quantile(double p) const {
    if (!(p > 0 && p < 1)) throw std::invalid_argument("a pool quantile needs p in (0, 1)");
    // F(x) <= p at the smallest component quantile (every component puts at
    // most p there) and >= p at the largest, so the two bracket the root.
    // The component quantiles are estimates, so the bracket is checked and
    // widened to the whole of [0, 1] where it fails.
    double low = 1;
    double high = 0;
    for (const WeightedBeta& c : components_) {
        try {
            const double q = boost::math::quantile(Beta(c.beta.a, c.beta.b), p);
            low = std::min(low, q);
            high = std::max(high, q);
        } catch (const std::exception&) {
            // Boost.Math's inner Newton iteration gave up (it does for some
            // shapes below 1); search the whole interval instead.
            low = 0;
            high = 1;
        }
    }
    const auto f = [&](double x) { return Cdf(x) - p; };
    double fLow = f(low);
    double fHigh = f(high);
    if (fLow == 0) return low;
    if (fHigh == 0) return high;
    if (!(fLow < 0)) {
        low = 0;
        fLow = -p;
    }
    if (!(fHigh > 0)) {
        high = 1;
        fHigh = 1 - p;
    }
    std::uintmax_t iterations = 200;
    const auto [a, b] = boost::math::tools::toms748_solve(
        f, low, high, fLow, fHigh,
        boost::math::tools::eps_tolerance<double>(std::numeric_limits<double>::digits - 2),
        iterations);
    return a + (b - a) / 2;
}

double LinearPool::Mean() const {
    double mean = 0;
    for (const WeightedBeta& c : components_) mean += c.weight * ComponentMean(c.beta);
    return mean;
}

double LinearPool::Sd() const {
    const double mean = Mean();
    double variance = 0;
    for (const WeightedBeta& c : components_) {
        const double d = ComponentMean(c.beta) - mean;
        variance += c.weight * (ComponentVariance(c.beta) + d * d);
    }
    return std::sqrt(variance);
}

BetaShape LogPool(std::span<const WeightedBeta> components) {
    const std::vector<WeightedBeta> normalised =
        Normalised(std::vector<WeightedBeta>(components.begin(), components.end()));
    BetaShape pooled;
    for (const WeightedBeta& c : normalised) {
        pooled.a += c.weight * c.beta.a;
        pooled.b += c.weight * c.beta.b;
    }
    return pooled;
}

}  // namespace session
