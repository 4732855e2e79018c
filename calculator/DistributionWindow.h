// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Fitted distribution" window beside the calculator: the density or the
// distribution function of the latest fit with the two statements marked, a
// caption with the shape parameters, the verdict (a warning when the fit
// does not meet both statements), the fitted numbers as selectable text, and
// the picture to save or copy. It never blocks the calculator.

#include <QString>
#include <QWidget>
#include <optional>

#include "fit/FitResult.h"
#include "plot/PlotExport.h"

class QAbstractButton;
class QFrame;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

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

    // PNG or SVG by the path's suffix; false when the file cannot be written
    // (the window then says so).
    bool SaveImage(const QString& path);

    // The picture onto the clipboard, as PNG and as SVG.
    void CopyImage() const;

    // The plain text of the numbers panel.
    QString NumbersText() const;

  private:
    void PlaceBeside(const QWidget& owner);
    void AskAndSave();
    void ShowVerdict(const fit::FitResult& result);

    std::optional<fit::FitResult> fit_;
    QLabel* caption_;
    QFrame* verdictBox_;
    QLabel* verdictIcon_;
    QLabel* verdict_;
    QLabel* failureNotice_;
    PlotView* plot_;
    QAbstractButton* densityButton_;
    QAbstractButton* cumulativeButton_;
    QPlainTextEdit* numbers_;
    QPushButton* copyAsButton_;
    QMenu* copyAsMenu_;
};

// The window's caption line: "Beta(a = …, b = …) · m = … · n = …", six
// significant digits.
QString CaptionText(const fit::FitResult& result);

// The numbers panel: a, b, m, n, the fitted distribution's mean, sd, mode,
// median and 5 % / 95 % quantiles, and each statement asked beside fitted.
QString NumbersText(const fit::FitResult& result);

}  // namespace calculator
