// SPDX-License-Identifier: GPL-3.0-or-later
#include "judgements/ExpertFit.h"

#include <algorithm>

#include "fit/JudgementFit.h"
#include "judgements/FitSummary.h"
#include "judgements/JudgementsModel.h"

namespace judgements {

// Keeps one expert's fit in step with the judgements in the table. Refit reads the rows twice,
// through the model's check for the fit and on its own for the plot, and passes a set without
// conflict to the runner. Answered stores a result that has a solution; Fault records why there is
// none and leaves the earlier fit in place. The fit, its judgements and its set change together,
// so Shown and Stale can relate the fit to what it was made from.
ExpertFit::ExpertFit(QObject& owner, JudgementsModel& model, std::function<void()> changed)
    : model_(model),
      changed_(std::move(changed)),
      runner_(
          owner,
          [](const Request& request) {
              // The fit works from the request alone and captures nothing of this object, so edits
              // made meanwhile do not reach it.
              fit::FitOptions options;
              options.sensitivity = request.sensitivity;
              // A drag's refits leave the search for what conflicts to the
              // fit at its end.
              options.conflicts = request.sensitivity;
              return fit::FitJudgements(request.set, options);
          },
          [this](const Request& request, const fit::FitResult& result) {
              Answered(request, result);
          }) {}

void ExpertFit::Refit(const std::vector<session::Judgement>& judgements, bool sensitivity) {
    const std::optional<fit::JudgementSet> set = model_.Check();
    // Both lists grow in step, one entry for each judgement, so a row that reads as two puts its
    // number in twice. They are filled before the early returns, so the plot has the readable rows
    // even when the set is refused.
    readable_ = {};
    plotRows_.clear();
    for (std::size_t r = 0; r < judgements.size(); ++r) {
        const fit::JudgementParse parse = fit::ParseJudgements(fit::JudgementText(judgements[r]));
        if (!parse.ok()) continue;
        for (const fit::Judgement& j : parse.set.judgements) {
            readable_.judgements.push_back(j);
            plotRows_.push_back(static_cast<int>(r));
        }
    }
    if (!set) {
        // An earlier request is dropped first, since its answer would clear the fault set next.
        runner_.Drop();
        Fault(
            QStringLiteral("A cell does not read (see its row); this is still the fit before "
                           "it."));
        return;
    }
    if (const std::string conflict = fit::ValidateJudgements(*set); !conflict.empty()) {
        runner_.Drop();
        Fault(QString::fromStdString(conflict) +
              QStringLiteral("; this is still the fit before it."));
        return;
    }
    runner_.Ask({judgements, *set, sensitivity});
}

void ExpertFit::Reset() {
    runner_.Drop();
    fit_.reset();
    answers_.clear();
    set_ = {};
    fault_.clear();
}

void ExpertFit::Answered(const Request& request, const fit::FitResult& result) {
    if (!fit::HasSolution(result.outcome)) {
        Fault(QString::fromStdString(result.note) +
              QStringLiteral("; this is still the fit before it."));
        return;
    }
    fit_ = result;
    answers_ = request.judgements;
    set_ = request.set;
    fault_.clear();
    changed_();
}

void ExpertFit::Fault(const QString& reason) {
    fault_ = reason;
    model_.SetStale(true);
    changed_();
}

std::optional<fit::FitResult> ExpertFit::Shown(
    const std::optional<session::BetaShape>& picked) const {
    if (!fit_) return std::nullopt;
    const std::optional<std::size_t> index = PickedIndex(*fit_, picked);
    return index ? fit::WithAlternative(set_, *fit_, *index) : *fit_;
}

QString ExpertFit::Stale(const std::vector<session::Judgement>& judgements) const {
    // A fault comes first because an earlier fit may still be held beside it.
    if (!fault_.isEmpty()) return fault_;
    if (!fit_) return QStringLiteral("no fit yet");
    if (!(answers_ == judgements))
        return QStringLiteral("the fit of the judgements as they stand is still being made");
    return {};
}

fit::FitResult ExpertFit::ForPlot(fit::FitResult shown) const {
    // A row changed since the fit has no result of its own.
    shown.judgements.clear();
    for (fit::JudgementResult r : model_.Results()) {
        // Turns a table row into a plot position: with rows 0 and 2 readable, plotRows_ is {0, 2},
        // so a result for row 2 gets index 1 and one for row 1 is left out.
        const auto at = std::find(plotRows_.begin(), plotRows_.end(), static_cast<int>(r.index));
        if (at == plotRows_.end()) continue;
        r.index = static_cast<std::size_t>(at - plotRows_.begin());
        shown.judgements.push_back(r);
    }
    return shown;
}

}  // namespace judgements
