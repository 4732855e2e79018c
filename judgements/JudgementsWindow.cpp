// SPDX-License-Identifier: GPL-3.0-or-later
#include "judgements/JudgementsWindow.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>

#include "fit/FitText.h"
#include "fit/JudgementFit.h"
#include "judgements/ExpertFit.h"
#include "judgements/ExpertsPanel.h"
#include "judgements/FitSummary.h"
#include "judgements/JudgementsTable.h"
#include "judgements/NotesPage.h"
#include "judgements/PoolPage.h"
#include "judgements/RoulettePage.h"
#include "judgements/Toolbar.h"
#include "judgements/WindowLayout.h"
#include "platform/NumberText.h"
#include "platform/qt/Placement.h"
#include "plot/JudgementPlotView.h"
#include "plot/PictureCommands.h"

namespace judgements {
namespace {

session::Expert NamedExpert(const std::string& name) {
    session::Expert expert;
    expert.name = name;
    return expert;
}

}  // namespace

// Build comes before Load because Load runs Apply, which writes to the experts, notes, table and
// page widgets that Build makes. The judgements passed in become those of a single expert named
// "Expert 1", and Opened gets an empty file name since no file stands behind them.
JudgementsWindow::JudgementsWindow(const std::vector<session::Judgement>& judgements,
                                   QWidget* owner)
    : QWidget(owner, Qt::Window),
      pools_(
          *this, [](const session::Session& s) { return session::PoolSession(s); },
          [this](const session::Session&, const session::PooledSession& pooled) {
              // The pool's answer comes back here: it is kept in pooled_ for ShowPool and Copied,
              // and the page is redrawn from it.
              pooled_ = pooled;
              ShowPool();
          }) {
    Build();
    session::Session first;
    first.experts.push_back(NamedExpert("Expert 1"));
    first.experts[0].judgements = judgements;
    Load(first);
    files_->Opened(QString());
}

// Delegates to the other constructor with no judgements, so the window is fully built with one
// empty expert, then loads the real session over it. Opened comes after Load here as well.
JudgementsWindow::JudgementsWindow(const session::Session& session, const QString& file,
                                   QWidget* owner)
    : JudgementsWindow(std::vector<session::Judgement>{}, owner) {
    Load(session);
    files_->Opened(file);
}

JudgementsWindow::~JudgementsWindow() {
    // The parts outlive this destructor's members: nothing they say (an
    // editor still open commits its text as it goes) reaches the window
    // from here on.
    for (QObject* part : findChildren<QObject*>()) part->blockSignals(true);
}

void JudgementsWindow::Build() {
    setObjectName(QStringLiteral("JudgementsWindow"));
    // Closing only hides the window, so the object and its session live on to be shown again.
    // MayClose relies on this when it reloads the saved session after a discard.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAccessibleName(QStringLiteral("Judgements"));
    setAccessibleDescription(
        QStringLiteral("State judgements of several kinds and see the Beta that fits them"));
    // Made before SessionFiles and the toolbar, which both take a reference to it.
    undo_ = new QUndoStack(this);
    // files_ is looked up when the question is asked, not here, so it may be assigned in the next
    // statement. SessionFiles in turn asks through AskFileName, so whatever function that member
    // holds at the time is the one used.
    AskFileName = [this](FileAsk ask) { return files_->FileDialog(ask); };
    files_ = new SessionFiles(
        *this, *undo_, [this] { return CurrentSession(); },
        [this](const session::Session& s) { Load(s); },
        [this](FileAsk ask) { return AskFileName(ask); });

    // The arrangement and the size for the room the screen offers: no part
    // of the window is reached only by scrolling.
    QWidget* owner = parentWidget();
    // The owner's screen counts, not the primary one, as the window is placed beside its owner.
    // With no screen at all, a fixed 1280 by 1024 area stands in.
    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
    plan_ = PlanWindow(RoomOnScreen(area, owner));
    auto* layout = new QVBoxLayout(this);

    const Toolbar bar =
        MakeToolbar(*this, *undo_,
                    {[this] { Open(); }, [this](QMenu& recent) { files_->FillRecentMenu(recent); },
                     [this] { Save(); }, [this] { SaveAs(); }, [this] { ExportReport(); }});
    densityButton_ = bar.density;
    cumulativeButton_ = bar.cumulative;
    bandButton_ = bar.band;
    summary_ = new FitSummary(this, plan_.verdictLines);
    // fit_ is made further down in Build; these callbacks reach it only when they are called, and
    // so give the fit shown at that moment.
    commands_ = new plot::PictureCommands(
        *this, [this] { return Copied().fit; }, [this] { return Picture(); },
        [this](const QString& message) { summary_->SetNotice(message); });
    commands_->SetCopyMenu([this](QMenu& menu) { FillCopyMenu(menu, Copied()); });
    commands_->AddButtons(*bar.pictureRow);
    layout->addLayout(bar.commands);
    layout->addLayout(bar.pictureRow);

    // The selected expert's results beside the experts.
    experts_ = new ExpertsPanel(this);
    const bool pages = plan_.arrangement == Arrangement::Pages;
    if (pages) {
        // On a small screen every line counts: the results take the whole
        // width, the experts have a page of their own.
        layout->setContentsMargins(4, 4, 4, 4);
        layout->setSpacing(4);
        layout->addWidget(summary_);
    } else {
        auto* top = new QHBoxLayout;
        top->addWidget(summary_, 1, Qt::AlignTop);
        top->addWidget(experts_, 1);
        layout->addLayout(top);
    }
    layout->addWidget(summary_->Alternatives());

    // The selected expert's table beside the plot, the pool and the notes.
    model_ = new JudgementsModel(this);
    // The callback runs when the fit has something new to show. It reads the document and the fit
    // afresh through ShowFit and ShowPool, so no result is passed along.
    fit_ = std::make_unique<ExpertFit>(*this, *model_, [this] {
        ShowFit();
        // With one expert the pool page and Copy as follow the fit.
        ShowPool();
    });
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("table"));
    table_->setAccessibleName(QStringLiteral("Judgements table"));
    table_->setAccessibleDescription(QStringLiteral(
        "One row per judgement; Insert adds a row, Delete removes one, F2 edits a cell"));
    table_->setModel(model_);
    auto* delegate = new CellDelegate(table_);
    // The undo keys in an editor: the edit stands (it is one step already),
    // then the step is undone or redone.
    delegate->OnHistoryKey = [this](bool redo) { redo ? undo_->redo() : undo_->undo(); };
    // A view does not own its delegate; this one is deleted with the table, its parent.
    table_->setItemDelegate(delegate);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The arrows move between cells; typing, F2 or a double click edits.
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Each column keeps the width it is given at the first showing, whatever
    // the results in it; the note takes the rest.
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The last section is kNote, the column that ColumnWidthFor never measures by its contents.
    table_->horizontalHeader()->setStretchLastSection(true);
    // Brings the table's key presses and resizes to eventFilter below.
    table_->installEventFilter(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pages"));
    pages_->setAccessibleName(QStringLiteral("Plot, pool and notes"));
    plot_ = new plot::JudgementPlotView(pages_);
    plot_->setAccessibleName(QStringLiteral("Fitted distribution plot"));
    // Smaller than the plot would ask on its own, so that the window with
    // its experts still fits a small screen, and the table beside it keeps
    // its fitted values and misses whole in a window beside the calculator.
    plot_->setMinimumSize(kPlotLeastWidth, pages ? 140 : 160);
    // The order of the tabs depends on the arrangement: the pool is tab 3 with pages (table, plot,
    // experts, pool) but tab 1 beside the splitter (plot, pool). Find a page with indexOf, as
    // Apply does, never by a fixed number.
    if (pages) pages_->addTab(table_, QStringLiteral("&Judgements"));
    pages_->addTab(plot_, QStringLiteral("Expert's fit"));
    if (pages) pages_->addTab(experts_, QStringLiteral("E&xperts"));
    poolPage_ = new PoolPage(pages_, pages ? 3 : 7);
    pages_->addTab(poolPage_, QStringLiteral("Pool"));
    notes_ = new NotesPage(pages_);
    pages_->addTab(notes_, QStringLiteral("Notes"));
    roulette_ = new RoulettePage(pages_);
    pages_->addTab(roulette_, QStringLiteral("Roulette"));
    roulette_->OnEdit = [this](std::vector<session::Judgement> judgements) {
        // The pattern the edits below share: change a copy of the document, and hand it to Edit
        // only when it differs from document_. An edit that changes nothing thus leaves no empty
        // undo step.
        session::Document after = document_;
        if (after.SetJudgements(static_cast<std::size_t>(current_), std::move(judgements)) &&
            !(after == document_))
            Edit(after, Merge::None, 0, QStringLiteral("chips"));
    };
    if (!pages) {
        // Made only in this arrangement, which is why SplitTableAndPlot tests splitter_ for null.
        splitter_ = new QSplitter(Qt::Horizontal, this);
        splitter_->setObjectName(QStringLiteral("splitter"));
        splitter_->addWidget(table_);
        splitter_->addWidget(pages_);
        // When the window grows, the added width goes to the pages and the table keeps its own.
        splitter_->setStretchFactor(0, 0);
        splitter_->setStretchFactor(1, 1);
        splitter_->setCollapsible(0, false);
        splitter_->setCollapsible(1, false);
        // From the first drag of the handle on, resizeEvent leaves the split alone.
        // SplitTableAndPlot blocks the splitter's signals, so its own change is not taken for the
        // user's.
        connect(splitter_, &QSplitter::splitterMoved, this, [this] { splitMoved_ = true; });
        layout->addWidget(splitter_, 1);
    } else {
        layout->addWidget(pages_, 1);
    }

    connect(bar.add, &QPushButton::clicked, this, [this] { AddRow(); });
    connect(bar.remove, &QPushButton::clicked, this, [this] { RemoveRow(); });
    // toggled also fires for the button that goes off, so only the one going on sets the view.
    // ShowPool follows because the pool page takes its view from the plot.
    connect(densityButton_, &QAbstractButton::toggled, this, [this](bool on) {
        if (on) plot_->SetView(plot::View::Density);
        ShowPool();
    });
    connect(cumulativeButton_, &QAbstractButton::toggled, this, [this](bool on) {
        if (on) plot_->SetView(plot::View::Cumulative);
        ShowPool();
    });
    connect(bandButton_, &QAbstractButton::toggled, plot_,
            &plot::JudgementPlotView::SetSensitivityBand);

    // The parts ask; the document changes by one undo step each.
    experts_->OnSelect = [this](int e) { SelectExpert(e); };
    experts_->OnAdd = [this] { AddExpert(); };
    experts_->OnRemove = [this] { RemoveExpert(); };
    experts_->OnRename = [this](const QString& name) { RenameExpert(name); };
    experts_->OnMove = [this](int by) { MoveExpert(by); };
    experts_->OnWeight = [this](double weight) {
        session::Document after = document_;
        if (!after.SetWeight(static_cast<std::size_t>(current_), weight) || after == document_)
            return;
        // The expert's number goes along as the key, so weight steps of different experts carry
        // different keys. The expert's notes do the same, while the session's notes belong to no
        // expert and pass 0.
        Edit(after, Merge::Weight, current_, QStringLiteral("weight"));
    };
    notes_->OnSessionNotes = [this](const std::string& text) {
        session::Document after = document_;
        after.SetNotes(text);
        if (!(after == document_)) Edit(after, Merge::SessionNotes, 0, QStringLiteral("notes"));
    };
    notes_->OnExpertNotes = [this](const std::string& text) {
        session::Document after = document_;
        if (after.SetExpertNotes(static_cast<std::size_t>(current_), text) && !(after == document_))
            Edit(after, Merge::ExpertNotes, current_, QStringLiteral("notes"));
    };
    poolPage_->OnChoose = [this](const session::ChosenPrior& prior) {
        session::Document after = document_;
        if (after.ChoosePrior(prior) && !(after == document_))
            Edit(after, Merge::None, 0, QStringLiteral("choose the prior"));
    };
    summary_->OnPick = [this](std::optional<std::size_t> index) {
        const std::optional<fit::FitResult>& fitted = fit_->Fit();
        if (!fitted) return;
        // Stays empty when no index is given or the index lies past the list, for example 3 with
        // three alternatives; PickAlternative then receives no shape. What is stored is the Beta's
        // a and b, not its place in the list, so the pick does not depend on the list's order.
        std::optional<session::BetaShape> picked;
        if (index && *index < fitted->alternatives.size())
            picked =
                session::BetaShape{fitted->alternatives[*index].a, fitted->alternatives[*index].b};
        session::Document after = document_;
        if (after.PickAlternative(static_cast<std::size_t>(current_), picked) &&
            !(after == document_))
            Edit(after, Merge::None, 0, QStringLiteral("pick a Beta"));
    };
    model_->OnEdit = [this](int row, const session::Judgement& edited) {
        EditJudgement(row, edited);
    };
    // Markers and rows are numbered apart: PlotRows holds the table row of each marker. With
    // PlotRows {0, 2, 3}, going to row 2 selects marker 1, while row 1 has no marker and clears
    // the selection. OnSelected below maps the other way, from marker 1 to row 2.
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& index) {
                if (!index.isValid()) return;
                const auto at =
                    std::find(fit_->PlotRows().begin(), fit_->PlotRows().end(), index.row());
                plot_->Select(at == fit_->PlotRows().end()
                                  ? std::nullopt
                                  : std::optional<std::size_t>(at - fit_->PlotRows().begin()));
            });
    connect(table_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                // Esc takes back what the editor wrote; Enter moves down.
                if (hint == QAbstractItemDelegate::RevertModelCache) RevertCellEdit();
                ++editSession_;
                const QModelIndex at = table_->currentIndex();
                // From row 1 of 4, Enter leads to row 2 in the same column; on the last row the
                // current cell stays where it is.
                if (hint == QAbstractItemDelegate::SubmitModelCache && at.isValid() &&
                    at.row() + 1 < model_->rowCount())
                    table_->setCurrentIndex(model_->index(at.row() + 1, at.column()));
            });

    plot_->OnSelected = [this](std::optional<std::size_t> index) {
        if (index && *index < fit_->PlotRows().size())
            table_->setCurrentIndex(model_->index(fit_->PlotRows()[*index], kX));
    };
    // The state before the drag is kept, since document_ follows the marker while it moves.
    // OnDragFinished makes a single undo step out of the two ends.
    plot_->OnDragStarted = [this](std::size_t) { dragBefore_ = State(); };
    plot_->OnMoved = [this](std::size_t index, const fit::Judgement& moved) {
        MoveMarker(index, moved, false);
    };
    plot_->OnDragFinished = [this](std::size_t) {
        // A drag that ends where it began leaves no undo step. Pushing a command runs its redo at
        // once, but Apply then finds the rows equal to those it already has and does not refit, so
        // the fit with sensitivity is asked for explicitly below.
        if (dragBefore_ && !(dragBefore_->document == document_))
            undo_->push(new DocumentCommand([this](const DocumentState& s) { Apply(s); },
                                            *dragBefore_, State(), Merge::None, 0,
                                            QStringLiteral("drag")));
        dragBefore_.reset();
        // The fit of the judgements where the drag left them, with its
        // sensitivity.
        Refit(true);
    };
    plot_->OnKeyMoved = [this](std::size_t index, const fit::Judgement& moved) {
        MoveMarker(index, moved, true);
    };

    // The planned size gives way where the widgets need more, so nothing is squeezed below its
    // minimum.
    resize(plan_.size.expandedTo(minimumSizeHint()));
    if (owner != nullptr) {
        platform::qt::PlaceBeside(*this, *owner);
        platform::qt::KeepWholeOnceFramed(*this);
    } else {
        // Centred in the screen's free area, with 40 pixels of the height held back. In a 1280 by
        // 1024 area a window of 1000 by 700 lands 140 from the left and 142 from the top. A window
        // larger than the area starts at its corner rather than outside it.
        move(area.topLeft() + QPoint(std::max(0, (area.width() - width()) / 2),
                                     std::max(0, (area.height() - height() - 40) / 2)));
    }
    // The model keeps this function, not the rows, so it follows document_ and current_ by itself.
    // It still has to be told of a change through Changed or Reset, as Apply does.
    model_->Show([this]() -> const std::vector<session::Judgement>& { return Rows(); });
}

