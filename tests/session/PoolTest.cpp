// SPDX-License-Identifier: GPL-3.0-or-later
// The linear and log pools against the table that
// tests/reference/pool_reference.py writes with mpmath: the mixture's
// distribution function, density, quantiles, mean and sd, and the log pool's
// shapes. Each quantity's worst relative error is printed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "session/Pool.h"

namespace {

struct Row {
    std::string name;
    std::vector<session::WeightedBeta> components;
    std::string quantity;
    std::string argument;
    double value = 0;
};

std::vector<Row> ReadTable() {
    std::ifstream in(VANTREL_SESSION_TABLES "/pool_reference.tsv");
    std::vector<Row> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Row row;
        std::string components, value;
        std::getline(fields, row.name, '\t');
        std::getline(fields, components, '\t');
        std::getline(fields, row.quantity, '\t');
        std::getline(fields, row.argument, '\t');
        std::getline(fields, value, '\t');
        row.value = std::stod(value);
        std::istringstream parts(components);
        std::string part;
        while (parts >> part) {
            std::replace(part.begin(), part.end(), ':', ' ');
            std::istringstream numbers(part);
            session::WeightedBeta c;
            numbers >> c.weight >> c.beta.a >> c.beta.b;
            row.components.push_back(c);
        }
        rows.push_back(row);
    }
    return rows;
}

double Computed(const Row& row) {
    const session::LinearPool pool(row.components);
    if (row.quantity == "cdf") return pool.Cdf(std::stod(row.argument));
    if (row.quantity == "density") return pool.Density(std::stod(row.argument));
    if (row.quantity == "quantile") return pool.Quantile(std::stod(row.argument) / 100);
    if (row.quantity == "mean") return pool.Mean();
    if (row.quantity == "sd") return pool.Sd();
    if (row.quantity == "logpool-a") return session::LogPool(row.components).a;
    if (row.quantity == "logpool-b") return session::LogPool(row.components).b;
    ADD_FAILURE() << "unknown quantity " << row.quantity;
    return NAN;
}

TEST(PoolTable, MatchesTheReference) {
    const std::vector<Row> rows = ReadTable();
    ASSERT_GE(rows.size(), 200u) << "the table did not read";
    // Relative error allowed: the mixture's functions are sums of Boost.Math
    // values; a quantile inherits the distribution function's error divided
    // by the density, which is small but not tiny in the tables' tails.
    const std::map<std::string, double> tolerance = {
        {"cdf", 1e-13}, {"density", 1e-12},   {"quantile", 1e-13},  {"mean", 1e-15},
        {"sd", 1e-14},  {"logpool-a", 1e-15}, {"logpool-b", 1e-15},
    };
    std::map<std::string, std::pair<double, std::string>> worst;
    for (const Row& row : rows) {
        const double got = Computed(row);
        const double error = std::fabs(got - row.value) / std::fabs(row.value);
        const std::string where = row.name + " " + row.quantity + " " + row.argument;
        EXPECT_LE(error, tolerance.at(row.quantity))
            << where << ": " << got << " against " << row.value;
        if (error >= worst[row.quantity].first) worst[row.quantity] = {error, where};
    }
    for (const auto& [quantity, w] : worst) {
        std::cout << "worst relative error, " << quantity << ": " << w.first << " (" << w.second
                  << ")\n";
    }
}

TEST(Pool, RefusesWhatIsNotAPool) {
    using Components = std::vector<session::WeightedBeta>;
    EXPECT_THROW(session::LinearPool(Components{}), std::invalid_argument);
    EXPECT_THROW(session::LinearPool(Components{{0, {2, 3}}}), std::invalid_argument);
    EXPECT_THROW(session::LinearPool(Components{{1, {2, 3}}, {-1, {2, 3}}}), std::invalid_argument);
    EXPECT_THROW(session::LinearPool(Components{{1, {NAN, 3}}}), std::invalid_argument);
    EXPECT_THROW(session::LinearPool(Components{{1, {2, INFINITY}}}), std::invalid_argument);
    const Components none;
    EXPECT_THROW(session::LogPool(none), std::invalid_argument);
    const session::LinearPool pool(Components{{1, {2, 3}}});
    EXPECT_THROW(pool.Quantile(0), std::invalid_argument);
    EXPECT_THROW(pool.Quantile(1), std::invalid_argument);
}

// Only the ratios of the weights count: weights near the largest double,
// whose plain total overflows, pool exactly as the same ratios in small
// numbers do.
TEST(Pool, HugeWeightsPoolByTheirRatios) {
    using Components = std::vector<session::WeightedBeta>;
    const Components huge{{1e308, {2, 5}}, {1e308, {6, 3}}};
    const Components unit{{1, {2, 5}}, {1, {6, 3}}};
    const session::LinearPool a(huge);
    const session::LinearPool b(unit);
    for (const double p : {0.05, 0.5, 0.95}) EXPECT_EQ(a.Quantile(p), b.Quantile(p));
    EXPECT_EQ(a.Mean(), b.Mean());
    const session::BetaShape log = session::LogPool(huge);
    EXPECT_EQ(log.a, 4);
    EXPECT_EQ(log.b, 4);
    const std::vector<double> shares =
        session::WeightShares(std::vector<double>{1.5e308, 1e308, 5e307});
    const std::vector<double> expected{0.5, 1.0 / 3, 1.0 / 6};
    ASSERT_EQ(shares.size(), expected.size());
    for (std::size_t i = 0; i < shares.size(); ++i) EXPECT_NEAR(shares[i], expected[i], 4e-16);
    EXPECT_THROW(session::WeightShares(std::vector<double>{}), std::invalid_argument);
    EXPECT_THROW(session::WeightShares(std::vector<double>{1, INFINITY}), std::invalid_argument);
}

// A density without bound at an end is +infinity there, not an exception,
// and the distribution function stays within [0, 1] around the ends.
TEST(Pool, UnboundedDensityAtTheEnds) {
    const session::LinearPool pool(
        std::vector<session::WeightedBeta>{{1, {0.5, 2}}, {1, {3, 0.4}}});
    EXPECT_EQ(pool.Density(0), INFINITY);
    EXPECT_EQ(pool.Density(1), INFINITY);
    EXPECT_EQ(pool.Cdf(-1), 0);
    EXPECT_EQ(pool.Cdf(0), 0);
    EXPECT_EQ(pool.Cdf(1), 1);
    EXPECT_EQ(pool.Cdf(2), 1);
}

}  // namespace
