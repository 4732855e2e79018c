// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The judgements table as a view over its model: how wide its columns are
// for the room it has, and the cell editors that keep the keyboard calm.

#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

namespace judgements {

// How wide the results' columns are made: for their widest texts, their
// common ones, or the least (the fitted value and the miss at their common
// width, the rest as wide as what they hold).
enum class Results { Widest, Common, Least };
// The table's width with every column at its contents' width, the results'
// measured on texts as wide as theirs get (they arrive after the first
// showing).
int WantedWidth(const QTableView& table, Results results = Results::Widest);
// A column's width: its heading's, its contents' or its widest results',
// whichever is widest.
int ColumnWidth(const QTableView& table, int column);
// Gives every column that width once (the note, last, takes the rest); on
// a table too narrow for that, the width of its heading and its contents.
void SetColumnWidths(QTableView& table);

// The kind from a list, every other cell a line edit whose every keystroke
// reaches the model at once. Enter commits and closes the editor with
// SubmitModelCache (the table then moves down), Esc closes it with
// RevertModelCache (the edit is taken back); the undo and redo keys commit,
// close the editor and go to OnHistoryKey instead of the editor's own
// undo.
class CellDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    std::function<void(bool redo)> OnHistoryKey;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

  protected:
    bool eventFilter(QObject* object, QEvent* event) override;
};

}  // namespace judgements
