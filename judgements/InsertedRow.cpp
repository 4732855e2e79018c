// SPDX-License-Identifier: GPL-3.0-or-later
#include "judgements/InsertedRow.h"

#include <algorithm>

#include "fit/Judgement.h"
#include "fit/JudgementFit.h"
#include "platform/NumberText.h"

namespace judgements {

using K = fit::JudgementKind;

namespace {

// The halfway quantile of NewRow, or 50 % at the median with no quantile.
session::Judgement HalfwayQuantile(const std::vector<session::Judgement>& rows, int after,
                                   double median) {
    // A quantile as a point: p in percent from 0 to 100, x on the scale from 0 to 1.
    struct Point {
        double p = 0;
        double x = 0;
    };
    const auto text = [](double v) { return platform::FormatGeneral(v, 6, '.'); };
    std::vector<Point> points;
    std::optional<Point> base;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const session::Judgement& j = rows[r];
        if (j.kind != K::Quantile && j.kind != K::Median) continue;
        const Point point{j.Percent().value, j.x.value};
        // Points on or outside the ends are left out: halving towards them would give no usable
        // row. Written as a negated test, it drops a NaN too.
        if (!(point.p > 0 && point.p < 100 && point.x > 0 && point.x < 1)) continue;
        points.push_back(point);
        // The base stays empty when row `after` is of another kind, was dropped above or is -1.
        if (static_cast<int>(r) == after) base = point;
    }
    if (points.empty())
        return fit::QuantileJudgement("50", platform::FormatGeneral(median, 3, '.'));
    const auto byPercent = [](const Point& l, const Point& r) { return l.p < r.p; };
    if (!base) base = *std::max_element(points.begin(), points.end(), byPercent);
    // The end of the scale stands in when no quantile is higher. With 10 % at 0.2 and 50 % at 0.4,
    // a base of the first gives 30 % at 0.3; a base of the second gives 75 % at 0.7.
    Point upper{100, 1};
    // Looks for the nearest higher percent whatever the order of the rows; a row at the same
    // percent as the base is passed over.
    for (const Point& point : points)
        if (point.p > base->p && point.p < upper.p) upper = point;
    return fit::QuantileJudgement(text((base->p + upper.p) / 2), text((base->x + upper.x) / 2));
}

// The middle of the first within among the rows; empty without one.
std::optional<double> WithinMiddle(const std::vector<session::Judgement>& rows) {
    // A within from 0.2 to 0.6 gives 0.4. One that reaches outside 0 to 1 is skipped and the next
    // is tried.
    for (const session::Judgement& j : rows)
        if (j.kind == K::Within && j.x.value >= 0 && j.upper.value <= 1)
            return (j.x.value + j.upper.value) / 2;
    return std::nullopt;
}

}  // namespace

std::optional<session::Judgement> NewRow(const std::vector<session::Judgement>& rows, int after,
                                         const std::optional<fit::FittedNumbers>& fitted,
                                         std::string* refusal) {
    const auto text = [](double v) { return platform::FormatGeneral(v, 6, '.'); };
    // Row -1 gives position 0, before the first; a row past the end is clamped to appending.
    const auto at = static_cast<long>(std::clamp(after + 1, 0, static_cast<int>(rows.size())));
    // Tries a candidate in a copy of the rows at the very place it would go; an empty string means
    // that the whole set accepts it.
    const auto problemWith = [&](const session::Judgement& added) {
        fit::JudgementSet set{rows};
        set.judgements.insert(set.judgements.begin() + at, added);
        return fit::SetProblem(set);
    };
    const session::Judgement quantile = HalfwayQuantile(rows, after, fitted ? fitted->median : 0.5);
    const std::string quantileProblem = problemWith(quantile);
    if (quantileProblem.empty()) return quantile;
    // A set that does not fit yet for another reason (a cell that does not
    // read) still gets its quantile: the row adds no trouble of its own.
    if (quantileProblem == fit::SetProblem(fit::JudgementSet{rows})) return quantile;

    std::vector<session::Judgement> others;
    const std::optional<double> middle = WithinMiddle(rows);
    // The mean is tried before the mode. A fit may have no mode, and then the mean is the sole
    // candidate left.
    if (fitted) {
        others.push_back(fit::MeanJudgement(text(fitted->mean)));
        if (fitted->mode) others.push_back(fit::ModeJudgement(text(*fitted->mode)));
    } else if (middle) {
        others.push_back(fit::MeanJudgement(text(*middle)));
        others.push_back(fit::ModeJudgement(text(*middle)));
    }
    for (const session::Judgement& other : others)
        if (problemWith(other).empty()) return other;
    // The reason given is the quantile's, as that is the row tried first; the problems of the mean
    // and the mode are dropped. On success the string is left untouched.
    if (refusal != nullptr) *refusal = quantileProblem;
    return std::nullopt;
}

}  // namespace judgements
