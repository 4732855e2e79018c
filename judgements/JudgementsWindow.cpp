// SPDX-License-Identifier: GPL-3.0-or-later
#include "judgements/JudgementsWindow.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QUndoCommand>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>

#include "fit/FitFormats.h"
#include "fit/FitText.h"
#include "fit/JudgementFit.h"
#include "platform/NumberText.h"
#include "platform/qt/Placement.h"
#include "plot/JudgementPlotView.h"
#include "plot/PictureCommands.h"

namespace judgements {
namespace {

constexpr fit::JudgementKind kKinds[] = {fit::JudgementKind::Quantile, fit::JudgementKind::Median,
                                         fit::JudgementKind::Mode,     fit::JudgementKind::Mean,
                                         fit::JudgementKind::Sd,       fit::JudgementKind::Within};

// The kinds as the list offers them.
QString KindLabel(fit::JudgementKind kind) {
    return kind == fit::JudgementKind::Quantile
               ? QStringLiteral("quantile")
               : QString::fromUtf8(fit::JudgementKindName(kind).data(),
                                   static_cast<qsizetype>(fit::JudgementKindName(kind).size()));
}

fit::JudgementKind KindOf(const QString& label) {
    for (fit::JudgementKind kind : kKinds) {
        if (KindLabel(kind) == label) return kind;
    }
    return fit::JudgementKind::Quantile;
}

QString ColumnName(int column) {
    switch (column) {
        case kKind:
            return QStringLiteral("kind");
        case kPercent:
            return QStringLiteral("percent");
        case kX:
            return QStringLiteral("x or value");
        case kUpper:
            return QStringLiteral("upper x");
        case kWeight:
            return QStringLiteral("weight");
        case kFitted:
            return QStringLiteral("fitted");
        case kMiss:
            return QStringLiteral("miss");
        default:
            return QStringLiteral("note");
    }
}

// What a cell means for its row's kind, for the accessible description.
QString CellMeaning(fit::JudgementKind kind, int column) {
    using K = fit::JudgementKind;
    switch (column) {
        case kKind:
            return QStringLiteral("the kind of judgement");
        case kPercent:
            return kind == K::Within ? QStringLiteral("percent of the mass between x and upper x")
                                     : QStringLiteral("percent of the mass at or below x");
        case kX:
            switch (kind) {
                case K::Mode:
                    return QStringLiteral("the most likely value");
                case K::Mean:
                    return QStringLiteral("the mean");
                case K::Sd:
                    return QStringLiteral("the standard deviation");
                case K::Within:
                    return QStringLiteral("the lower end of the range");
                case K::Median:
                    return QStringLiteral("the median");
                default:
                    return QStringLiteral("the x the percentage lies at or below");
            }
        case kUpper:
            return QStringLiteral("the upper end of the range");
        case kWeight:
            return QStringLiteral("the quantile's weight in the fit (1 when empty)");
        case kFitted:
            return QStringLiteral("what the fitted distribution gives");
        case kMiss:
            return QStringLiteral("fitted minus asked");
        default:
            return QStringLiteral("the row's message");
    }
}

// A number in the window's short form, or in `digits` significant digits.
QString Short(long double value, int digits = platform::kShortDigits) {
    return QString::fromStdString(
        platform::NumberText(value, platform::DecimalSeparator(), digits));
}

bool PercentKind(fit::JudgementKind kind) {
    return kind == fit::JudgementKind::Quantile || kind == fit::JudgementKind::Median ||
           kind == fit::JudgementKind::Within;
}

// Either decimal separator: the grammar reads the point, and a comma would
// split the number in two.
std::string Cell(const QString& text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.isEmpty() ? std::string("?") : t.toStdString();
}

// The first word of each column in the row's grammar line (1-based), for
// finding the cell an error names.
int ColumnOfWord(fit::JudgementKind kind, std::size_t word) {
    using K = fit::JudgementKind;
    switch (kind) {
        case K::Quantile:
            return word == 2 ? kPercent : word == 3 ? kX : word >= 4 ? kWeight : -1;
        case K::Within:
            return word == 2 ? kX : word == 3 ? kUpper : word == 4 ? kPercent : -1;
        default:
            return word == 2 ? kX : -1;
    }
}

// A snapshot of the table before and after a change. Consecutive keystrokes
// in one cell share an id and merge into one step.
class RowsCommand : public QUndoCommand {
  public:
    RowsCommand(JudgementsWindow& window, std::vector<Row> before, std::vector<Row> after, int id,
                const QString& text)
        : QUndoCommand(text),
          window_(window),
          before_(std::move(before)),
          after_(std::move(after)),
          id_(id) {}