// Gives an empty list while no expert is selected, as when Load has set current_ to -1. Otherwise
// the reference leads into document_ and must not be held across a change of it; Apply takes a
// copy for that reason.
const std::vector<session::Judgement>& JudgementsWindow::Rows() const {
    static const std::vector<session::Judgement> none;
    return current_ >= 0 && static_cast<std::size_t>(current_) < document_.ExpertCount()
               ? document_.ExpertAt(static_cast<std::size_t>(current_)).judgements
               : none;
}

QListWidget* JudgementsWindow::Experts() const {
    return experts_->List();
}

const std::optional<session::BetaShape>& JudgementsWindow::Picked() const {
    static const std::optional<session::BetaShape> none;
    return current_ >= 0 && static_cast<std::size_t>(current_) < document_.ExpertCount()
               ? document_.ExpertAt(static_cast<std::size_t>(current_)).picked
               : none;
}

// The document.

void JudgementsWindow::Load(const session::Session& session) {
    session::Session s = session;
    s.savedBy.clear();
    // There is always at least one expert: Apply clamps the selection to 0..count - 1, a range
    // that is not valid with a count of 0.
    if (s.experts.empty()) s.experts.push_back(NamedExpert("Expert 1"));
    // Shown afresh: the fit, the table and the pool are the new session's.
    fit_->Reset();
    pooled_.reset();
    // No real expert has this number, so Apply takes the selection as changed and rebuilds
    // everything, even when the loaded session equals the one before.
    current_ = -1;
    // Applied directly and not through Edit, so loading is not itself an undo step.
    Apply({session::Document(s), 0});
}

