// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The session's experts: the list (the selected one's judgements are in
// the table), its commands and the selected expert's weight. It shows the
// document and asks for changes; it keeps nothing of its own.

#include <QWidget>
#include <functional>

#include "session/Document.h"

class QDoubleSpinBox;
class QListWidget;
class QPushButton;

namespace judgements {

class ExpertsPanel : public QWidget {
  public:
    explicit ExpertsPanel(QWidget* parent);

    // The experts of the document, `current` selected.
    void Show(const session::Document& document, int current);

    QListWidget* List() const { return list_; }

    std::function<void(int)> OnSelect;
    std::function<void()> OnAdd;
    std::function<void()> OnRemove;
    std::function<void(const QString&)> OnRename;
    std::function<void(int by)> OnMove;
    std::function<void(double)> OnWeight;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QListWidget* list_;
    QDoubleSpinBox* weight_;
    QPushButton* remove_;
    QPushButton* up_;
    QPushButton* down_;
};

// A push button with the window's accessible texts.
QPushButton* MakeButton(QWidget* parent, const QString& text, const char* name,
                        const QString& description);

}  // namespace judgements
