// SPDX-License-Identifier: GPL-3.0-or-later
#include "judgements/ExpertsPanel.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace judgements {

// Shows the experts as a list with buttons and a weight box, and turns clicks, list keys, renames
// and weight changes into calls such as OnAdd, OnMove and OnWeight. The panel changes no expert in
// the document itself. The constructor builds and connects the widgets, eventFilter gives the
// list's keys the same calls as the buttons, and Show copies names, weight and selection from the
// document back into the widgets.
QPushButton* MakeButton(QWidget* parent, const QString& text, const char* name,
                        const QString& description) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Works on a copy, so the button keeps its mnemonic and ellipsis while a screen reader gets
    // plain words: "&Open…" would be announced as "Open".
    b->setAccessibleName(QString(text).remove('&').remove(QStringLiteral("\u2026")));
    b->setAccessibleDescription(description);
    return b;
}

ExpertsPanel::ExpertsPanel(QWidget* parent) : QWidget(parent) {
    auto* label = new QLabel(QStringLiteral("E&xperts:"), this);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("experts"));
    list_->setAccessibleName(QStringLiteral("Experts"));
    list_->setAccessibleDescription(QStringLiteral(
        "The session's experts; the selected one's judgements are in the table. Insert adds "
        "an expert, Delete removes one, F2 renames, Alt+Up and Alt+Down move"));
    list_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked);
    // The filter sees the list's key presses before the list does, which lets eventFilter claim
    // Insert, Delete and Alt with an arrow.
    list_->installEventFilter(this);
    label->setBuddy(list_);
    auto* add = MakeButton(this, QStringLiteral("Add expert"), "addExpertButton",
                           QStringLiteral("Adds an expert after the selected one (Insert in the "
                                          "experts list)"));
    auto* rename = MakeButton(this, QStringLiteral("Rename"), "renameExpertButton",
                              QStringLiteral("Renames the selected expert (F2 in the list)"));
    remove_ =
        MakeButton(this, QStringLiteral("Remove expert"), "removeExpertButton",
                   QStringLiteral("Removes the selected expert (Delete in the experts list)"));
    up_ = MakeButton(this, QStringLiteral("Move up"), "moveUpButton",
                     QStringLiteral("Moves the selected expert up (Alt+Up)"));
    down_ = MakeButton(this, QStringLiteral("Move down"), "moveDownButton",
                       QStringLiteral("Moves the selected expert down (Alt+Down)"));
    weight_ = new QDoubleSpinBox(this);
    weight_->setObjectName(QStringLiteral("weight"));
    weight_->setAccessibleName(QStringLiteral("Weight of the selected expert"));
    weight_->setAccessibleDescription(
        QStringLiteral("How much the expert counts in the pools; equal weights count alike"));
    // Three decimals let the lower bound of 0.001 stand; with the default two it would round to 0,
    // and a weight of 0 could be entered.
    weight_->setDecimals(3);
    weight_->setRange(0.001, 1000);
    weight_->setSingleStep(0.5);
    // The spin box's inner editor is a widget of its own and does not take over the accessible
    // name by itself.
    if (auto* edit = weight_->findChild<QLineEdit*>())
        edit->setAccessibleName(weight_->accessibleName());
    auto* weightLabel = new QLabel(QStringLiteral("&Weight:"), this);
    weightLabel->setBuddy(weight_);
    auto* weightRow = new QHBoxLayout;
    weightRow->addWidget(weightLabel);
    weightRow->addWidget(weight_, 1);

    // The list beside its commands, as high as they are: the window still
    // fits a small screen.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(label, 0, 0);
    // The list spans grid rows 1 to 3, beside the three rows of commands.
    grid->addWidget(list_, 1, 0, 3, 1);
    grid->addWidget(add, 1, 1);
    grid->addWidget(remove_, 1, 2);
    grid->addWidget(rename, 2, 1);
    grid->addLayout(weightRow, 2, 2);
    grid->addWidget(up_, 3, 1);
    grid->addWidget(down_, 3, 2);
    grid->setColumnStretch(0, 1);
    // The empty row 4 takes the spare height, so the rows above stay together at the top.
    grid->setRowStretch(4, 1);
    list_->setMinimumWidth(120);
    list_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    // An explicit minimum replaces the list's own minimum size hint, so the list can shrink to the
    // height of the buttons beside it.
    list_->setMinimumHeight(1);

    connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(rename, &QPushButton::clicked, this, [this] {
        if (QListWidgetItem* item = list_->currentItem()) {
            // The list gets the focus before the name editor opens, so the keyboard is back in the
            // list, not on the button, once the name is entered.
            list_->setFocus();
            list_->editItem(item);
        }
    });
    connect(remove_, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(up_, &QPushButton::clicked, this, [this] { OnMove(-1); });
    connect(down_, &QPushButton::clicked, this, [this] { OnMove(1); });
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row is -1 when the list has no current item, and then there is nobody to select.
        if (row >= 0) OnSelect(row);
    });
    connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // The signal comes for a change to any item's data; OnRename is given only the text, so it
        // has to be the current expert's.
        if (item == list_->currentItem()) OnRename(item->text());
    });
    // Keyboard tracking stays at its default, so typing 12 over a selected value reports 1 and
    // then 12.
    connect(weight_, &QDoubleSpinBox::valueChanged, this,
            [this](double value) { OnWeight(value); });
}

// Brings the widgets in line with the document, reusing list items and adding or deleting only at
// the end; every name is then written anew, so it does not matter which item stood for which
// expert. Without the blockers, setting a name, the row or the weight would come back as a rename,
// a selection or an edit.
void ExpertsPanel::Show(const session::Document& document, int current) {
    // What is shown here is the document's; showing it says nothing back.
    const QSignalBlocker listQuiet(list_);
    const QSignalBlocker weightQuiet(weight_);
    const int count = static_cast<int>(document.ExpertCount());
    while (list_->count() > count) delete list_->takeItem(list_->count() - 1);
    while (list_->count() < count) {
        auto* item = new QListWidgetItem(list_);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    for (int e = 0; e < count; ++e) {
        const QString name =
            QString::fromStdString(document.ExpertAt(static_cast<std::size_t>(e)).name);
        list_->item(e)->setText(name);
        // Editing in the list changes only the item's text, so the accessible name is renewed here
        // along with it.
        list_->item(e)->setData(Qt::AccessibleTextRole, name);
    }
    list_->setCurrentRow(current);
    if (current >= 0 && current < count)
        weight_->setValue(document.ExpertAt(static_cast<std::size_t>(current)).weight);
    // The last expert cannot be removed by the button, and the ends of the list cannot move
    // outwards: with three experts and current 2, up is enabled and down is not, since 2 + 1 < 3
    // fails.
    remove_->setEnabled(count > 1);
    up_->setEnabled(current > 0);
    down_->setEnabled(current + 1 < count);
}

bool ExpertsPanel::eventFilter(QObject* watched, QEvent* event) {
    // The list's keys (its open name editor is another widget).
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Arrow and Delete keys on the keypad carry an extra modifier, which is masked out so they
        // count like the others. The comparisons below are exact, so Ctrl+Delete, for one, passes
        // on to the list.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_Insert && mods == Qt::NoModifier) {
            OnAdd();
            return true;
        }
        if (key->key() == Qt::Key_Delete && mods == Qt::NoModifier) {
            OnRemove();
            return true;
        }
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && mods == Qt::AltModifier) {
            OnMove(key->key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace judgements
