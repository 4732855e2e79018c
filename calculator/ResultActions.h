// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the calculator window offers on its results beside its own controls:
// the distribution window (double-click on the "Alpha" or "Beta" result, the
// result panels' right-click menu, Ctrl+D), the judgements window (that
// menu's "Open in Judgements…", Ctrl+J) and copying the fit ("Copy as" in
// that menu, Ctrl+C outside the edit boxes). Nothing happens before the
// first successful calculation; the window's own controls, captions, tab
// order and keys are left as they are.

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

#include "fit/FitResult.h"

namespace platform::qt {
class FormWindow;
}

namespace judgements {
class JudgementsWindow;
}

namespace calculator {

class DistributionWindow;

class ResultActions : public QObject {
  public:
    // Attaches to the shown calculator window; lives as long as it does.
    static ResultActions* Attach(platform::qt::FormWindow& window);

    // Opens the distribution window on the latest fit and brings it to the
    // front; does nothing before the first fit.
    void ShowDistribution();

    // The latest fit as plain text on the clipboard; nothing before the
    // first fit.
    void CopyText();

    // Opens the judgements window filled with the calculator's two
    // statements as they stand in its boxes, or brings it to the front.
    void OpenJudgements();

    // The judgements window, once it has been opened.
    judgements::JudgementsWindow* Judgements() const;

    // The distribution window, once it has been opened.
    DistributionWindow* Distribution() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit ResultActions(platform::qt::FormWindow& window);

    std::optional<fit::FitResult> LatestFit() const;
    void FitChanged(const fit::FitResult& result);
    void CalculationFailed(const QString& message);
    void ShowMenu(QWidget* panel, const QPoint& globalPosition);

    platform::qt::FormWindow& window_;
    QWidget* resultPanels_[2] = {};
    QPointer<DistributionWindow> distribution_;
    QPointer<judgements::JudgementsWindow> judgements_;
    // The calculation after the latest fit failed with this message.
    std::optional<QString> failure_;
};

}  // namespace calculator