    int id() const override { return id_; }
    bool mergeWith(const QUndoCommand* other) override {
        if (other->id() != id_) return false;
        after_ = static_cast<const RowsCommand*>(other)->after_;
        return true;
    }
    // The change is already on screen when the command is pushed.
    void redo() override {
        if (first_) {
            first_ = false;
            return;
        }
        window_.SetRows(after_);
    }
    void undo() override { window_.SetRows(before_); }

  private:
    JudgementsWindow& window_;
    std::vector<Row> before_;
    std::vector<Row> after_;
    int id_;
    bool first_ = true;
};

// The kind from a list, every other cell checked as it is typed: each
// keystroke reaches the table at once.
class CellDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                          const QModelIndex& index) const override {
        auto* self = const_cast<CellDelegate*>(this);
        const QString name = index.data(Qt::AccessibleTextRole).toString();
        if (index.column() == kKind) {
            auto* combo = new QComboBox(parent);
            for (fit::JudgementKind kind : kKinds) combo->addItem(KindLabel(kind));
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

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const QString text = index.data(Qt::EditRole).toString();
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            combo->setCurrentText(text);
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            if (edit->text() != text) edit->setText(text);
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        QString text;
        if (auto* combo = qobject_cast<QComboBox*>(editor)) text = combo->currentText();
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) text = edit->text();
        if (model->data(index, Qt::EditRole).toString() != text)
            model->setData(index, text, Qt::EditRole);
    }
};

// The warning look of a missed judgement and of a bad cell; the words say
// the same, the colour only adds to them.
const QColor kMissColor(0xF5, 0xD0, 0x8A);
const QColor kBadColor(0xF2, 0xB8, 0xA8);

}  // namespace

bool Uses(fit::JudgementKind kind, int column) {
    using K = fit::JudgementKind;
    switch (column) {
        case kPercent:
            return kind == K::Quantile || kind == K::Within;
        case kUpper:
            return kind == K::Within;
        case kWeight:
            return kind == K::Quantile;
        default:
            return true;
    }
}

std::string RowLine(const Row& row) {
    using K = fit::JudgementKind;
    switch (row.kind) {
        case K::Quantile: {
            std::string line = "q " + Cell(row.percent) + " " + Cell(row.x);
            if (!row.weight.trimmed().isEmpty()) line += " w " + Cell(row.weight);
            return line;
        }
        case K::Within:
            return "within " + Cell(row.x) + " " + Cell(row.upper) + " " + Cell(row.percent);
        default:
            return std::string(fit::JudgementKindName(row.kind)) + " " + Cell(row.x);
    }
}

std::vector<Row> StatementRows(const QString& lowerPercent, const QString& lowerX,
                               const QString& upperPercent, const QString& upperX) {
    return {Row{fit::JudgementKind::Quantile, lowerPercent.trimmed(), lowerX.trimmed(), {}, {}},
            Row{fit::JudgementKind::Quantile, upperPercent.trimmed(), upperX.trimmed(), {}, {}}};
}

std::vector<Row> SetRows(const fit::JudgementSet& set) {
    std::vector<Row> rows;
    for (const fit::Judgement& j : set.judgements) {
        Row row{j.kind, {}, QString::fromStdString(j.x.text), {}, {}};
        if (Uses(j.kind, kPercent)) row.percent = QString::fromStdString(j.percent.text);
        if (Uses(j.kind, kUpper)) row.upper = QString::fromStdString(j.upper.text);
        if (Uses(j.kind, kWeight)) row.weight = QString::fromStdString(j.weight.text);
        rows.push_back(row);
    }
    return rows;
}

// The table still signals while QWidget's destructor takes its children
// down (an open cell editor closes, the current cell goes), when this is no
// longer a JudgementsWindow: its handlers must be gone by then.
JudgementsWindow::~JudgementsWindow() {
    table_->itemDelegate()->disconnect(this);
    table_->disconnect(this);
}

