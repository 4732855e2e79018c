// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace fit {

// The most mass a Beta with a ≤ a1 and b ≤ b1, one of them at most 1, puts
// in an interval (lo, hi] of (0, 1), per unit of logit hi − logit lo
// (infinite when neither shape is at most 1). For the least-squares
// search, which rules out a box of shapes whose Betas all put too little
// mass between two statements.
double MostMassPerLogit(double a1, double b1);

}  // namespace fit
