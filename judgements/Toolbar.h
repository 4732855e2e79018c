// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Judgements window's commands, in two rows so that the window fits a
// small screen: the session menu, the table's commands and the sensitivity
// band, then the view (the picture's own commands are added to that row).

#include <functional>

class QAbstractButton;
class QHBoxLayout;
class QMenu;
class QPushButton;
class QUndoStack;
class QWidget;

namespace judgements {

// What the session menu's items do.
struct SessionActions {
    std::function<void()> open;
    std::function<void(QMenu&)> fillRecent;
    std::function<void()> save;
    std::function<void()> saveAs;
    std::function<void()> exportReport;
};

struct Toolbar {
    QHBoxLayout* commands = nullptr;
    QHBoxLayout* pictureRow = nullptr;
    QPushButton* add = nullptr;
    QPushButton* remove = nullptr;
    QAbstractButton* density = nullptr;
    QAbstractButton* cumulative = nullptr;
    QAbstractButton* band = nullptr;
};

// The rows with their buttons, the session menu's keys and the undo stack's
// (Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y) on the window.
Toolbar MakeToolbar(QWidget& window, QUndoStack& undo, const SessionActions& actions);

}  // namespace judgements
