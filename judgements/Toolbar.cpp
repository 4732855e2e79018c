// SPDX-License-Identifier: GPL-3.0-or-later
#include "judgements/Toolbar.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QUndoStack>

#include "judgements/ExpertsPanel.h"

namespace judgements {

// Builds the window's buttons, session menu and shortcuts, and returns two layouts for the caller
// to place. The session menu's items call the given actions, while the undo and redo buttons and
// keys work directly on the stack. The add, remove, view and band controls are handed back in the
// Toolbar without any connection, so the caller must give them their effect. Widgets are parented
// to the window or to the menu's button, and the stack must already exist, as its signals are
// connected here.
Toolbar MakeToolbar(QWidget& window, QUndoStack& undo, const SessionActions& actions) {
    Toolbar bar;
    QWidget* w = &window;
    // The letter after each & is its Alt key where the platform has them. The texts here use D, R,
    // U, O, Y, M, V and S, which is why some marks sit inside a word; a new button needs a letter
    // not yet taken, or the key becomes ambiguous.
    bar.add = MakeButton(w, QStringLiteral("A&dd"), "addButton",
                         QStringLiteral("Adds a quantile judgement after the current row "
                                        "(Insert)"));
    bar.remove = MakeButton(w, QStringLiteral("&Remove"), "removeButton",
                            QStringLiteral("Removes the current row (Delete)"));
    auto* undoButton = MakeButton(w, QStringLiteral("&Undo"), "undoButton",
                                  QStringLiteral("Takes back the last change (Ctrl+Z)"));
    auto* redoButton =
        MakeButton(w, QStringLiteral("Red&o"), "redoButton",
                   QStringLiteral("Makes the change taken back again (Ctrl+Shift+Z)"));
    auto* density = new QRadioButton(QStringLiteral("Densit&y"), w);
    density->setObjectName(QStringLiteral("densityButton"));
    density->setAccessibleName(QStringLiteral("Density view"));
    density->setAccessibleDescription(
        QStringLiteral("The plot shows the density; markers move along x"));
    auto* cumulative = new QRadioButton(QStringLiteral("Cu&mulative"), w);
    cumulative->setObjectName(QStringLiteral("cumulativeButton"));
    cumulative->setAccessibleName(QStringLiteral("Cumulative view"));
    cumulative->setAccessibleDescription(QStringLiteral(
        "The plot shows the distribution function; markers move in x and percentage"));
    // Checked before anything is connected to it, so the starting view sends no signal to the
    // caller's handlers.
    density->setChecked(true);
    // The group keeps exactly these two exclusive, whatever other radio buttons share their
    // parent.
    auto* views = new QButtonGroup(w);
    views->addButton(density);
    views->addButton(cumulative);
    bar.density = density;
    bar.cumulative = cumulative;
    bar.band = new QCheckBox(QStringLiteral("Sensiti&vity band"), w);
    bar.band->setObjectName(QStringLiteral("bandButton"));
    bar.band->setAccessibleName(QStringLiteral("Sensitivity band"));
    bar.band->setAccessibleDescription(QStringLiteral(
        "Draws lightly the densities of the fits with each judgement moved by its precision"));

    // The session's file and its report, in a menu: one button keeps the
    // window small enough for a small screen.
    auto* sessionButton = MakeButton(w, QStringLiteral("&Session \u25BE"), "sessionButton",
                                     QStringLiteral("Opens, saves and reports the session"));
    // The visible text carries a mnemonic mark and an arrow; a screen reader gets the bare word.
    sessionButton->setAccessibleName(QStringLiteral("Session"));
    auto* menu = new QMenu(sessionButton);
    menu->setObjectName(QStringLiteral("sessionMenu"));
    // A push button with a menu opens it by itself when pressed, so no click is connected.
    sessionButton->setMenu(menu);
    const auto item = [w, menu](const QString& text, const QKeySequence& key,
                                const std::function<void()>& slot) {
        QAction* action = menu->addAction(text);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(action, &QAction::triggered, w, slot);
        // Added to the window as well as the menu, so the shortcut works while the menu is closed.
        // The menu remains the owner of the action.
        w->addAction(action);
    };
    item(QStringLiteral("Open\u2026"), QKeySequence(Qt::CTRL | Qt::Key_O), actions.open);
    QMenu* recent = menu->addMenu(QStringLiteral("Open recent"));
    recent->setObjectName(QStringLiteral("recentMenu"));
    // Filled anew each time it is about to open, so it shows the list as it is then. The function
    // is copied into the lambda because `actions` is only a reference and may be gone by then.
    QObject::connect(recent, &QMenu::aboutToShow, w,
                     [recent, fill = actions.fillRecent] { fill(*recent); });
    menu->addSeparator();
    item(QStringLiteral("Save"), QKeySequence(Qt::CTRL | Qt::Key_S), actions.save);
    item(QStringLiteral("Save as\u2026"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
         actions.saveAs);
    menu->addSeparator();
    item(QStringLiteral("Export report\u2026"), QKeySequence(Qt::CTRL | Qt::Key_R),
         actions.exportReport);

    bar.commands = new QHBoxLayout;
    for (QWidget* b : std::initializer_list<QWidget*>{sessionButton, bar.add, bar.remove,
                                                      undoButton, redoButton})
        bar.commands->addWidget(b);
    // The stretch takes the spare width and pushes the band's box to the far end of the row.
    bar.commands->addStretch();
    bar.commands->addWidget(bar.band);
    bar.pictureRow = new QHBoxLayout;
    bar.pictureRow->addWidget(density);
    bar.pictureRow->addWidget(cumulative);
    // What the caller appends to this row comes after the stretch and so stands at the far end;
    // the views stay at the start.
    bar.pictureRow->addStretch();

    // Keys of the whole window.
    QAction* undoAction = undo.createUndoAction(w);
    undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* redoAction = undo.createRedoAction(w);
    // Both key sequences trigger the same redo action.
    redoAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    for (QAction* action : {undoAction, redoAction}) {
        action->setShortcutContext(Qt::WindowShortcut);
        // An action's shortcut works only once the action belongs to a widget; these two are in no
        // menu, so the window takes them.
        w->addAction(action);
    }
    QObject::connect(undoButton, &QPushButton::clicked, &undo, &QUndoStack::undo);
    QObject::connect(redoButton, &QPushButton::clicked, &undo, &QUndoStack::redo);
    // The stack's own actions follow its state by themselves, but plain buttons have to be told.
    QObject::connect(&undo, &QUndoStack::canUndoChanged, undoButton, &QWidget::setEnabled);
    QObject::connect(&undo, &QUndoStack::canRedoChanged, redoButton, &QWidget::setEnabled);
    // The signals above come only on a change, so the starting state is set by hand, for a stack
    // with nothing yet to undo or redo.
    undoButton->setEnabled(false);
    redoButton->setEnabled(false);
    return bar;
}

}  // namespace judgements
