// SPDX-License-Identifier: GPL-3.0-or-later
#include "judgements/NotesPage.h"

#include <QFormLayout>
#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace judgements {

// Two plain-text editors mirror the document: each change of text goes out through OnSessionNotes
// or OnExpertNotes, and Show brings the document's text back in. The callbacks are called without
// a test, so both must be set before any text is typed, as an empty std::function throws.
NotesPage::NotesPage(QWidget* parent) : QWidget(parent) {
    auto* layout = new QFormLayout(this);
    session_ = new QPlainTextEdit(this);
    session_->setObjectName(QStringLiteral("sessionNotes"));
    session_->setAccessibleName(QStringLiteral("Session notes"));
    // Tab leaves the editor for the next field instead of typing a tab character.
    session_->setTabChangesFocus(true);
    expert_ = new QPlainTextEdit(this);
    expert_->setObjectName(QStringLiteral("expertNotes"));
    expert_->setAccessibleName(QStringLiteral("Notes on the selected expert"));
    expert_->setTabChangesFocus(true);
    layout->setRowWrapPolicy(QFormLayout::WrapAllRows);
    layout->addRow(QStringLiteral("&Session notes:"), session_);
    layout->addRow(QStringLiteral("Notes on the selected e&xpert:"), expert_);
    connect(session_, &QPlainTextEdit::textChanged, this,
            [this] { OnSessionNotes(session_->toPlainText().toStdString()); });
    connect(expert_, &QPlainTextEdit::textChanged, this,
            [this] { OnExpertNotes(expert_->toPlainText().toStdString()); });
}

void NotesPage::Show(const session::Document& document, int current) {
    // Set only where the text differs, so the cursor stays where it is
    // while the person types.
    const auto show = [](QPlainTextEdit* edit, const std::string& text) {
        const QString wanted = QString::fromStdString(text);
        if (edit->toPlainText() == wanted) return;
        // setPlainText emits textChanged; unblocked, showing the document would send its own text
        // back as an edit.
        const QSignalBlocker quiet(edit);
        edit->setPlainText(wanted);
    };
    show(session_, document.Content().notes);
    // An index outside the experts leaves the second editor with the text it had.
    if (current >= 0 && static_cast<std::size_t>(current) < document.ExpertCount())
        show(expert_, document.ExpertAt(static_cast<std::size_t>(current)).notes);
}

}  // namespace judgements