JudgementsWindow::JudgementsWindow(const std::vector<Row>& rows, QWidget* owner)
    : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("JudgementsWindow"));
    setWindowTitle(QStringLiteral("Judgements \u2014 Vantrel"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAccessibleName(QStringLiteral("Judgements"));
    setAccessibleDescription(
        QStringLiteral("State judgements of several kinds and see the Beta that fits them"));
    undo_ = new QUndoStack(this);

    auto* layout = new QVBoxLayout(this);

    // The table's commands, the view and the picture's commands.
    auto* commands = new QHBoxLayout;
    const auto button = [this](const QString& text, const char* name, const QString& description) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(QString(text).remove('&').remove(QStringLiteral("\u2026")));
        b->setAccessibleDescription(description);
        return b;
    };
    auto* add = button(QStringLiteral("A&dd"), "addButton",
                       QStringLiteral("Adds a quantile judgement after the current row (Insert)"));
    auto* remove = button(QStringLiteral("&Remove"), "removeButton",
                          QStringLiteral("Removes the current row (Delete)"));
    auto* undoButton = button(QStringLiteral("&Undo"), "undoButton",
                              QStringLiteral("Takes back the last change (Ctrl+Z)"));
    auto* redoButton = button(QStringLiteral("Red&o"), "redoButton",
                              QStringLiteral("Makes the change taken back again (Ctrl+Shift+Z)"));
    densityButton_ = new QRadioButton(QStringLiteral("Densit&y"), this);
    densityButton_->setObjectName(QStringLiteral("densityButton"));
    densityButton_->setAccessibleName(QStringLiteral("Density view"));
    densityButton_->setAccessibleDescription(
        QStringLiteral("The plot shows the density; markers move along x"));
    cumulativeButton_ = new QRadioButton(QStringLiteral("Cu&mulative"), this);
    cumulativeButton_->setObjectName(QStringLiteral("cumulativeButton"));
    cumulativeButton_->setAccessibleName(QStringLiteral("Cumulative view"));
    cumulativeButton_->setAccessibleDescription(QStringLiteral(
        "The plot shows the distribution function; markers move in x and percentage"));
    densityButton_->setChecked(true);
    auto* views = new QButtonGroup(this);
    views->addButton(densityButton_);
    views->addButton(cumulativeButton_);
    bandButton_ = new QCheckBox(QStringLiteral("Sensiti&vity band"), this);
    bandButton_->setObjectName(QStringLiteral("bandButton"));
    bandButton_->setAccessibleName(QStringLiteral("Sensitivity band"));
    bandButton_->setAccessibleDescription(QStringLiteral(
        "Draws lightly the densities of the fits with each judgement moved by its precision"));
    // Two rows, so that the window fits a small screen: the table's
    // commands and the band, then the view and the picture's commands.
    for (QWidget* w : {static_cast<QWidget*>(add), static_cast<QWidget*>(remove),
                       static_cast<QWidget*>(undoButton), static_cast<QWidget*>(redoButton)})
        commands->addWidget(w);
    commands->addStretch();
    commands->addWidget(bandButton_);
    auto* pictureRow = new QHBoxLayout;
    pictureRow->addWidget(densityButton_);
    pictureRow->addWidget(cumulativeButton_);
    pictureRow->addStretch();
    commands_ = new plot::PictureCommands(
        *this, [this] { return ShownFit(); }, [this] { return Picture(); },
        [this](const QString& message) {
            // Why the last save failed, until a save works.
            saveNotice_->setText(message);
            saveNotice_->setAccessibleDescription(message);
            saveNotice_->setVisible(!message.isEmpty());
        });
    commands_->AddButtons(*pictureRow);
    layout->addLayout(commands);
    layout->addLayout(pictureRow);

    // The results, as text to select: a and b first and largest.
    const auto result = [this](const char* name, const QString& accessible) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        label->setFocusPolicy(Qt::StrongFocus);
        label->setWordWrap(true);
        label->setAccessibleName(accessible);
        return label;
    };
    shape_ = result("shape", QStringLiteral("Fitted a and b"));
    QFont big = shape_->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    shape_->setFont(big);
    meanTotal_ = result("meanTotal", QStringLiteral("Fitted m and n"));
    method_ = result("method", QStringLiteral("Method"));
    verdict_ = result("verdict", QStringLiteral("Verdict"));
    sensitivity_ = result("sensitivity", QStringLiteral("Sensitivity"));
    staleNotice_ = result("staleNotice", QStringLiteral("Stale fit notice"));
    staleNotice_->setStyleSheet(
        QStringLiteral("background-color: #F5D08A; color: black; padding: 4px;"));
    staleNotice_->hide();
    saveNotice_ = result("saveNotice", QStringLiteral("Save failure notice"));
    saveNotice_->setStyleSheet(staleNotice_->styleSheet());
    saveNotice_->hide();
    layout->addWidget(shape_);
    layout->addWidget(meanTotal_);
    layout->addWidget(method_);
    layout->addWidget(verdict_);
    layout->addWidget(sensitivity_);
    layout->addWidget(staleNotice_);
    layout->addWidget(saveNotice_);
    auto* alternativesRow = new QHBoxLayout;
    alternativesLabel_ = new QLabel(QStringLiteral("Alternati&ves:"), this);
    alternatives_ = new QComboBox(this);
    alternatives_->setObjectName(QStringLiteral("alternatives"));
    alternatives_->setAccessibleName(QStringLiteral("Alternatives"));
    alternatives_->setAccessibleDescription(
        QStringLiteral("Other Betas that meet the judgements as well; pick one to show it"));
    alternativesLabel_->setBuddy(alternatives_);
    alternativesRow->addWidget(alternativesLabel_);
    alternativesRow->addWidget(alternatives_, 1);
    layout->addLayout(alternativesRow);
    alternativesLabel_->hide();
    alternatives_->hide();

    // The table beside the plot.
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter_ = splitter;
    table_ = new QTableWidget(0, kColumns, splitter);
    table_->setObjectName(QStringLiteral("table"));
    table_->setAccessibleName(QStringLiteral("Judgements table"));
    table_->setAccessibleDescription(QStringLiteral(
        "One row per judgement; Insert adds a row, Delete removes one, F2 edits a cell"));
    QStringList headers;
    for (int c = 0; c < kColumns; ++c) headers << ColumnName(c);
    table_->setHorizontalHeaderLabels(headers);
    table_->setItemDelegate(new CellDelegate(table_));
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::AllEditTriggers);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->installEventFilter(this);
    plot_ = new plot::JudgementPlotView(splitter);
    plot_->setAccessibleName(QStringLiteral("Fitted distribution plot"));
    splitter->addWidget(table_);
    splitter->addWidget(plot_);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setCollapsible(0, false);
    splitter->setCollapsible(1, false);
    layout->addWidget(splitter, 1);

    // Keys of the whole window.
    QAction* undoAction = undo_->createUndoAction(this);
    undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* redoAction = undo_->createRedoAction(this);
    redoAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    for (QAction* action : {undoAction, redoAction}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }

    connect(add, &QPushButton::clicked, this, [this] { AddRow(); });
    connect(remove, &QPushButton::clicked, this, [this] { RemoveRow(); });
    connect(undoButton, &QPushButton::clicked, undo_, &QUndoStack::undo);
    connect(redoButton, &QPushButton::clicked, undo_, &QUndoStack::redo);
    connect(undo_, &QUndoStack::canUndoChanged, undoButton, &QWidget::setEnabled);
    connect(undo_, &QUndoStack::canRedoChanged, redoButton, &QWidget::setEnabled);
    undoButton->setEnabled(false);
    redoButton->setEnabled(false);
    connect(densityButton_, &QAbstractButton::toggled, this, [this](bool on) {
        if (on) plot_->SetView(plot::View::Density);
    });
    connect(cumulativeButton_, &QAbstractButton::toggled, this, [this](bool on) {
        if (on) plot_->SetView(plot::View::Cumulative);
    });
    connect(bandButton_, &QAbstractButton::toggled, plot_,
            &plot::JudgementPlotView::SetSensitivityBand);
    connect(alternatives_, &QComboBox::activated, this,
            [this](int index) { PickAlternative(index); });
    connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!filling_) CellEdited(item->row(), item->column());
    });
    connect(table_, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0) plot_->Select(static_cast<std::size_t>(row));
    });
    connect(table_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this] { ++editSession_; });

    plot_->OnSelected = [this](std::optional<std::size_t> index) {
        if (index) table_->setCurrentCell(static_cast<int>(*index), kX);
    };
    plot_->OnDragStarted = [this](std::size_t) { dragBefore_ = rows_; };
    plot_->OnMoved = [this](std::size_t index, const fit::Judgement& moved) {
        MoveMarker(index, moved);
        CheckAndFit(false);
    };
    plot_->OnDragFinished = [this](std::size_t) {
        if (rows_ != dragBefore_) Push(dragBefore_, -1, QStringLiteral("drag"));
        CheckAndFit(true);
    };
    plot_->OnKeyMoved = [this](std::size_t index, const fit::Judgement& moved) {
        const std::vector<Row> before = rows_;
        MoveMarker(index, moved);
        Push(before, -1, QStringLiteral("move"));
        CheckAndFit(true);
    };

    resize(1100, 680);
    if (owner != nullptr) {
        platform::qt::PlaceBeside(*this, *owner);
        platform::qt::KeepWholeOnceFramed(*this);
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        resize(size().boundedTo(area.size() - QSize(16, 40)));
        move(area.topLeft() + QPoint(std::max(0, (area.width() - width()) / 2),
                                     std::max(0, (area.height() - height() - 40) / 2)));
    }
    SetRows(rows);
    if (!rows_.empty()) table_->setCurrentCell(0, kX);
}

