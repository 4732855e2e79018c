// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/CopyAsMenu.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

#include "platform/NumberText.h"

namespace plot {

// Turns a fit into text in a chosen format, puts it on the clipboard and builds the menu items
// that do so. AddCopyAsMenu fills its submenu through AddFormatItems; a triggered item calls
// CopyFit, which takes its text from CopiedText. Nothing is shared between items, as each enabled
// one holds its own copy of the fit.
std::string CopiedText(const fit::FitResult& result, fit::Format format) {
    std::string text = fit::FormatFit(result, format);
    // The plain text is for people: every number in it, the note's too,
    // takes the region's decimal separator. Model code and JSON keep "."
    // for their languages.
    const char separator = platform::DecimalSeparator();
    if (format != fit::Format::Text || separator == '.') return text;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // Starting at 1 and stopping one short keeps both neighbours inside the text, and i + 1 <
    // size() also holds for an empty one. With a comma, "0.25." becomes "0,25.": the full stop has
    // no digit after it.
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == '.' && digit(text[i - 1]) && digit(text[i + 1])) text[i] = separator;
    }
    return text;
}

void CopyFit(const fit::FitResult& result, fit::Format format) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(CopiedText(result, format)));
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
            // The fit is captured by value, so the item still works once `result` is gone.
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
