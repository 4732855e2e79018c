// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/CopyAsMenu.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

namespace plot {

void CopyFit(const fit::FitResult& result, fit::Format format) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(fit::FormatFit(result, format)));
}

void AddFormatItems(QMenu& menu, const std::optional<fit::FitResult>& result) {
    for (const fit::FormatInfo& info : fit::Formats()) {
        QAction* action = menu.addAction(
            QString::fromUtf8(info.label.data(), static_cast<qsizetype>(info.label.size())));
        action->setData(
            QString::fromUtf8(info.name.data(), static_cast<qsizetype>(info.name.size())));
        action->setEnabled(result.has_value());
        if (result) {
            const fit::Format format = info.format;
            QObject::connect(action, &QAction::triggered, action,
                             [fit = *result, format] { CopyFit(fit, format); });
        }
    }
}

QMenu* AddCopyAsMenu(QMenu& menu, const std::optional<fit::FitResult>& result) {
    QMenu* copyAs = menu.addMenu(QStringLiteral("Copy as"));
    copyAs->setObjectName(QStringLiteral("copyAsMenu"));
    AddFormatItems(*copyAs, result);
    return copyAs;
}

}  // namespace plot
