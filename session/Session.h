// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An elicitation session: the experts, what each of them said, how much each
// counts in the pool, free-text notes, and which pooled prior is "the prior".
// Plain values with no behaviour beyond comparison; editing them so that
// they stay whole is Document.h, reading and writing them SessionFile.h,
// pooling Pool.h, fitting and pooling a whole session and saying which Beta
// is its prior Priors.h. No Qt.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fit/Judgement.h"
#include "session/Pool.h"

namespace session {

// The judgements an expert states are the judgement grammar's own type:
// "q P X [w W]", "median X [w W]", "mode M", "mean M", "sd S",
// "within L U P", every number kept with the text that was written ("0.15",
// not 0.15): how many digits were written is part of what the expert said,
// and the sensitivity of a fit moves each value by half a unit of its last
// digit.
using fit::Judgement;
using fit::JudgementKind;

// The kind's name in a session file: "quantile", "median", "mode", "mean",
// "sd", "within".
std::string_view KindName(JudgementKind kind);

// The kind with that file name; nullopt for any other text.
std::optional<JudgementKind> KindNamed(std::string_view name);

struct Expert {
    std::string name;
    // Relative weight in the pools; the pools divide by the sum of the
    // weights, so equal weights (the default) count every expert the same.
    double weight = 1;
    std::string notes;
    std::vector<Judgement> judgements;
    // The Beta picked in place of the fitter's answer, among the other Betas
    // that meet the judgements as well (fit::FitResult::alternatives); empty
    // for the fitter's own answer. It belongs to these judgements: any
    // change to them clears it (see Document).
    std::optional<BetaShape> picked;

    bool operator==(const Expert&) const = default;
};

// Which prior the session hands on (to Copy as, the report and the command
// line).
enum class PriorChoice {
    LinearBeta,  // the single Beta closest to the linear pool
    LogPool,     // Beta(sum of w·a, sum of w·b) with normalised weights
    Expert,      // one expert's own fit
};

// The choice's name in a session file: "linear-beta", "log-pool", "expert".
std::string_view PriorChoiceName(PriorChoice choice);
std::optional<PriorChoice> PriorChoiceNamed(std::string_view name);

struct ChosenPrior {
    PriorChoice choice = PriorChoice::LinearBeta;
    // With PriorChoice::Expert: the expert's index in Session::experts
    // (0-based here, 1-based in the file, as "expert 2" in messages).
    std::size_t expert = 0;

    bool operator==(const ChosenPrior&) const = default;
};

struct Session {
    std::string notes;
    std::vector<Expert> experts;
    ChosenPrior prior;
    // The program that wrote the file this session was read from (its
    // --version line, such as "vantrel 1.1.0"); empty for a session that was
    // never saved. Saving writes the running program's line instead.
    std::string savedBy;

    bool operator==(const Session&) const = default;
};

}  // namespace session
