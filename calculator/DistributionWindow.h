// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Fitted distribution" window beside the calculator: the density or the
// distribution function of the latest fit with the two statements marked, a
// caption with the shape parameters, the verdict (a warning when the fit
// does not meet both statements), the fitted numbers as selectable text, and
// the picture to save or copy. It never blocks the calculator.

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "fit/FitResult.h"
#include "plot/PlotExport.h"

class QAbstractButton;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QContextMenuEvent;
class QKeyEvent;
class QMenu;

namespace plot {
class PictureCommands;
}

namespace calculator {

class PlotView;

class DistributionWindow : public QWidget {
  public:
    // A top-level window that goes with owner (the calculator window).
    explicit DistributionWindow(QWidget* owner);

    // Draws a new fit and drops any note of a failed calculation.
    void ShowFit(const fit::FitResult& result);

    // The calculation after the fit shown failed: the fit stays, and the
    // window says it is the one before.
    void ShowCalculationFailed(const QString& message);

    const std::optional<fit::FitResult>& Fit() const { return fit_; }

    void SetView(plot::View view);
    plot::View View() const;

    // The plot as it is shown (view and colours) at the export size.
    plot::Picture Picture() const;

    // PNG, SVG or PDF by the path's suffix; false when the file cannot be
    // written (the window then says why, until a later save succeeds).
    bool SaveImage(const QString& path);

    // The picture onto the clipboard, as PNG and as SVG.
    void CopyImage() const;

    // The plain text of the numbers panel.
    QString NumbersText() const;

    // Ctrl+J: the judgements window, opened by whoever owns this window.
    std::function<void()> OnOpenJudgements;

  protected:
    // Esc closes the window.
    void keyPressEvent(QKeyEvent* event) override;
    // The right-click menu: "Keyboard shortcuts".
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void ShowVerdict(const fit::FitResult& result);
    void ShowShortcuts();

    std::optional<fit::FitResult> fit_;
    QLabel* caption_;
    QFrame* verdictBox_;
    QLabel* verdictIcon_;
    QLabel* verdict_;
    QLabel* failureNotice_;
    QLabel* saveNotice_;
    PlotView* plot_;
    QAbstractButton* densityButton_;
    QAbstractButton* cumulativeButton_;
    QPlainTextEdit* numbers_;
    plot::PictureCommands* commands_;
    QMenu* contextMenu_ = nullptr;
};

// The keys of the calculator and this window, one per line: Ctrl+D, Ctrl+C,
// the Copy as entries, the view keys, Esc.
QString ShortcutsText();

// The window's caption line: "Beta(a = …, b = …) · m = … · n = …", six
// significant digits.
QString CaptionText(const fit::FitResult& result);

// The numbers panel: a, b, m, n, the fitted distribution's mean, sd, mode,
// median and 5 % / 95 % quantiles, and each statement asked beside fitted.
QString NumbersText(const fit::FitResult& result);

}  // namespace calculator