std::optional<fit::FitResult> JudgementsWindow::ShownFit() const {
    if (!fit_) return std::nullopt;
    fit::FitResult shown = *fit_;
    if (picked_ > 0 && static_cast<std::size_t>(picked_) <= fit_->alternatives.size()) {
        const fit::Alternative& alt = fit_->alternatives[static_cast<std::size_t>(picked_ - 1)];
        shown.a = alt.a;
        shown.b = alt.b;
        shown.m = alt.m;
        shown.n = alt.n;
        shown.alternatives.clear();
        shown.sensitivity.reset();
    }
    return shown;
}

void JudgementsWindow::SetRows(const std::vector<Row>& rows) {
    rows_ = rows;
    filling_ = true;
    const int current = table_->currentRow();
    table_->setRowCount(static_cast<int>(rows_.size()));
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) FillRow(r);
    if (current >= 0 && !rows_.empty())
        table_->setCurrentCell(std::min(current, static_cast<int>(rows_.size()) - 1), kX);
    filling_ = false;
    CheckAndFit(true);
}

void JudgementsWindow::FillRow(int r, int skipColumn) {
    const bool wasFilling = filling_;
    filling_ = true;
    const Row& row = rows_[static_cast<std::size_t>(r)];
    const QString texts[] = {KindLabel(row.kind), row.percent, row.x, row.upper, row.weight};
    for (int c = 0; c < kColumns; ++c) {
        if (c == skipColumn) continue;
        QTableWidgetItem* item = table_->item(r, c);
        if (item == nullptr) {
            item = new QTableWidgetItem;
            table_->setItem(r, c, item);
        }
        const bool input = c <= kWeight;
        const bool used = input && Uses(row.kind, c);
        if (input) item->setText(used ? texts[c] : QString());
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (used) flags |= Qt::ItemIsEditable;
        item->setFlags(flags);
        item->setData(Qt::AccessibleTextRole,
                      QStringLiteral("judgement %1, %2").arg(r + 1).arg(ColumnName(c)));
        item->setData(Qt::AccessibleDescriptionRole,
                      input && !used ? QStringLiteral("not used by a %1").arg(KindLabel(row.kind))
                                     : CellMeaning(row.kind, c));
        if (input) item->setBackground(QBrush());
    }
    filling_ = wasFilling;
}

