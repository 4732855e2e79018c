// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The judgements table: one row per judgement of the selected expert, read
// from the session document, with what the latest fit gives for each row
// and each row's own message. The model holds no judgement of its own: an
// edit goes out through OnEdit, and the document's change comes back through
// Changed. A row's fitted value and miss are cleared the moment its
// judgement changes and come back with the fit that answers it.

#include <QAbstractTableModel>
#include <QString>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fit/FitResult.h"
#include "fit/Judgement.h"
#include "session/Session.h"

namespace judgements {

// The table's columns.
enum Column { kKind, kPercent, kX, kUpper, kWeight, kFitted, kMiss, kNote, kColumns };

// Whether a kind uses the column's cell.
bool Uses(fit::JudgementKind kind, int column);

// The judgement's cell as written, and the judgement with the cell written
// (either decimal separator read as the point); empty for a cell the kind
// does not use.
QString CellText(const session::Judgement& judgement, int column);
session::Judgement WithCell(session::Judgement judgement, int column, const QString& text);
// The judgement as another kind, starting from values that read, taken from
// the old ones where they fit.
session::Judgement WithKind(const session::Judgement& judgement, fit::JudgementKind kind);

// The two quantile statements a calculator holds, as judgements (the texts
// as typed).
std::vector<session::Judgement> StatementJudgements(const QString& lowerPercent,
                                                    const QString& lowerX,
                                                    const QString& upperPercent,
                                                    const QString& upperX);

// The kinds a row can take, in the order the kind list offers them.
inline constexpr fit::JudgementKind kKinds[] = {
    fit::JudgementKind::Quantile, fit::JudgementKind::Median, fit::JudgementKind::Mode,
    fit::JudgementKind::Mean,     fit::JudgementKind::Sd,     fit::JudgementKind::Within};

// A cell as typed, as the document keeps it: trimmed, the point for either
// decimal separator (a comma would split the number in two in the grammar).
std::string Typed(const QString& text);

// The kinds as the list offers them: "quantile", "median", ...
QString KindLabel(fit::JudgementKind kind);

class JudgementsModel : public QAbstractTableModel {
  public:
    explicit JudgementsModel(QObject* parent);

    // The judgements shown: the document's, read at every call.
    void Show(std::function<const std::vector<session::Judgement>&()> judgements);
    // The judgements changed from `before` to what the document holds now:
    // the rows that changed lose their results (rows added or taken away
    // move the others' with them).
    void Changed(const std::vector<session::Judgement>& before);
    // Another expert, or a document replaced: every row afresh, no results.
    void Reset();

    // The fit that answers the judgements as they stand.
    void SetResults(const fit::FitResult& fit);
    // Reads every row on its own, so that a message stands beside its row
    // and its bad cell is marked: the set when every row reads, else empty.
    std::optional<fit::JudgementSet> Check();
    // The results shown are those of the fit before the judgements' latest
    // change.
    void SetStale(bool stale);
    // The row's result, when the latest fit answers it.
    const std::optional<fit::JudgementResult>& Result(int row) const;
    // Every row's result, numbered by row, for the plot's labels.
    std::vector<fit::JudgementResult> Results() const;

    // A cell edited in the table: the row's judgement as it would be.
    std::function<void(int row, const session::Judgement& edited)> OnEdit;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  private:
    const std::vector<session::Judgement>& Rows() const;
    QString FittedText(int row) const;
    QString MissText(int row) const;

    std::function<const std::vector<session::Judgement>&()> judgements_;
    std::vector<std::optional<fit::JudgementResult>> results_;
    struct RowError {
        QString message;
        int column = -1;  // the cell at fault; -1: every cell the row uses
    };
    std::vector<RowError> errors_;
    bool stale_ = false;
};

}  // namespace judgements
