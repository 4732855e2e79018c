// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The notes page: the session's notes and the selected expert's, as the
// document holds them; typing asks the document to take the text.

#include <QWidget>
#include <functional>
#include <string>

#include "session/Document.h"

class QPlainTextEdit;

namespace judgements {

class NotesPage : public QWidget {
  public:
    explicit NotesPage(QWidget* parent);

    void Show(const session::Document& document, int current);

    std::function<void(const std::string&)> OnSessionNotes;
    std::function<void(const std::string&)> OnExpertNotes;

  private:
    QPlainTextEdit* session_;
    QPlainTextEdit* expert_;
};

}  // namespace judgements