void JudgementsWindow::CellEdited(int r, int c) {
    if (r < 0 || r >= static_cast<int>(rows_.size()) || c > kWeight) return;
    const std::vector<Row> before = rows_;
    Row& row = rows_[static_cast<std::size_t>(r)];
    const QString text = table_->item(r, c)->text();
    int mergeId = -1;
    if (c == kKind) {
        const fit::JudgementKind kind = KindOf(text);
        if (kind == row.kind) return;
        row.kind = kind;
        // A new kind starts from values that read, taken from the old ones
        // where they fit.
        if (row.x.trimmed().isEmpty()) row.x = QStringLiteral("0.3");
        if (kind == fit::JudgementKind::Sd) row.x = QStringLiteral("0.1");
        if (Uses(kind, kPercent) && row.percent.trimmed().isEmpty())
            row.percent =
                kind == fit::JudgementKind::Within ? QStringLiteral("90") : QStringLiteral("50");
        if (kind == fit::JudgementKind::Within && row.upper.trimmed().isEmpty())
            row.upper = QStringLiteral("0.8");
        if (!Uses(kind, kPercent)) row.percent.clear();
        if (!Uses(kind, kUpper)) row.upper.clear();
        if (!Uses(kind, kWeight)) row.weight.clear();
        FillRow(r, kKind);
    } else {
        QString* field = c == kPercent ? &row.percent
                         : c == kX     ? &row.x
                         : c == kUpper ? &row.upper
                                       : &row.weight;
        if (*field == text) return;
        *field = text;
        mergeId = 1 + (editSession_ % 100000) * 64 + (r % 8) * 8 + c;
    }
    Push(before, mergeId, QStringLiteral("edit"));
    CheckAndFit(true);
}

