/*
 * Turns a session into a list of result rows and gives each row its label. SessionRows has
 * PoolSession do the fitting, pairs every expert's fit with that expert's judgement text, then
 * appends two rows for the pooled priors. Expert rows stand at their index in the session, and the
 * pool step relies on this to look one up.
 */
#include "solvetool/SessionCase.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

#include "fit/Judgement.h"
#include "platform/NumberText.h"
#include "session/Priors.h"
#include "session/SessionFile.h"

namespace solvetool {
namespace {

constexpr std::string_view kStandardInput = "standard input";
constexpr std::string_view kNoPool = "no expert has a fit, so there is no pool";

SessionRow PoolRow(session::PriorChoice prior, std::string name) {
    SessionRow row;
    row.prior = prior;
    row.name = std::move(name);
    return row;
}

}  // namespace

std::vector<SessionRow> SessionRows(const session::Session& s, bool sensitivity) {
    // Not const, because the experts' fits are moved out of it into the rows below; the pool
    // members are still read after that.
    session::PooledSession pooled =
        session::PoolSession(s, fit::FitOptions{.sensitivity = sensitivity});
    std::vector<SessionRow> rows;
    for (std::size_t e = 0; e < s.experts.size(); ++e) {
        SessionRow row;
        row.expert = e;
        row.name = s.experts[e].name;
        const fit::JudgementSet set = session::ExpertSet(s.experts[e]);
        const std::string line = fit::JudgementText(set);
        row.row.words = JudgementWords(line);
        // The canonical text is set only when validation reports nothing. The words are kept
        // either way, so a rejected set still shows what was stated.
        if (fit::ValidateJudgements(set).empty()) row.row.canonical = line;
        row.row.result = std::move(pooled.experts[e]);
        // Both tests are needed: when the session chose a pool, no expert row is marked, even if
        // prior.expert equals e.
        row.chosen = s.prior.choice == session::PriorChoice::Expert && s.prior.expert == e;
        rows.push_back(std::move(row));
    }

    SessionRow linear =
        PoolRow(session::PriorChoice::LinearBeta, "the Beta closest to the linear pool");
    SessionRow log = PoolRow(session::PriorChoice::LogPool, "the log pool");
    if (pooled.linear && pooled.closestBeta && pooled.logPool) {
        // With one expert in the pool its Beta is the closest, fitted to that
        // expert's judgements, not to the pool's quantiles.
        const std::string canonical =
            pooled.pooled.size() == 1
                ? rows[pooled.pooled.front()].row.Echo()
                : fit::JudgementText(session::ClosestBetaJudgements(*pooled.linear));
        linear.row.words = JudgementWords(canonical);
        linear.row.canonical = canonical;
        linear.row.result = std::move(*pooled.closestBeta);
        log.row.result = session::LogPoolResult(*pooled.logPool);
    } else {
        linear.row = JudgementErrorRow({}, std::string(kNoPool));
        log.row = JudgementErrorRow({}, std::string(kNoPool));
    }
    // Set after the branch, which replaces only the inner row, so a chosen pool stays marked even
    // as an error row.
    linear.chosen = s.prior.choice == session::PriorChoice::LinearBeta;
    log.chosen = s.prior.choice == session::PriorChoice::LogPool;
    rows.push_back(std::move(linear));
    rows.push_back(std::move(log));
    return rows;
}

session::Session ReadSessionFile(const std::string& path) {
    if (path == "-") {
        return session::ParseSession(session::ReadSessionText(STDIN_FILENO, kStandardInput),
                                     kStandardInput);
    }
    return session::LoadSession(path);
}

std::string SessionRowLabel(const SessionRow& row, std::string_view name) {
    std::string label;
    if (row.prior == session::PriorChoice::Expert) {
        // Index 0 gives "expert 1: ".
        label = "expert " + platform::IntToText(static_cast<std::int32_t>(row.expert + 1)) + ": ";
    }
    label += name;
    if (row.chosen) label += " (the session's prior)";
    return label;
}

}  // namespace solvetool
