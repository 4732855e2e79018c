// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Judgements" window: a table of judgements of any kind, refitted at
// every edit off the GUI thread, the fit's numbers, method, verdict and
// sensitivity as text, the plot with every judgement marked (quantile
// markers move with the mouse and the arrow keys), undo and redo of every
// change, and the fit and its picture to copy or save. It never blocks the
// calculator; after it opens the two windows are independent.

#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "fit/FitResult.h"
#include "fit/Judgement.h"
#include "plot/PlotExport.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QShowEvent;
class QSplitter;
class QTableWidget;
class QUndoStack;

namespace plot {
class JudgementPlotView;
class PictureCommands;
}  // namespace plot

namespace judgements {

// One row of the table as typed: the kind and the texts of its cells
// (a cell the kind does not use is empty).
struct Row {
    fit::JudgementKind kind = fit::JudgementKind::Quantile;
    QString percent;
    QString x;
    QString upper;
    QString weight;
    bool operator==(const Row&) const = default;
};

// The table's columns.
enum Column { kKind, kPercent, kX, kUpper, kWeight, kFitted, kMiss, kNote, kColumns };

// Whether a kind uses the column's cell.
bool Uses(fit::JudgementKind kind, int column);

// The row in the judgement grammar, with either decimal separator read.
std::string RowLine(const Row& row);

// The two quantile statements a calculator holds, as rows.
std::vector<Row> StatementRows(const QString& lowerPercent, const QString& lowerX,
                               const QString& upperPercent, const QString& upperX);

// A set's judgements as rows, with their numbers as written.
std::vector<Row> SetRows(const fit::JudgementSet& set);

class JudgementsWindow : public QWidget {
  public:
    // A top-level window; placed beside owner when there is one.
    explicit JudgementsWindow(const std::vector<Row>& rows, QWidget* owner = nullptr);
    ~JudgementsWindow() override;
    JudgementsWindow(const JudgementsWindow&) = delete;
    JudgementsWindow& operator=(const JudgementsWindow&) = delete;

    const std::vector<Row>& Rows() const { return rows_; }
    // Replaces the table (undo and redo come through here).
    void SetRows(const std::vector<Row>& rows);

    // The latest good fit and the set it was made for; empty before one.
    const std::optional<fit::FitResult>& Fit() const { return fit_; }
    // The fit as shown: the latest good fit, or the alternative picked.
    std::optional<fit::FitResult> ShownFit() const;
    // The table has a bad cell or the set has no fit: the fit shown is the
    // one before.
    bool Stale() const { return stale_; }
    // A fit is being made.
    bool Fitting() const { return running_; }

    void SetView(plot::View view);
    plot::Picture Picture() const;
    bool SaveImage(const QString& path);

    QUndoStack* UndoStack() const { return undo_; }
    QTableWidget* Table() const { return table_; }
    plot::JudgementPlotView* Plot() const { return plot_; }

    // Adds a quantile row after the current one; removes the current row.
    void AddRow();
    void RemoveRow();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // At its first showing the table gets room for every column.
    void showEvent(QShowEvent* event) override;

  private:
    void CellEdited(int row, int column);
    void Push(const std::vector<Row>& before, int mergeId, const QString& text);
    void FillRow(int row, int skipColumn = -1);
    void CheckAndFit(bool sensitivity = true);
    void RequestFit(const fit::JudgementSet& set, bool sensitivity);
    void StartFit();
    void FitArrived(int generation, const fit::FitResult& result);
    void ShowResults();
    void ShowRowResults();
    void MarkStale(const QString& reason);
    void PickAlternative(int index);
    void MoveMarker(std::size_t index, const fit::Judgement& moved);

    std::vector<Row> rows_;
    std::vector<QString> rowErrors_;
    // Set while the window itself writes into the table.
    bool filling_ = false;
    int editSession_ = 0;

    // The fits: one runs at a time; a request made while it runs waits, and
    // a later request replaces the waiting one. A result counts only when no
    // request came after it.
    int generation_ = 0;
    bool running_ = false;
    struct Request {
        fit::JudgementSet set;
        bool sensitivity = true;
        int generation = 0;
    };
    std::optional<Request> waiting_;
    std::optional<fit::FitResult> fit_;
    fit::JudgementSet fitSet_;
    int picked_ = 0;  // 0: the fit itself; k: alternative k - 1
    bool stale_ = false;

    std::vector<Row> dragBefore_;
    // The fit a picture is made of, while it is made.
    mutable fit::FitResult pictureFit_;

    QTableWidget* table_;
    QLabel* shape_;
    QLabel* meanTotal_;
    QLabel* method_;
    QLabel* verdict_;
    QLabel* sensitivity_;
    QLabel* staleNotice_;
    QLabel* saveNotice_;
    QSplitter* splitter_;
    bool tableSized_ = false;
    QLabel* alternativesLabel_;
    QComboBox* alternatives_;
    plot::JudgementPlotView* plot_;
    QAbstractButton* densityButton_;
    QAbstractButton* cumulativeButton_;
    QAbstractButton* bandButton_;
    plot::PictureCommands* commands_;
    QUndoStack* undo_;
};

}  // namespace judgements