void JudgementsWindow::Push(const std::vector<Row>& before, int mergeId, const QString& text) {
    undo_->push(new RowsCommand(*this, before, rows_, mergeId, text));
}

void JudgementsWindow::AddRow() {
    const std::vector<Row> before = rows_;
    const int at =
        table_->currentRow() < 0 ? static_cast<int>(rows_.size()) : table_->currentRow() + 1;
    Row row{fit::JudgementKind::Quantile, QStringLiteral("50"), QStringLiteral("0.5"), {}, {}};
    if (fit_ && fit_->fitted) {
        row.x = QString::fromStdString(
            platform::FormatGeneral(fit_->fitted->median, 3, platform::DecimalSeparator()));
    }
    rows_.insert(rows_.begin() + at, row);
    Push(before, -1, QStringLiteral("add"));
    SetRows(rows_);
    table_->setCurrentCell(at, kPercent);
}

void JudgementsWindow::RemoveRow() {
    const int at = table_->currentRow();
    if (at < 0 || at >= static_cast<int>(rows_.size())) return;
    const std::vector<Row> before = rows_;
    rows_.erase(rows_.begin() + at);
    Push(before, -1, QStringLiteral("remove"));
    SetRows(rows_);
}

void JudgementsWindow::MoveMarker(std::size_t index, const fit::Judgement& moved) {
    if (index >= rows_.size()) return;
    Row& row = rows_[index];
    row.x = QString::fromStdString(moved.x.text);
    if (row.kind == fit::JudgementKind::Quantile)
        row.percent = QString::fromStdString(moved.percent.text);
    FillRow(static_cast<int>(index));
}

void JudgementsWindow::CheckAndFit(bool sensitivity) {
    // Each row on its own first, so a message stands beside its row.
    fit::JudgementSet set;
    rowErrors_.assign(rows_.size(), QString());
    bool bad = false;
    filling_ = true;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const fit::JudgementParse parse = fit::ParseJudgements(RowLine(rows_[r]));
        for (int c = kPercent; c <= kWeight; ++c) {
            if (QTableWidgetItem* item = table_->item(static_cast<int>(r), c))
                item->setBackground(QBrush());
        }
        if (!parse.ok()) {
            bad = true;
            rowErrors_[r] = QString::fromStdString(parse.error);
            const int column = ColumnOfWord(rows_[r].kind, parse.word);
            for (int c = kPercent; c <= kWeight; ++c) {
                QTableWidgetItem* item = table_->item(static_cast<int>(r), c);
                if (item != nullptr && (c == column || (column < 0 && Uses(rows_[r].kind, c))))
                    item->setBackground(kBadColor);
            }
            continue;
        }
        for (const fit::Judgement& j : parse.set.judgements) set.judgements.push_back(j);
    }
    filling_ = false;
    plot_->SetJudgements(set);
    ShowRowResults();
    if (bad) {
        MarkStale(
            QStringLiteral("A cell does not read (see its row); this is still the fit before it."));
        ++generation_;  // a fit under way no longer counts
        waiting_.reset();
        return;
    }
    if (const std::string conflict = fit::ValidateJudgements(set); !conflict.empty()) {
        MarkStale(QString::fromStdString(conflict) +
                  QStringLiteral("; this is still the fit before it."));
        ++generation_;
        waiting_.reset();
        return;
    }
    RequestFit(set, sensitivity);
}

