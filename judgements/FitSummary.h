// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The selected expert's fit in words: a and b first and largest, m and n,
// the method, the verdict and what the fit depends on most, the notice that
// the fit shown is stale (with why), and the list of the other Betas that
// meet the judgements as well, from which one can be picked as the
// expert's.

#include <QWidget>
#include <functional>
#include <optional>

#include "fit/FitResult.h"
#include "session/Pool.h"

class QComboBox;

namespace judgements {

class FittedLabel;

class FitSummary : public QWidget {
  public:
    // The verdict gets `verdictLines` lines; the summary's height is the
    // same whatever it shows.
    explicit FitSummary(QWidget* parent, int verdictLines = 3);

    // The fitter's answer, the fit as the expert has it (the answer, or
    // the alternative picked in its place) and which alternative that is;
    // nothing before the first fit.
    void Show(const std::optional<fit::FitResult>& fitted,
              const std::optional<fit::FitResult>& shown, std::optional<std::size_t> picked);
    // Why the fit shown does not answer the judgements as they stand; empty
    // when it does.
    void SetStale(const QString& reason);
    // Why the last action could not be done (a picture not saved, a row
    // Insert could not add), until the next one is done; empty clears it.
    void SetNotice(const QString& message);

    // The row of alternatives, laid out by the window on its own.
    QWidget* Alternatives() const { return alternativesRow_; }

    // An alternative picked: its index in the fit's alternatives; empty for
    // the fit itself.
    std::function<void(std::optional<std::size_t>)> OnPick;

  private:
    FittedLabel* shape_;
    FittedLabel* meanTotal_;
    FittedLabel* method_;
    FittedLabel* verdict_;
    FittedLabel* sensitivity_;
    FittedLabel* staleNotice_;
    FittedLabel* notice_;
    QWidget* alternativesRow_;
    QComboBox* alternatives_;
};

// Which of the fit's alternatives is the picked Beta; empty when none is.
std::optional<std::size_t> PickedIndex(const fit::FitResult& fit,
                                       const std::optional<session::BetaShape>& picked);

}  // namespace judgements
