// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/PictureCommands.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>

#include "plot/CopyAsMenu.h"

namespace plot {

// Builds the three buttons and the menu once, then asks the callbacks for the fit and the picture
// each time an action runs, so what is taken away is what the window holds at that moment. Copying
// an image and saving one both stop without a fit, before the picture is asked for. The window is
// the parent of this object, the buttons and the menu, and deletes them with itself.
PictureCommands::PictureCommands(QWidget& window,
                                 std::function<std::optional<fit::FitResult>()> fit,
                                 std::function<Picture()> picture,
                                 std::function<void(const QString&)> failed)
    : QObject(&window),
      window_(window),
      fit_(std::move(fit)),
      picture_(std::move(picture)),
      failed_(std::move(failed)) {
    copyAs_ = new QPushButton(QStringLiteral("Copy &as \u25BE"), &window);
    copyAs_->setObjectName(QStringLiteral("copyAsButton"));
    copyAs_->setAccessibleName(QStringLiteral("Copy as"));
    copyAs_->setAccessibleDescription(
        QStringLiteral("Copies the fit as plain text, R, Stan, JAGS, PyMC, SciPy, PreliZ or JSON"));
    copyAsMenu_ = new QMenu(&window);
    copyAsMenu_->setObjectName(QStringLiteral("copyAsMenu"));
    copyImage_ = new QPushButton(QStringLiteral("&Copy image"), &window);
    copyImage_->setObjectName(QStringLiteral("copyImageButton"));
    copyImage_->setAccessibleName(QStringLiteral("Copy image"));
    copyImage_->setAccessibleDescription(
        QStringLiteral("Puts the plot on the clipboard as PNG and SVG"));
    saveImage_ = new QPushButton(QStringLiteral("&Save image\u2026"), &window);
    saveImage_->setObjectName(QStringLiteral("saveImageButton"));
    saveImage_->setAccessibleName(QStringLiteral("Save image"));
    saveImage_->setAccessibleDescription(
        QStringLiteral("Saves the plot as PNG, SVG or PDF, by the file name's suffix"));

    // The formats copy the fit shown when the menu opens; the menu pops up
    // without a loop of its own, as the result panels' menu does.
    connect(copyAs_, &QPushButton::clicked, this, [this] {
        // The same menu serves every click; without this its items would pile up.
        copyAsMenu_->clear();
        // Looked up at the click, so SetCopyMenu works after construction too.
        if (fillCopyMenu_) {
            fillCopyMenu_(*copyAsMenu_);
        } else {
            AddFormatItems(*copyAsMenu_, fit_());
        }
        // popup() returns at once, so the menu has to outlive this handler, as a member does. It
        // expects screen coordinates.
        copyAsMenu_->popup(copyAs_->mapToGlobal(copyAs_->rect().bottomLeft()));
    });
    connect(copyImage_, &QPushButton::clicked, this, [this] { CopyImage(); });
    connect(saveImage_, &QPushButton::clicked, this, [this] { AskAndSave(); });
}

void PictureCommands::AddButtons(QBoxLayout& layout) {
    layout.addWidget(copyAs_);
    layout.addWidget(copyImage_);
    layout.addWidget(saveImage_);
}

bool PictureCommands::SaveImage(const QString& path) {
    // Without a fit failed_ is not called, so an earlier note stays in the window.
    if (!fit_()) return false;
    // The qualifier is needed: the bare name would find this member function, which takes only a
    // path.
    const QString failure = plot::SaveImage(picture_(), path);
    // A later save that works takes the last failure's note away.
    failed_(failure.isEmpty() ? QString()
                              : QStringLiteral("Could not write %1: %2").arg(path, failure));
    return failure.isEmpty();
}

void PictureCommands::CopyImage() const {
    if (!fit_()) return;
    // The clipboard takes ownership of the data, so it is not deleted here.
    QApplication::clipboard()->setMimeData(ImageMimeData(picture_()));
}

void PictureCommands::AskAndSave() {
    const QString png = QStringLiteral("PNG image (*.png)");
    const QString svg = QStringLiteral("SVG drawing (*.svg)");
    const QString pdf = QStringLiteral("PDF document (*.pdf)");
    QString filter = png;
    // The filter goes in as the one preselected and comes back as the one chosen, to be compared
    // with the same strings below.
    QString path = QFileDialog::getSaveFileName(
        &window_, QStringLiteral("Save image"), QStringLiteral("fitted-beta.png"),
        QStringList{png, svg, pdf}.join(QStringLiteral(";;")), &filter);
    // The path is empty when the dialog was cancelled.
    if (path.isEmpty()) return;
    // A name without a suffix takes the chosen kind's.
    if (QFileInfo(path).suffix().isEmpty())
        path += filter == svg   ? QStringLiteral(".svg")
                : filter == pdf ? QStringLiteral(".pdf")
                                : QStringLiteral(".png");
    // "plot" with the SVG filter is saved as plot.svg, while "plot.pdf" stays a PDF under any
    // filter. "fit.v2" already has a suffix, so nothing is added and plot::SaveImage refuses it.
    // The result can be dropped, as failed_ has carried the reason.
    SaveImage(path);
}

}  // namespace plot
