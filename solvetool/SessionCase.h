#pragma once
// vantrel-solve --session: a session file's experts and pooled priors as
// rows. One row per expert in the session's order, the expert's judgements
// fitted as a case of --judgements is; then the Beta closest to the linear
// pool and the log pool. The row of the prior the session chose is marked.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "session/Session.h"
#include "solvetool/JudgementCase.h"

namespace solvetool {

struct SessionRow {
    session::PriorChoice prior = session::PriorChoice::Expert;
    // With PriorChoice::Expert: the expert's index in the session (0-based;
    // 1-based in the output).
    std::size_t expert = 0;
    // The expert's name as the file gives it; for a pooled prior, what it is
    // ("the Beta closest to the linear pool", "the log pool").
    std::string name;
    // This row is the prior the session chose.
    bool chosen = false;
    // For an expert, the judgements and their fit; for the closest Beta, the
    // pool's quantiles it was fitted to; the log pool has no judgements.
    JudgementRow row;
};

// Every row of the session. `sensitivity` also fills each fit's sensitivity.
// Without any expert that has a fit there is no pool: both pool rows are
// error rows that say so.
std::vector<SessionRow> SessionRows(const session::Session& session, bool sensitivity);

// The session in the file at `path`, or on standard input for "-". Throws
// session::SessionFileError naming the file ("standard input" for "-") and
// what is wrong.
session::Session ReadSessionFile(const std::string& path);

// The row's label in the plain-text and model-code formats:
// "expert 1: Ingrid Sørensen", "the Beta closest to the linear pool", with
// " (the session's prior)" after the chosen one. `name` is the name as the
// format may show it (escaped for a comment, say).
std::string SessionRowLabel(const SessionRow& row, std::string_view name);

}  // namespace solvetool
