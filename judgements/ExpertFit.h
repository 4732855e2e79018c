// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The selected expert's fit: the judgements read row by row (each row's
// message goes beside it in the table), the set fitted off the GUI thread
// with only the latest request's answer taken, and the fit kept with the
// judgements it answers; while it does not answer them, why.

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "fit/FitResult.h"
#include "fit/Judgement.h"
#include "judgements/LatestRequest.h"
#include "session/Pool.h"
#include "session/Session.h"

namespace judgements {

class JudgementsModel;

class ExpertFit {
  public:
    // changed: the fit, or whether it is stale, changed (the table's
    // results are the window's to set: they are those of the Beta shown).
    ExpertFit(QObject& owner, JudgementsModel& model, std::function<void()> changed);

    // The judgements as the model shows them now: read, and fitted when
    // they read (with the sensitivity when asked).
    void Refit(const std::vector<session::Judgement>& judgements, bool sensitivity);
    // Another expert's judgements: nothing of the fit before stays.
    void Reset();

    // The latest good fit, and the set it was made for; empty before one.
    const std::optional<fit::FitResult>& Fit() const { return fit_; }
    const fit::JudgementSet& Set() const { return set_; }
    // The fit as the expert has it: with the picked Beta in place of the
    // fitter's answer when the fit offers it.
    std::optional<fit::FitResult> Shown(const std::optional<session::BetaShape>& picked) const;
    // Why the fit does not answer the judgements as they stand: a row that
    // does not read, a set without a fit, or a fit still being made. Empty
    // when it answers them.
    QString Stale(const std::vector<session::Judgement>& judgements) const;
    // The reason shown now: a row or the set at fault; empty while a fit
    // is merely under way.
    const QString& Fault() const { return fault_; }
    bool Fitting() const { return runner_.Busy(); }

    // The judgements of the rows that read, for the plot, and the row of
    // each.
    const fit::JudgementSet& Readable() const { return readable_; }
    const std::vector<int>& PlotRows() const { return plotRows_; }
    // The fit as the plot labels it: each marker with its own row's result.
    fit::FitResult ForPlot(fit::FitResult shown) const;

  private:
    struct Request {
        std::vector<session::Judgement> judgements;
        fit::JudgementSet set;
        bool sensitivity = true;
    };
    void Answered(const Request& request, const fit::FitResult& result);
    void Fault(const QString& reason);

    JudgementsModel& model_;
    std::function<void()> changed_;
    LatestRequest<Request, fit::FitResult> runner_;
    std::optional<fit::FitResult> fit_;
    std::vector<session::Judgement> answers_;
    fit::JudgementSet set_;
    QString fault_;
    fit::JudgementSet readable_;
    std::vector<int> plotRows_;
};

}  // namespace judgements