// Takes over a document and a selection, then works out by comparison how much to redo: another
// expert resets the table and the fit, changed rows refit, and a change of, say, the notes does
// neither. The old state is copied first because the comparisons come after document_ has been
// replaced.
void JudgementsWindow::Apply(const DocumentState& state, bool sensitivity) {
    const session::Document before = document_;
    const int beforeExpert = current_;
    const std::vector<session::Judgement> beforeRows = Rows();
    document_ = state.document;
    // Brings a selection past the end back to the last expert: 3 in a document of three becomes 2.
    current_ = std::clamp(state.expert, 0, static_cast<int>(document_.ExpertCount()) - 1);
    experts_->Show(document_, current_);
    notes_->Show(document_, current_);
    roulette_->Show(document_, current_);
    pages_->setTabEnabled(pages_->indexOf(poolPage_), document_.ExpertCount() >= 2);

    // The number alone does not tell: removing expert 1 of three leaves current_ at 1, but that is
    // now the expert who followed. The count gives it away.
    const bool sameExpert =
        beforeExpert == current_ && before.ExpertCount() == document_.ExpertCount();
    if (!sameExpert) {
        // Another expert's judgements: nothing of the fit before stays.
        const int row = std::max(table_->currentIndex().row(), 0);
        // The table's row was read just above because resetting the model loses the view's current
        // cell. document_ and current_ are already the new ones here, so the model and Refit both
        // read the new expert's rows.
        fit_->Reset();
        model_->Reset();
        Refit(true);
        // The same row (or the last) is the current one, its marker selected.
        if (!Rows().empty())
            table_->setCurrentIndex(
                model_->index(std::min(row, static_cast<int>(Rows().size()) - 1), kX));
    } else if (!(beforeRows == Rows())) {
        // Before Refit, so that the changed rows lose their old results first. It needs the copy
        // of the old rows, as the model itself keeps none.
        model_->Changed(beforeRows);
        Refit(sensitivity);
    }
    // A pool of the session as it stands, unless the one there is.
    if (!SamePool(before.Content(), document_.Content()) || (!pooled_ && !Pooling())) RequestPool();
    // Needed even when nothing was refitted: the picked Beta is part of the document, so picking
    // one, or undoing that, changes what is shown while the rows stay equal.
    ShowFit();
    ShowPool();
}