void JudgementsWindow::RequestFit(const fit::JudgementSet& set, bool sensitivity) {
    waiting_ = Request{set, sensitivity, ++generation_};
    if (!running_) StartFit();
}

void JudgementsWindow::StartFit() {
    if (!waiting_) return;
    const Request request = *waiting_;
    waiting_.reset();
    running_ = true;
    auto* watcher = new QFutureWatcher<fit::FitResult>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, request] {
        watcher->deleteLater();
        running_ = false;
        const fit::FitResult result = watcher->result();
        if (request.generation == generation_) {
            fitSet_ = request.set;
            FitArrived(request.generation, result);
        }
        StartFit();
    });
    watcher->setFuture(QtConcurrent::run([request] {
        fit::FitOptions options;
        options.sensitivity = request.sensitivity;
        return fit::FitJudgements(request.set, options);
    }));
}

void JudgementsWindow::FitArrived(int /*generation*/, const fit::FitResult& result) {
    if (!fit::HasSolution(result.outcome)) {
        MarkStale(QString::fromStdString(result.note) +
                  QStringLiteral("; this is still the fit before it."));
        return;
    }
    fit_ = result;
    picked_ = 0;
    stale_ = false;
    staleNotice_->hide();
    ShowResults();
}

void JudgementsWindow::MarkStale(const QString& reason) {
    stale_ = true;
    staleNotice_->setText(QStringLiteral("Stale: ") + reason);
    staleNotice_->setAccessibleDescription(staleNotice_->text());
    staleNotice_->show();
    ShowRowResults();
}

void JudgementsWindow::ShowResults() {
    const std::optional<fit::FitResult> shown = ShownFit();
    if (!shown) return;
    shape_->setText(QStringLiteral("a = %1    b = %2").arg(Short(shown->a), Short(shown->b)));
    meanTotal_->setText(QStringLiteral("m = %1    n = %2").arg(Short(shown->m), Short(shown->n)));
    method_->setText(QStringLiteral("method: ") + QString::fromStdString(shown->method));
    verdict_->setText(QString::fromStdString(fit::VerdictText(*shown)));
    const QString depends = fit_->sensitivity
                                ? QString::fromStdString(fit::SensitivityText(*fit_->sensitivity))
                                : QString();
    sensitivity_->setText(depends);
    sensitivity_->setVisible(!depends.isEmpty());
    for (QLabel* label : {shape_, meanTotal_, method_, verdict_, sensitivity_})
        label->setAccessibleDescription(label->text());

    // The alternatives: the fit itself first, then each other root.
    alternatives_->clear();
    alternatives_->addItem(
        QStringLiteral("as fitted: a = %1, b = %2").arg(Short(fit_->a), Short(fit_->b)));
    for (const fit::Alternative& alt : fit_->alternatives) {
        alternatives_->addItem(QStringLiteral("a = %1, b = %2 (m = %3, n = %4)")
                                   .arg(Short(alt.a), Short(alt.b), Short(alt.m), Short(alt.n)));
    }
    alternatives_->setCurrentIndex(picked_);
    const bool any = !fit_->alternatives.empty();
    alternativesLabel_->setVisible(any);
    alternatives_->setVisible(any);

    plot_->SetFit(*shown);
    plot_->setAccessibleDescription(
        QString::fromStdString(fit::SummaryText(*shown, platform::DecimalSeparator())));
    ShowRowResults();
}

