// SPDX-License-Identifier: GPL-3.0-or-later
// The Judgements window's edits of the selected expert's rows: a cell typed
// or taken back, a row inserted or removed, a marker moved on the plot.
// Each is one undo step on the session document (a cell's keystrokes and a
// marker's drag merge into one).
#include <QStringList>
#include <QTableView>
#include <QUndoStack>
#include <algorithm>

#include "judgements/Commands.h"
#include "judgements/ExpertFit.h"
#include "judgements/FitSummary.h"
#include "judgements/InsertedRow.h"
#include "judgements/JudgementsModel.h"
#include "judgements/JudgementsWindow.h"
#include "plot/JudgementPlotView.h"

namespace judgements {

void JudgementsWindow::EditJudgement(int row, const session::Judgement& edited) {
    session::Document after = document_;
    if (!after.ChangeJudgement(static_cast<std::size_t>(current_), static_cast<std::size_t>(row),
                               edited))
        return;
    // Keystrokes in one cell's editor are one step; a new kind is a step
    // of its own.
    const QModelIndex cell = table_->currentIndex();
    const bool kind = !(edited.kind == Rows()[static_cast<std::size_t>(row)].kind);
    const long long key =
        (static_cast<long long>(editSession_) * 1000003LL + row) * kColumns + cell.column();
    if (editStart_.session != editSession_) editStart_ = {editSession_, undo_->index()};
    Edit(after, kind ? Merge::None : Merge::Cell, key, QStringLiteral("edit"));
}

void JudgementsWindow::RevertCellEdit() {
    // The steps the editor made (its keystrokes merge into one; a new kind
    // is one of its own) leave the stack as they are undone.
    if (editStart_.session != editSession_) return;
    while (undo_->index() > editStart_.index) {
        const auto* step = dynamic_cast<const DocumentCommand*>(undo_->command(undo_->index() - 1));
        if (step == nullptr) break;
        const_cast<DocumentCommand*>(step)->DropOnUndo();
        undo_->undo();
    }
}

void JudgementsWindow::AddRow() {
    const int at = table_->currentIndex().isValid() ? table_->currentIndex().row() + 1
                                                    : static_cast<int>(Rows().size());
    std::optional<fit::FittedNumbers> fitted;
    if (const std::optional<fit::FitResult> shown = ShownFit(); shown && shown->fitted)
        fitted = shown->fitted;
    std::string refusal;
    const std::optional<session::Judgement> row = NewRow(Rows(), at - 1, fitted, &refusal);
    if (!row) {
        summary_->SetNotice(
            QStringLiteral("No row added: these judgements take no other (%1). Change a row's "
                           "kind, or delete one, first.")
                .arg(QString::fromStdString(refusal)));
        return;
    }
    session::Document after = document_;
    if (!after.InsertJudgement(static_cast<std::size_t>(current_), static_cast<std::size_t>(at),
                               *row))
        return;
    summary_->SetNotice({});
    Edit(after, Merge::None, 0, QStringLiteral("add"));
    table_->setCurrentIndex(model_->index(at, kPercent));
}

void JudgementsWindow::RemoveRow() {
    const int at = table_->currentIndex().row();
    if (at < 0 || static_cast<std::size_t>(at) >= Rows().size()) return;
    const int column = table_->currentIndex().column();
    session::Document after = document_;
    if (!after.RemoveJudgement(static_cast<std::size_t>(current_), static_cast<std::size_t>(at)))
        return;
    Edit(after, Merge::None, 0, QStringLiteral("remove"));
    if (!Rows().empty())
        table_->setCurrentIndex(
            model_->index(std::min(at, static_cast<int>(Rows().size()) - 1), column));
}

void JudgementsWindow::MoveMarker(std::size_t index, const fit::Judgement& moved, bool step) {
    if (index >= fit_->PlotRows().size()) return;
    const int row = fit_->PlotRows()[index];
    session::Judgement j = Rows()[static_cast<std::size_t>(row)];
    j.x = moved.x;
    if (j.kind == fit::JudgementKind::Quantile) j.percent = moved.percent;
    session::Document after = document_;
    if (!after.ChangeJudgement(static_cast<std::size_t>(current_), static_cast<std::size_t>(row),
                               j) ||
        after == document_)
        return;
    if (step) {
        Edit(after, Merge::None, 0, QStringLiteral("move"));
    } else {
        // A drag in progress: shown and fitted at once, one undo step when
        // it ends.
        Apply({after, current_}, false);
    }
}

// The fits.

}  // namespace judgements
