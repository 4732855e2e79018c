// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pool page: the experts' densities (or distribution functions)
// overlaid with the linear pool's, the pool's numbers, and the choice of
// which prior the session hands on. It shows the document's choice and the
// latest pool, and asks for a change of the choice.

#include <QWidget>
#include <functional>
#include <optional>

#include "plot/PlotExport.h"
#include "session/Document.h"
#include "session/Priors.h"

class QComboBox;
class QLabel;

namespace judgements {

class FittedLabel;
class PoolView;

class PoolPage : public QWidget {
  public:
    // The pool's numbers get `lines` lines (the whole text in their tooltip).
    explicit PoolPage(QWidget* parent, int lines = 7);

    // The document's experts and prior, the latest pool of it (empty while
    // none has arrived), whether a newer one is being made, and the view.
    void Show(const session::Document& document, const std::optional<session::PooledSession>& pool,
              bool pooling, plot::View view);

    std::function<void(const session::ChosenPrior&)> OnChoose;

  private:
    PoolView* view_;
    FittedLabel* text_;
    QComboBox* choice_;
};

// The two sessions give the same pool: they differ at most in names, notes
// and the choice of the prior.
bool SamePool(const session::Session& one, const session::Session& other);

}  // namespace judgements