void JudgementsWindow::ShowRowResults() {
    filling_ = true;
    for (int r = 0; r < table_->rowCount(); ++r) {
        QTableWidgetItem* fitted = table_->item(r, kFitted);
        QTableWidgetItem* miss = table_->item(r, kMiss);
        QTableWidgetItem* note = table_->item(r, kNote);
        if (fitted == nullptr || miss == nullptr || note == nullptr) continue;
        const QString error = static_cast<std::size_t>(r) < rowErrors_.size()
                                  ? rowErrors_[static_cast<std::size_t>(r)]
                                  : QString();
        const fit::JudgementResult* result = nullptr;
        // The fit's rows are the judgements of the set it was made for; they
        // match the table's while no row was added or removed since.
        if (fit_ && fitSet_.judgements.size() == rows_.size()) {
            for (const fit::JudgementResult& jr : fit_->judgements)
                if (jr.index == static_cast<std::size_t>(r)) result = &jr;
        }
        QString fittedText;
        QString missText;
        bool missed = false;
        if (result != nullptr) {
            const bool percent = PercentKind(result->kind);
            fittedText = percent ? QString::fromStdString(fit::PercentText(result->fitted)) +
                                       QStringLiteral(" %")
                                 : Short(result->fitted);
            // A miss below what its digits show is written as none (not
            // "-2.7E-15 pt" for a judgement met to rounding).
            const double shownMiss =
                std::abs(result->miss) < (percent ? 0.005 : 5e-7) ? 0.0 : result->miss;
            missText = percent ? QString::fromStdString(platform::FormatGeneral(
                                     shownMiss, 2, platform::DecimalSeparator())) +
                                     QStringLiteral(" pt")
                               : Short(shownMiss, 3);
            missed = !result->met;
            if (missed) missText += QStringLiteral(" missed");
            if (stale_) {
                fittedText += QStringLiteral(" (stale)");
            }
        }
        fitted->setText(fittedText);
        miss->setText(missText);
        miss->setBackground(missed ? QBrush(kMissColor) : QBrush());
        if (missed) miss->setForeground(QBrush(Qt::black));
        note->setText(error);
        note->setBackground(error.isEmpty() ? QBrush() : QBrush(kBadColor));
        if (!error.isEmpty()) note->setForeground(QBrush(Qt::black));
        fitted->setData(Qt::AccessibleDescriptionRole, fittedText);
        miss->setData(Qt::AccessibleDescriptionRole, missText);
        note->setData(Qt::AccessibleDescriptionRole, error);
    }
    filling_ = false;
}

void JudgementsWindow::PickAlternative(int index) {
    if (!fit_ || index < 0 || static_cast<std::size_t>(index) > fit_->alternatives.size()) return;
    picked_ = index;
    ShowResults();
}

void JudgementsWindow::SetView(plot::View view) {
    (view == plot::View::Density ? densityButton_ : cumulativeButton_)->setChecked(true);
}

plot::Picture JudgementsWindow::Picture() const {
    plot::Picture picture;
    pictureFit_ = ShownFit().value_or(fit::FitResult{});
    picture.result = &pictureFit_;
    picture.judgements = &fitSet_;
    picture.view = plot_->ViewShown();
    picture.colors = plot::ColorsFor(plot_->palette());
    picture.font = plot_->font();
    picture.marks.sensitivityBand = plot_->SensitivityBand();
    return picture;
}

bool JudgementsWindow::SaveImage(const QString& path) {
    return commands_->SaveImage(path);
}

void JudgementsWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (tableSized_) return;
    tableSized_ = true;
    // Every column at its contents' width, the note at least at its
    // heading's; the plot keeps at least its least width and takes the rest.
    const QHeaderView* header = table_->horizontalHeader();
    int wanted = table_->verticalHeader()->sizeHint().width() + 2 * table_->frameWidth() +
                 style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table_);
    // The results arrive after the first showing, so their columns are
    // measured on texts as wide as theirs get.
    const QFontMetrics metrics(table_->font());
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
    for (int c = 0; c < kColumns; ++c)
        wanted += std::max({header->sectionSizeHint(c), header->sectionSize(c),
                            metrics.horizontalAdvance(sample(c)) + 12});
    const int total = splitter_->width() - splitter_->handleWidth();
    const int plotLeast = std::max(plot_->minimumSizeHint().width(), total / 3);
    const int tableWidth =
        std::max(table_->minimumSizeHint().width(), std::min(wanted, total - plotLeast));
    splitter_->setSizes({tableWidth, total - tableWidth});
}

bool JudgementsWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only the table's own keys: an open editor keeps Delete for its text.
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