void JudgementsWindow::Edit(const session::Document& after, Merge merge, long long key,
                            const QString& text, int expert) {
    // document_ is not touched here. Pushing runs the command's redo, and the command is given
    // Apply to bring a state in, so a first edit, an undo and a redo all take the same path. A
    // negative expert keeps the present selection; adding, removing and moving pass the one to
    // select afterwards.
    undo_->push(new DocumentCommand([this](const DocumentState& s) { Apply(s); }, State(),
                                    {after, expert < 0 ? current_ : expert}, merge, key, text));
}

void JudgementsWindow::SelectExpert(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= document_.ExpertCount()) return;
    if (index == current_) {
        // Nothing to apply, but the panel is set again to what the document says.
        experts_->Show(document_, current_);
        return;
    }
    // Not a change of the session: no undo step.
    Apply({document_, index});
}

void JudgementsWindow::AddExpert() {
    session::Document after = document_;
    // The first "Expert N" not taken.
    std::string name;
    // Counting starts after the number of experts, not at 1. With "Expert 1" and "Expert 3" there
    // are two, so 3 is tried first, is taken, and the new one becomes "Expert 4".
    for (std::size_t n = document_.ExpertCount() + 1; name.empty(); ++n) {
        const std::string candidate = "Expert " + std::to_string(n);
        const session::Session& s = document_.Content();
        if (std::none_of(s.experts.begin(), s.experts.end(),
                         [&](const session::Expert& e) { return e.name == candidate; }))
            name = candidate;
    }
    session::Expert expert = NamedExpert(name);
    expert.judgements = StatementJudgements(QStringLiteral("5"), QStringLiteral("0.1"),
                                            QStringLiteral("95"), QStringLiteral("0.5"));
    // The new expert goes right after the selected one, and the same index is passed to Edit so
    // that it becomes the selection.
    const auto at = static_cast<std::size_t>(current_) + 1;
    after.AddExpert(at, expert);
    Edit(after, Merge::None, 0, QStringLiteral("add expert"), static_cast<int>(at));
}

