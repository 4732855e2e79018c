// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An elicitation session: the experts, what each of them said, how much each
// counts in the pool, free-text notes, and which pooled prior is "the prior".
// Plain values with no behaviour beyond comparison; reading and writing them
// is SessionFile.h, pooling is Pool.h, fitting and pooling a whole session
// Priors.h. No Qt.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fit/Judgement.h"

namespace session {

// The judgement kinds an expert can state are the judgement grammar's:
// "q P X [w W]", "median X", "mode M", "mean M", "sd S", "within L U P".
using fit::JudgementKind;

// The kind's name in a session file: "quantile", "median", "mode", "mean",
// "sd", "within".
std::string_view KindName(JudgementKind kind);

// The kind with that file name; nullopt for any other text.
std::optional<JudgementKind> KindNamed(std::string_view name);

// One judgement as the expert stated it. Every number is kept as the text
// that was written ("0.15", not 0.15): how many digits were written is part
// of what the expert said, and the sensitivity of a fit moves each value by
// half a unit of its last digit. Only the fields of the kind are used; the
// others stay empty.
//   Quantile: p (percent at or below x), x, weight (empty: the default, 1)
//   Median:   x
//   Mode:     m
//   Mean:     m
//   Sd:       s
//   Within:   l, u, p (percent between l and u)
struct Judgement {
    JudgementKind kind = JudgementKind::Quantile;
    std::string p;
    std::string x;
    std::string weight;
    std::string m;
    std::string s;
    std::string l;
    std::string u;

    bool operator==(const Judgement&) const = default;
};

// The judgement as one statement of the judgement grammar, the way an
// expert types it: "q 5 0.15", "q 50 0.3 w 2", "mode 0.2", "within 0.2 0.6 90".
std::string GrammarText(const Judgement& judgement);

// Shorthands for building judgements in code.
Judgement Quantile(std::string p, std::string x, std::string weight = {});
Judgement Median(std::string x);
Judgement Mode(std::string m);
Judgement Mean(std::string m);
Judgement Sd(std::string s);
Judgement Within(std::string l, std::string u, std::string p);

struct Expert {
    std::string name;
    // Relative weight in the pools; the pools divide by the sum of the
    // weights, so equal weights (the default) count every expert the same.
    double weight = 1;
    std::string notes;
    std::vector<Judgement> judgements;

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
