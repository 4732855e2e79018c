// SPDX-License-Identifier: GPL-3.0-or-later
#include "judgements/JudgementsTable.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <algorithm>

#include "judgements/JudgementsModel.h"

namespace judgements {

using K = fit::JudgementKind;

namespace {

// A column's width: its heading's or its contents', and with `results` as
// wide as its widest results get.
int ColumnWidthFor(const QTableView& table, int column, Results results) {
    const auto sample = [](int c) {
        switch (c) {
            case kKind:
                return QStringLiteral("quantile \u25BE");
            case kPercent:
            case kWeight:
                return QStringLiteral("99.5");
            case kX:
            case kUpper:
                return QStringLiteral("0.12345");
            case kFitted:
                return QStringLiteral("99.9 % (stale)");
            case kMiss:
                return QStringLiteral("-10.5 pt missed");
            default:
                return QString(12, QLatin1Char('x'));
        }
    };
    // Without room for the widest results: as wide as the common ones.
    const auto common = [&sample](int c) {
        return c == kFitted ? QStringLiteral("99.9 %")
               : c == kMiss ? QStringLiteral("-10.5 pt")
                            : sample(c);
    };
    const QFontMetrics metrics(table.font());
    // With the least room, the fitted value and the miss still keep their
    // common width (they are what a row is read for) and the note takes
    // what is left.
    const bool result = column == kFitted || column == kMiss;
    const QString text = results == Results::Widest                      ? sample(column)
                         : column == kKind                               ? sample(column)
                         : results == Results::Common && column != kNote ? common(column)
                         : result                                        ? common(column)
                                                                         : QString();
    int contents = metrics.horizontalAdvance(text);
    if (const QAbstractItemModel* model = table.model(); model != nullptr && column != kNote)
        for (int row = 0; row < model->rowCount(); ++row)
            contents = std::max(
                contents, metrics.horizontalAdvance(model->index(row, column).data().toString()));
    return std::max(table.horizontalHeader()->sectionSizeHint(column), contents + 16);
}

}  // namespace

int ColumnWidth(const QTableView& table, int column) {
    return ColumnWidthFor(table, column, Results::Widest);
}

int WantedWidth(const QTableView& table, Results results) {
    int wanted = table.verticalHeader()->sizeHint().width() + 2 * table.frameWidth() +
                 table.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &table);
    for (int c = 0; c < kColumns; ++c) wanted += ColumnWidthFor(table, c, results);
    return wanted;
}

void SetColumnWidths(QTableView& table) {
    const int room = table.width();
    // The widest results where they fit, else the common ones, else what
    // the cells hold now.
    Results results = Results::Least;
    for (Results r : {Results::Widest, Results::Common})
        if (WantedWidth(table, r) <= room) {
            results = r;
            break;
        }
    for (int c = 0; c < kColumns; ++c)
        table.horizontalHeader()->resizeSection(c, ColumnWidthFor(table, c, results));
}

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                    const QModelIndex& index) const {
    auto* self = const_cast<CellDelegate*>(this);
    const QString name = index.data(Qt::AccessibleTextRole).toString();
    if (index.column() == kKind) {
        auto* combo = new QComboBox(parent);
        for (K kind : kKinds) combo->addItem(KindLabel(kind));
        combo->setAccessibleName(name);
        connect(combo, &QComboBox::activated, self,
                [self, combo] { emit self->commitData(combo); });
        return combo;
    }
    auto* edit = new QLineEdit(parent);
    edit->setAccessibleName(name);
    edit->setAccessibleDescription(index.data(Qt::AccessibleDescriptionRole).toString());
    connect(edit, &QLineEdit::textEdited, self, [self, edit] { emit self->commitData(edit); });
    return edit;
}

void CellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        combo->setCurrentText(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        // What is being typed stays as typed while the document holds the
        // same (the document writes a comma as the point).
        if (Typed(edit->text()) != text.toStdString()) edit->setText(text);
    }
}

void CellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                const QModelIndex& index) const {
    QString text;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) text = combo->currentText();
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) text = edit->text();
    model->setData(index, text, Qt::EditRole);
}

bool CellDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (editor == nullptr || !key) return QStyledItemDelegate::eventFilter(object, event);
    const auto* press = static_cast<QKeyEvent*>(event);
    const bool undo = press->matches(QKeySequence::Undo);
    const bool redo = press->matches(QKeySequence::Redo);
    if (undo || redo) {
        // Taken from the line edit's own history: the key comes here as a
        // key press, and the window's undo applies after the edit.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        if (OnHistoryKey) OnHistoryKey(redo);
        return true;
    }
    const bool enter = press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter;
    const bool plain = (press->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (event->type() == QEvent::KeyPress && enter && plain) {
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
        return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

}  // namespace judgements