void JudgementsWindow::RemoveExpert() {
    // The last expert stays, which keeps the rule of at least one that Apply needs.
    if (document_.ExpertCount() < 2) return;
    session::Document after = document_;
    after.RemoveExpert(static_cast<std::size_t>(current_));
    // The expert who moves up into the gap is selected. Removing the last of three (current_ 2)
    // leaves two, so the selection becomes 1.
    Edit(after, Merge::None, 0, QStringLiteral("remove expert"),
         std::min(current_, static_cast<int>(after.ExpertCount()) - 1));
}

void JudgementsWindow::RenameExpert(const QString& name) {
    const std::string text = name.trimmed().toStdString();
    session::Document after = document_;
    // A name that is blank after trimming, one the document refuses and one that changes nothing
    // all end here, with the panel set back to the document's name.
    if (text.empty() || !after.RenameExpert(static_cast<std::size_t>(current_), text) ||
        after == document_) {
        experts_->Show(document_, current_);  // an empty name keeps the old one
        return;
    }
    Edit(after, Merge::None, 0, QStringLiteral("rename expert"));
}

void JudgementsWindow::MoveExpert(int by) {
    const int to = current_ + by;
    if (to < 0 || static_cast<std::size_t>(to) >= document_.ExpertCount()) return;
    session::Document after = document_;
    after.MoveExpert(static_cast<std::size_t>(current_), static_cast<std::size_t>(to));
    // Passing the new place keeps the moved expert selected.
    Edit(after, Merge::None, 0, QStringLiteral("move expert"), to);
}

