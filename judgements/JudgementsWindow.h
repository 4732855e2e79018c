// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Judgements" window: a table of judgements of any kind, refitted at
// every edit off the GUI thread, the fit's numbers, method, verdict and
// sensitivity as text, the plot with every judgement marked (quantile
// markers move with the mouse and the arrow keys), undo and redo of every
// change, and the fit and its picture to copy or save. It never blocks the
// calculator; after it opens the two windows are independent.
//
// The window holds a whole session: a list of experts, each with a name, a
// weight, notes and judgement rows of their own; the table, the fit and the
// plot are the selected expert's. With two or more experts that have a fit
// the "Pool" page overlays their densities with the linear pool and gives the
// pool's numbers, and a choice says which prior is the session's. The session
// is opened from and saved to a .vantrel file, and its report exported.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "fit/FitResult.h"
#include "fit/Judgement.h"
#include "plot/PlotExport.h"
#include "session/Priors.h"
#include "session/Session.h"

class QAbstractButton;
class QCloseEvent;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;
class QSplitter;
class QTabWidget;
class QTableWidget;
class QUndoStack;

namespace plot {
class JudgementPlotView;
class PictureCommands;
}  // namespace plot

namespace judgements {
class PoolView;
}  // namespace judgements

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

// A row as a session's judgement (either decimal separator read as the
// point), and back.
fit::Judgement RowJudgement(const Row& row);
Row JudgementRow(const fit::Judgement& judgement);

// What the window asks a file name for.
enum class FileAsk { Open, SaveAs, Report };

class JudgementsWindow : public QWidget {
  public:
    // A top-level window; placed beside owner when there is one.
    // One expert, "Expert 1", with the rows.
    explicit JudgementsWindow(const std::vector<Row>& rows, QWidget* owner = nullptr);
    // The session read from `file` (empty: never saved).
    JudgementsWindow(const session::Session& session, const QString& file,
                     QWidget* owner = nullptr);

    // An editor still open commits its text as the widgets go; by then the
    // window's own values are gone, so nothing is taken in.
    ~JudgementsWindow() override;

    // The session as it stands, the selected expert's rows in it.
    session::Session CurrentSession() const;
    int CurrentExpert() const { return current_; }
    void SelectExpert(int index);
    // Adds an expert after the selected one; removes, renames, moves the
    // selected one (by -1 up, +1 down). Each is one step to undo.
    void AddExpert();
    void RemoveExpert();
    void RenameExpert(const QString& name);
    void MoveExpert(int by);
    QListWidget* Experts() const { return experts_; }

    // The latest pool of the session as it stands; empty with fewer than two
    // experts or before the first pool arrives.
    const std::optional<session::PooledSession>& Pooled() const { return pooled_; }
    bool Pooling() const { return poolRunning_ || poolWaiting_; }
    // What Copy as copies: with several experts the session's chosen prior,
    // else the fit shown.
    std::optional<fit::FitResult> CopiedFit() const;

    // The file the session was read from or last saved to; empty before.
    const QString& FileName() const { return fileName_; }
    // Save writes to the file (asking a name when there is none); SaveAs
    // asks one. False when nothing was written (the reason is shown).
    bool Save();
    bool SaveAs();
    bool SaveTo(const QString& path);
    // Open asks before replacing unsaved work, then a file name.
    void Open();
    bool OpenFile(const QString& path);
    // Asks a file name and writes the report there, off the GUI thread.
    void ExportReport();
    bool Exporting() const { return exporting_; }
    // The session files opened or saved lately, the latest first.
    static QStringList RecentFiles();

    // Asks a file name for the purpose (a file dialog unless replaced);
    // empty when the person cancels.
    std::function<QString(FileAsk)> AskFileName;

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

    // Asks about unsaved work when the window is on screen and has some, as
    // closing it does; false when the user chose to keep it (Cancel, or a
    // save that failed).
    bool MayClose();

    QUndoStack* UndoStack() const { return undo_; }
    QTableWidget* Table() const { return table_; }
    plot::JudgementPlotView* Plot() const { return plot_; }

    // Adds a quantile row after the current one; removes the current row.
    void AddRow();
    void RemoveRow();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Asks before unsaved work is lost.
    void closeEvent(QCloseEvent* event) override;
    // At its first showing the table gets room for every column.
    void showEvent(QShowEvent* event) override;

  private:
    friend class RowsCommand;
    friend class StateCommand;
    // Everything an expert change or a notes edit can undo.
    struct State {
        session::Session session;  // judgements kept in rows
        std::vector<std::vector<Row>> rows;
        int current = 0;
        bool operator==(const State&) const = default;
    };
    void Build(const std::vector<Row>& rows);
    State CurrentState() const;
    void SetState(const State& state);
    void PushState(const State& before, int mergeId, const QString& text);
    void SetExpertRows(int expert, const std::vector<Row>& rows);
    void LoadSession(const session::Session& session);
    void ShowExperts();
    void ShowExpertFields();
    void ShowPriorChoice();
    void RequestPool();
    void StartPool();
    void ShowPool();
    void ChoosePrior(int index);
    void ShowError(const QString& message);
    bool KeepUnsavedWork(const QString& doing);
    void NoteRecent(const QString& path);
    void ShowRecentMenu();
    void UpdateTitle();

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

    // The session: the experts' names, weights and notes, the notes and the
    // prior; the rows of every expert but the selected one (whose rows are
    // rows_).
    session::Session session_;
    std::vector<std::vector<Row>> expertRows_;
    int current_ = 0;
    QString fileName_;
    int notesSession_ = 0;

    // The pools, run as the fits are: one at a time, only the latest counts.
    int poolGeneration_ = 0;
    bool poolRunning_ = false;
    std::optional<session::Session> poolWaiting_;
    std::optional<session::PooledSession> pooled_;
    session::Session pooledFor_;
    bool exporting_ = false;

    QListWidget* experts_;
    QDoubleSpinBox* weight_;
    QTabWidget* pages_;
    PoolView* poolView_;
    QLabel* poolText_;
    QComboBox* priorChoice_;
    QPlainTextEdit* sessionNotes_;
    QPlainTextEdit* expertNotes_;
    QMenu* recentMenu_;
};

}  // namespace judgements
