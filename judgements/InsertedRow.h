// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The row Insert adds to an expert's judgements.

#include <optional>
#include <string>
#include <vector>

#include "fit/FitResult.h"
#include "session/Session.h"

namespace judgements {

// The row Insert adds after row `after` (-1: before the first), valid
// where it stands. A quantile halfway in percent and in x between the
// quantile of that row (or, when that row is of another kind, the highest
// quantile) and the next higher one, or 100 % at 1 above the highest; with
// no quantile that reads, 50 % at the fitted median (0.5 without a fit).
// Where the set takes no further quantile (a mean with an sd, a within), a
// mean, else a mode, at the fit's own (the middle of a within without a
// fit), when the set takes it. Without any such row, `refusal` says why and
// nothing is returned.
std::optional<session::Judgement> NewRow(const std::vector<session::Judgement>& rows, int after,
                                         const std::optional<fit::FittedNumbers>& fitted,
                                         std::string* refusal = nullptr);

}  // namespace judgements