void JudgementsWindow::Refit(bool sensitivity) {
    // In this order, since Readable is asked for what the rows just handed over hold. The plot
    // gets its judgements here at once; the curve comes with ShowFit.
    fit_->Refit(Rows(), sensitivity);
    plot_->SetJudgements(fit_->Readable());
}

std::optional<fit::FitResult> JudgementsWindow::ShownFit() const {
    return fit_->Shown(Picked());
}

void JudgementsWindow::ShowFit() {
    summary_->SetStale(fit_->Fault());
    const std::optional<fit::FitResult>& fitted = fit_->Fit();
    const std::optional<fit::FitResult> shown = ShownFit();
    // Both are passed because they can differ: the fit itself, with its alternatives, and the one
    // on screen, which follows the expert's pick.
    summary_->Show(fitted, shown, fitted ? PickedIndex(*fitted, Picked()) : std::nullopt);
    // Without a fit to show, the plot and the table's results are left as they are.
    if (!shown) return;
    // The table's results are the Beta's on screen, once it answers the
    // judgements as they stand.
    if (fit_->Stale(Rows()).isEmpty()) model_->SetResults(*shown);
    // Unlike the table's results, the plot is set even when the fit is behind the judgements.
    plot_->SetFit(fit_->ForPlot(*shown));
    plot_->setAccessibleDescription(
        QString::fromStdString(fit::SummaryText(*shown, platform::DecimalSeparator())));
}

// The pools.

void JudgementsWindow::RequestPool() {
    // A pool needs two experts. With fewer, both the pool held and the one being worked out are
    // let go.
    if (document_.ExpertCount() < 2) {
        pooled_.reset();
        pools_.Drop();
        return;
    }
    // pooled_ is left in place until the answer replaces it, so ShowPool and Copied are also told
    // whether a pool is still being worked out.
    pools_.Ask(CurrentSession());
}

void JudgementsWindow::ShowPool() {
    poolPage_->Show(document_, pooled_, Pooling(), plot_->ViewShown());
}

