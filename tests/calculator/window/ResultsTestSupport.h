// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the tests of the distribution window and the copy menus share: the
// ways a person reaches them, through the real widgets.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include "CalculatorSession.h"
#include "calculator/DistributionWindow.h"

// The distribution window on screen, or nullptr.
inline calculator::DistributionWindow* ShownDistribution() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = dynamic_cast<calculator::DistributionWindow*>(widget);
        if (window != nullptr && window->isVisible()) return window;
    }
    return nullptr;
}

// The menu that is open, or nullptr.
inline QMenu* OpenMenu() {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// The item of menu with that text (mnemonics ignored), or nullptr.
inline QAction* Item(QMenu* menu, const QString& text) {
    if (menu == nullptr) return nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text().remove('&') == text) return action;
    }
    return nullptr;
}

// A mouse click on a menu's item.
inline void ClickItem(QMenu* menu, QAction* action) {
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}

// A right-click on a panel, through its window as the system delivers it
// (the window turns it into the request for a menu); true when a menu
// opened.
inline bool RightClick(QWidget* panel) {
    QWidget* window = panel->window();
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {},
                      panel->mapTo(window, panel->rect().center()));
    return QTest::qWaitFor([] { return OpenMenu() != nullptr; });
}

inline void CloseMenus() {
    while (QMenu* menu = OpenMenu()) menu->close();
}
