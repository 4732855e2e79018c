// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a window with a plot offers to take its fit away: "Copy as" (the fit
// as text or model code), "Copy image" (PNG and SVG on the clipboard) and
// "Save image…" (PNG, SVG or PDF by the file's suffix). The distribution window
// and the judgements window share these buttons and what they do.

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

#include "fit/FitResult.h"
#include "plot/PlotExport.h"

class QBoxLayout;
class QMenu;
class QPushButton;
class QWidget;

namespace plot {

class PictureCommands : public QObject {
  public:
    // fit: the fit to copy now (empty: nothing to copy); picture: the plot
    // as shown; failed: says in the window why a file could not be written
    // (an empty text after a save that worked).
    PictureCommands(QWidget& window, std::function<std::optional<fit::FitResult>()> fit,
                    std::function<Picture()> picture, std::function<void(const QString&)> failed);

    // The Copy as menu filled by `fill` when it opens, in place of one item
    // per format copying the fit as it is (a window that says which fit it
    // copies, or why it copies none).
    void SetCopyMenu(std::function<void(QMenu&)> fill) { fillCopyMenu_ = std::move(fill); }

    // Appends the three buttons to layout.
    void AddButtons(QBoxLayout& layout);

    // False when there is no fit or the file cannot be written (the window
    // is told).
    bool SaveImage(const QString& path);
    void CopyImage() const;

    QPushButton* CopyAsButton() const { return copyAs_; }
    QPushButton* CopyImageButton() const { return copyImage_; }
    QPushButton* SaveImageButton() const { return saveImage_; }

  private:
    void AskAndSave();

    QWidget& window_;
    std::function<std::optional<fit::FitResult>()> fit_;
    std::function<Picture()> picture_;
    std::function<void(const QString&)> failed_;
    std::function<void(QMenu&)> fillCopyMenu_;
    QPushButton* copyAs_;
    QMenu* copyAsMenu_;
    QPushButton* copyImage_;
    QPushButton* saveImage_;
};

}  // namespace plot