CopiedPrior JudgementsWindow::Copied() const {
    return PriorToCopy(CurrentSession(), ShownFit(), fit_->Set(), fit_->Stale(Rows()), pooled_,
                       Pooling());
}

const std::optional<fit::FitResult>& JudgementsWindow::Fit() const {
    return fit_->Fit();
}

bool JudgementsWindow::Stale() const {
    return !fit_->Fault().isEmpty();
}

bool JudgementsWindow::Fitting() const {
    return fit_->Fitting();
}

// The picture.

void JudgementsWindow::SetView(plot::View view) {
    (view == plot::View::Density ? densityButton_ : cumulativeButton_)->setChecked(true);
}

plot::Picture JudgementsWindow::Picture() const {
    plot::Picture picture;
    // Kept in a member because the picture only points to it. The picture holds until the next
    // call of Picture or the next change of the fit's judgements, so draw it before either. With
    // no fit an empty result is stored, so the pointer is never null.
    pictureFit_ = ShownFit().value_or(fit::FitResult{});
    picture.result = &pictureFit_;
    picture.judgements = &fit_->Set();
    picture.view = plot_->ViewShown();
    picture.colors = plot::ColorsFor(plot_->palette());
    picture.font = plot_->font();
    picture.marks.sensitivityBand = plot_->SensitivityBand();
    return picture;
}

bool JudgementsWindow::SaveImage(const QString& path) {
    return commands_->SaveImage(path);
}

// Closing.

bool JudgementsWindow::MayClose() {
    // A hidden window asks nothing about unsaved work.
    if (!isVisible()) return true;
    switch (files_->AskAboutUnsavedWork(QStringLiteral("closing"))) {
        case UnsavedWork::Kept:
            return false;
        case UnsavedWork::Discarded:
            // Gone: opened again, the window shows the session last saved.
            Load(files_->Saved());
            // After Load, as in the constructors, and with the same file name as before.
            files_->Opened(files_->FileName());
            return true;
        case UnsavedWork::Saved:
            return true;
    }
    return true;
}

void JudgementsWindow::closeEvent(QCloseEvent* event) {
    if (MayClose()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void JudgementsWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first showing sets the split and the columns; a window closed and shown again keeps
    // what the user made of them. Until then tableSized_ also holds back resizeEvent and the
    // table's resizes.
    if (tableSized_) return;
    tableSized_ = true;
    SplitTableAndPlot();
}

void JudgementsWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A window manager frames and fits the window after it first shows:
    // the split follows until the user moves it.
    if (tableSized_ && !splitMoved_) SplitTableAndPlot();
}

void JudgementsWindow::SplitTableAndPlot() {
    // Every column at its contents' width, the note at least at its
    // heading's; the plot keeps at least its least width and takes the rest.
    if (splitter_ != nullptr) {
        const int wanted = WantedWidth(*table_);
        const int total = splitter_->width() - splitter_->handleWidth();
        // With 1200 to share and a plot minimum below 400, the plot is due 400 and the table may
        // take up to 800. A table wanting 700 gets it; one wanting 900 falls back to the width of
        // its common results, again at most 800.
        const int plotLeast = std::max(plot_->minimumWidth(), total / 3);
        // Where the widest results do not fit beside the plot, the common
        // ones do and the plot takes the rest.
        const int fitting =
            wanted <= total - plotLeast
                ? wanted
                : std::min(WantedWidth(*table_, Results::Common), total - plotLeast);
        // The table's own minimum goes first, even where that leaves the plot less than its share.
        const int tableWidth = std::max(table_->minimumSizeHint().width(), fitting);
        const QSignalBlocker quiet(splitter_);
        splitter_->setSizes({tableWidth, total - tableWidth});
    }
    // The columns keep these widths as the results change.
    SetColumnWidths(*table_);
}

bool JudgementsWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only the table's own keys: an open editor keeps Delete for its text.
    // The columns follow the table's width only, never its results.
    if (watched == table_ && event->type() == QEvent::Resize && tableSized_)
        SetColumnWidths(*table_);
    // Returning true keeps the key from the table, which would otherwise handle it too. The
    // modifiers must be exactly none, so Insert or Delete with Shift or Ctrl goes on to the table
    // as usual.
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
            AddRow();
            return true;
        }
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            RemoveRow();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace judgements
