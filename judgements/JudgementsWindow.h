// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Judgements" window: a session of experts, each with judgements of
// any kind refitted at every edit off the GUI thread; the selected expert's
// table, fit and plot (quantile markers move with the mouse and the arrow
// keys); with two or more experts the pool and the choice of the session's
// prior; notes; undo and redo of every change; the session's file and
// report; and the prior to copy or its picture to save. It never blocks
// the calculator; after it opens the two windows are independent.
//
// The session is one document (session::Document). The parts show it and
// ask for changes: every change is an undo step that replaces the document
// (Commands.h), and the parts are shown again from it. The fits and the
// pools are derived from it and never kept in it.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "fit/FitResult.h"
#include "fit/Judgement.h"
#include "judgements/Commands.h"
#include "judgements/JudgementsModel.h"
#include "judgements/LatestRequest.h"
#include "judgements/PriorCopy.h"
#include "judgements/SessionFiles.h"
#include "judgements/WindowLayout.h"
#include "plot/PlotExport.h"
#include "session/Document.h"
#include "session/Priors.h"

class QAbstractButton;
class QCloseEvent;
class QSplitter;
class QTabWidget;
class QTableView;
class QUndoStack;
class QListWidget;

namespace plot {
class JudgementPlotView;
class PictureCommands;
}  // namespace plot

namespace judgements {

class ExpertFit;
class ExpertsPanel;
class FitSummary;
class NotesPage;
class PoolPage;
class RoulettePage;

class JudgementsWindow : public QWidget {
  public:
    // A top-level window; placed beside owner when there is one.
    // One expert, "Expert 1", with the judgements.
    explicit JudgementsWindow(const std::vector<session::Judgement>& judgements,
                              QWidget* owner = nullptr);
    // The session read from `file` (empty: never saved).
    JudgementsWindow(const session::Session& session, const QString& file,
                     QWidget* owner = nullptr);
    ~JudgementsWindow() override;

    const session::Document& Document() const { return document_; }
    // The session as it stands.
    const session::Session& CurrentSession() const { return document_.Content(); }
    int CurrentExpert() const { return current_; }
    void SelectExpert(int index);
    // Adds an expert after the selected one; removes, renames, moves the
    // selected one (by -1 up, +1 down). Each is one step to undo.
    void AddExpert();
    void RemoveExpert();
    void RenameExpert(const QString& name);
    void MoveExpert(int by);
    QListWidget* Experts() const;

    // The latest pool of the session as it stands; empty with fewer than two
    // experts or before the first pool arrives.
    const std::optional<session::PooledSession>& Pooled() const { return pooled_; }
    bool Pooling() const { return pools_.Busy(); }
    // What Copy as copies: with several experts the session's chosen prior,
    // else the selected expert's fit; nothing (with the reason) while that
    // is stale or missing.
    CopiedPrior Copied() const;
    std::optional<fit::FitResult> CopiedFit() const { return Copied().fit; }

    // The file the session was read from or last saved to; empty before.
    const QString& FileName() const { return files_->FileName(); }
    bool Save() { return files_->Save(); }
    bool SaveAs() { return files_->SaveAs(); }
    bool SaveTo(const QString& path) { return files_->SaveTo(path); }
    void Open() { files_->Open(); }
    bool OpenFile(const QString& path) { return files_->OpenFile(path); }
    void ExportReport() { files_->ExportReport(); }
    bool Exporting() const { return files_->Exporting(); }
    static QStringList RecentFiles() { return SessionFiles::RecentFiles(); }
    // Asks a file name for the purpose (a file dialog unless replaced);
    // empty when the person cancels.
    std::function<QString(FileAsk)> AskFileName;

    // The selected expert's judgements, as the document holds them.
    const std::vector<session::Judgement>& Rows() const;

    // The latest good fit of the selected expert's judgements; empty before
    // one.
    const std::optional<fit::FitResult>& Fit() const;
    // The fit as shown: the latest good fit, or the Beta the expert picked
    // among its alternatives.
    std::optional<fit::FitResult> ShownFit() const;
    // The fit shown does not answer the judgements as they stand (a cell
    // that does not read, a set without a fit).
    bool Stale() const;
    // A fit is being made.
    bool Fitting() const;

    void SetView(plot::View view);
    plot::Picture Picture() const;
    bool SaveImage(const QString& path);

    // Asks about unsaved work when the window is on screen and has some, as
    // closing it does; false when the user chose to keep it (Cancel, or a
    // save that failed). Discarded work is gone: the session goes back to
    // the one last opened or saved.
    bool MayClose();

    QUndoStack* UndoStack() const { return undo_; }
    QTableView* Table() const { return table_; }
    // How the window was arranged for its screen.
    const WindowPlan& Plan() const { return plan_; }
    plot::JudgementPlotView* Plot() const { return plot_; }
    RoulettePage* Roulette() const { return roulette_; }

    // Adds a quantile judgement after the current row, valid where it
    // stands (NewRow); removes the current
    // row.
    void AddRow();
    void RemoveRow();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // At its first showing the table gets room for every column.
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // The table as wide as its columns want beside the plot, and the
    // columns' widths for that room.
    void SplitTableAndPlot();
    void Build();
    DocumentState State() const { return {document_, current_}; }
    // The one way the document changes: shows the state and asks for the
    // fits and pools it needs.
    void Apply(const DocumentState& state, bool sensitivity = true);
    // Makes `after` the document, as one undo step.
    void Edit(const session::Document& after, Merge merge, long long key, const QString& text,
              int expert = -1);
    void Load(const session::Session& session);
    void EditJudgement(int row, const session::Judgement& edited);
    // Takes back the steps of the cell editor being closed.
    void RevertCellEdit();

    // The selected expert's judgements read and, when they read, fitted.
    void Refit(bool sensitivity);
    void ShowFit();
    void RequestPool();
    void ShowPool();
    void MoveMarker(std::size_t index, const fit::Judgement& moved, bool step);
    const std::optional<session::BetaShape>& Picked() const;

    session::Document document_;
    int current_ = 0;

    std::unique_ptr<ExpertFit> fit_;
    LatestRequest<session::Session, session::PooledSession> pools_;
    std::optional<session::PooledSession> pooled_;
    std::optional<DocumentState> dragBefore_;
    int editSession_ = 0;
    // The undo index before the first step of an editor session.
    struct {
        int session = -1;
        int index = 0;
    } editStart_;
    // The fit a picture is made of, while it is made.
    mutable fit::FitResult pictureFit_;

    JudgementsModel* model_;
    QTableView* table_;
    // Empty when the table and the plot are pages of their own.
    QSplitter* splitter_ = nullptr;
    WindowPlan plan_;
    bool tableSized_ = false;
    // The user has moved the split between the table and the plot.
    bool splitMoved_ = false;
    FitSummary* summary_;
    ExpertsPanel* experts_;
    QTabWidget* pages_;
    PoolPage* poolPage_;
    NotesPage* notes_;
    RoulettePage* roulette_;
    plot::JudgementPlotView* plot_;
    QAbstractButton* densityButton_;
    QAbstractButton* cumulativeButton_;
    QAbstractButton* bandButton_;
    plot::PictureCommands* commands_;
    QUndoStack* undo_;
    SessionFiles* files_;
};

}  // namespace judgements
