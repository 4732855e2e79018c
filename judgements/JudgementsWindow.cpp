// SPDX-License-Identifier: GPL-3.0-or-later
#include "judgements/JudgementsWindow.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFormLayout>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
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
#include "plot/PoolPainter.h"
#include "report/Report.h"
#include "session/SessionFile.h"

namespace judgements {

using session::ChosenPrior;

namespace {

// Merge ids of the session's steps, above those of the table's edits.
constexpr int kWeightId = 20000000;
constexpr int kSessionNotesId = 30000000;
constexpr int kExpertNotesId = 30000001;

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
        case K::Median:
            return word == 2 ? kX : word >= 3 ? kWeight : -1;
        default:
            return word == 2 ? kX : -1;
    }
}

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

// A snapshot of an expert's table before and after a change. Consecutive keystrokes
// in one cell share an id and merge into one step.
class RowsCommand : public QUndoCommand {
  public:
    RowsCommand(JudgementsWindow& window, int expert, std::vector<Row> before,
                std::vector<Row> after, int id, const QString& text)
        : QUndoCommand(text),
          window_(window),
          expert_(expert),
          before_(std::move(before)),
          after_(std::move(after)),
          id_(id) {}

    int id() const override { return id_; }
    bool mergeWith(const QUndoCommand* other) override {
        if (other->id() != id_ || static_cast<const RowsCommand*>(other)->expert_ != expert_)
            return false;
        after_ = static_cast<const RowsCommand*>(other)->after_;
        return true;
    }
    // The change is already on screen when the command is pushed.
    void redo() override {
        if (first_) {
            first_ = false;
            return;
        }
        window_.SetExpertRows(expert_, after_);
    }
    void undo() override { window_.SetExpertRows(expert_, before_); }

  private:
    JudgementsWindow& window_;
    int expert_;
    std::vector<Row> before_;
    std::vector<Row> after_;
    int id_;
    bool first_ = true;
};

// A snapshot of the whole session before and after a change of the experts,
// their weights, the notes or the prior. Consecutive keystrokes in one notes
// field (or steps of one weight) share an id and merge into one step.
class StateCommand : public QUndoCommand {
  public:
    StateCommand(JudgementsWindow& window, JudgementsWindow::State before,
                 JudgementsWindow::State after, int id, const QString& text)
        : QUndoCommand(text),
          window_(window),
          before_(std::move(before)),
          after_(std::move(after)),
          id_(id) {}

    int id() const override { return id_; }
    bool mergeWith(const QUndoCommand* other) override {
        if (other->id() != id_) return false;
        after_ = static_cast<const StateCommand*>(other)->after_;
        return true;
    }
    void redo() override {
        if (first_) {
            first_ = false;
            return;
        }
        window_.SetState(after_);
    }
    void undo() override { window_.SetState(before_); }

  private:
    JudgementsWindow& window_;
    JudgementsWindow::State before_;
    JudgementsWindow::State after_;
    int id_;
    bool first_ = true;
};

bool Uses(fit::JudgementKind kind, int column) {
    using K = fit::JudgementKind;
    switch (column) {
        case kPercent:
            return kind == K::Quantile || kind == K::Within;
        case kUpper:
            return kind == K::Within;
        case kWeight:
            return fit::IsWeighed(kind);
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
        default: {
            std::string line = std::string(fit::JudgementKindName(row.kind)) + " " + Cell(row.x);
            if (fit::IsWeighed(row.kind) && !row.weight.trimmed().isEmpty())
                line += " w " + Cell(row.weight);
            return line;
        }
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

fit::Judgement RowJudgement(const Row& row) {
    const auto text = [](const QString& t) {
        QString c = t.trimmed();
        c.replace(QLatin1Char(','), QLatin1Char('.'));
        return c.toStdString();
    };
    using K = fit::JudgementKind;
    switch (row.kind) {
        case K::Quantile:
            return fit::QuantileJudgement(text(row.percent), text(row.x), text(row.weight));
        case K::Median:
            return fit::MedianJudgement(text(row.x), text(row.weight));
        case K::Mode:
            return fit::ModeJudgement(text(row.x));
        case K::Mean:
            return fit::MeanJudgement(text(row.x));
        case K::Sd:
            return fit::SdJudgement(text(row.x));
        case K::Within:
            return fit::WithinJudgement(text(row.x), text(row.upper), text(row.percent));
    }
    return {};
}

Row JudgementRow(const fit::Judgement& j) {
    return SetRows(fit::JudgementSet{{j}}).front();
}

// The experts' densities (or distribution functions) overlaid with the
// linear pool's, each named in the legend.
class PoolView : public QWidget {
  public:
    explicit PoolView(QWidget* parent) : QWidget(parent) {
        setFocusPolicy(Qt::StrongFocus);
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Base);
    }

    void SetPool(const std::optional<session::PooledSession>& pool, std::vector<QString> names,
                 plot::View view) {
        pool_ = pool;
        names_ = std::move(names);
        view_ = view;
        update();
    }

    QSize sizeHint() const override { return {640, 400}; }
    QSize minimumSizeHint() const override { return {320, 120}; }

  protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        if (!pool_ || !pool_->linear || pool_->pooled.size() < 2) {
            painter.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap,
                             QStringLiteral("The pool is drawn here once two or more experts "
                                            "have a fit."));
            return;
        }
        plot::PaintOverlay(painter, QRectF(rect()), MakeOverlay(), plot::ColorsFor(palette()));
    }

  private:
    plot::Overlay MakeOverlay() const {
        const session::PooledSession& pool = *pool_;
        std::vector<std::pair<double, double>> betas;
        for (std::size_t e : pool.pooled) {
            const fit::FitResult& r = pool.experts[e];
            betas.emplace_back(static_cast<double>(r.a), static_cast<double>(r.b));
        }
        const plot::OverlayFrame frame = plot::FrameFor(betas);
        const bool cumulative = view_ == plot::View::Cumulative;
        plot::Overlay overlay;
        overlay.range = frame.range;
        overlay.height = cumulative ? 1 : frame.height;
        overlay.capped = !cumulative && frame.capped;
        std::vector<double> xs;
        for (std::size_t i = 0; i < betas.size(); ++i) {
            const auto [a, b] = betas[i];
            std::vector<plot::Point> points = cumulative
                                                  ? plot::SampleCumulative(a, b, frame.range.x)
                                                  : plot::SampleDensity(a, b, frame.range.x).points;
            for (const plot::Point& pt : points) xs.push_back(pt.x);
            const std::size_t e = pool.pooled[i];
            overlay.curves.push_back({e < names_.size() ? names_[e] : QString(), std::move(points),
                                      plot::OverlayColor(i), Qt::SolidLine, 1.8});
        }
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        plot::OverlayCurve linear{QStringLiteral("linear pool"), {}, Qt::black, Qt::SolidLine, 3.0};
        for (double x : xs) {
            const double y = cumulative ? pool.linear->Cdf(x) : pool.linear->Density(x);
            linear.points.push_back(
                {x, std::isfinite(y) ? std::min(y, overlay.height) : overlay.height});
        }
        // The pool in the legend's own colour, told apart by its width and
        // its name, not by colour alone.
        linear.color = palette().color(QPalette::Text);
        overlay.curves.push_back(std::move(linear));
        return overlay;
    }

    std::optional<session::PooledSession> pool_;
    std::vector<QString> names_;
    plot::View view_ = plot::View::Density;
};

JudgementsWindow::JudgementsWindow(const std::vector<Row>& rows, QWidget* owner)
    : QWidget(owner, Qt::Window) {
    session::Expert first;
    first.name = "Expert 1";
    session_.experts.push_back(first);
    expertRows_.push_back(rows);
    Build(rows);
}

JudgementsWindow::JudgementsWindow(const session::Session& session, const QString& file,
                                   QWidget* owner)
    : QWidget(owner, Qt::Window) {
    session::Expert first;
    first.name = "Expert 1";
    session_.experts.push_back(first);
    expertRows_.emplace_back();
    Build({});
    LoadSession(session);
    fileName_ = file;
    if (!file.isEmpty()) NoteRecent(file);
    UpdateTitle();
}

JudgementsWindow::~JudgementsWindow() {
    filling_ = true;
    // The widgets outlive this destructor's members: nothing they say
    // reaches the window from here on.
    for (QObject* sender : std::initializer_list<QObject*>{
             experts_, table_, table_->itemDelegate(), weight_, sessionNotes_, expertNotes_,
             priorChoice_, undo_, alternatives_, densityButton_, cumulativeButton_})
        disconnect(sender, nullptr, this, nullptr);
}

void JudgementsWindow::Build(const std::vector<Row>& rows) {
    setObjectName(QStringLiteral("JudgementsWindow"));
    setWindowTitle(QStringLiteral("Judgements \u2014 Vantrel"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAccessibleName(QStringLiteral("Judgements"));
    setAccessibleDescription(
        QStringLiteral("State judgements of several kinds and see the Beta that fits them"));
    undo_ = new QUndoStack(this);

    // The whole content scrolls on a screen too small for it (a laptop at
    // twice the scale), so the window itself always fits.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("content"));
    scroll->setAccessibleName(QStringLiteral("Judgements"));
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    auto* layout = new QVBoxLayout(content);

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
    // The session's file and its report, in a menu: one button keeps the
    // window small enough for a small screen.
    auto* sessionButton = button(QStringLiteral("&Session \u25BE"), "sessionButton",
                                 QStringLiteral("Opens, saves and reports the session"));
    sessionButton->setAccessibleName(QStringLiteral("Session"));
    auto* sessionMenu = new QMenu(sessionButton);
    sessionMenu->setObjectName(QStringLiteral("sessionMenu"));
    sessionButton->setMenu(sessionMenu);
    const auto item = [this, sessionMenu](const QString& text, const QKeySequence& key, auto slot) {
        QAction* action = sessionMenu->addAction(text);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
        return action;
    };
    item(QStringLiteral("Open\u2026"), QKeySequence(Qt::CTRL | Qt::Key_O), [this] { Open(); });
    recentMenu_ = sessionMenu->addMenu(QStringLiteral("Open recent"));
    recentMenu_->setObjectName(QStringLiteral("recentMenu"));
    sessionMenu->addSeparator();
    item(QStringLiteral("Save"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] { Save(); });
    item(QStringLiteral("Save as\u2026"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
         [this] { SaveAs(); });
    sessionMenu->addSeparator();
    item(QStringLiteral("Export report\u2026"), QKeySequence(Qt::CTRL | Qt::Key_R),
         [this] { ExportReport(); });
    for (QWidget* w : {static_cast<QWidget*>(sessionButton), static_cast<QWidget*>(add),
                       static_cast<QWidget*>(remove), static_cast<QWidget*>(undoButton),
                       static_cast<QWidget*>(redoButton)})
        commands->addWidget(w);
    commands->addStretch();
    commands->addWidget(bandButton_);
    auto* pictureRow = new QHBoxLayout;
    pictureRow->addWidget(densityButton_);
    pictureRow->addWidget(cumulativeButton_);
    pictureRow->addStretch();
    commands_ = new plot::PictureCommands(
        *this, [this] { return CopiedFit(); }, [this] { return Picture(); },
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
    // The selected expert's results beside the experts.
    auto* top = new QHBoxLayout;
    auto* resultsColumn = new QVBoxLayout;
    for (QLabel* label :
         {shape_, meanTotal_, method_, verdict_, sensitivity_, staleNotice_, saveNotice_})
        resultsColumn->addWidget(label);
    resultsColumn->addStretch();
    top->addLayout(resultsColumn, 1);
    layout->addLayout(top);
    auto* expertsLabel = new QLabel(QStringLiteral("E&xperts:"), this);
    experts_ = new QListWidget(this);
    experts_->setObjectName(QStringLiteral("experts"));
    experts_->setAccessibleName(QStringLiteral("Experts"));
    experts_->setAccessibleDescription(QStringLiteral(
        "The session's experts; the selected one's judgements are in the table. Insert adds "
        "an expert, Delete removes one, F2 renames, Alt+Up and Alt+Down move"));
    experts_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked);
    experts_->installEventFilter(this);
    expertsLabel->setBuddy(experts_);
    auto* expertButtons = new QGridLayout;
    auto* addExpert = button(QStringLiteral("Add expert"), "addExpertButton",
                             QStringLiteral("Adds an expert after the selected one (Insert in the "
                                            "experts list)"));
    auto* renameExpert = button(QStringLiteral("Rename"), "renameExpertButton",
                                QStringLiteral("Renames the selected expert (F2 in the list)"));
    auto* removeExpert =
        button(QStringLiteral("Remove expert"), "removeExpertButton",
               QStringLiteral("Removes the selected expert (Delete in the experts list)"));
    auto* upExpert = button(QStringLiteral("Move up"), "moveUpButton",
                            QStringLiteral("Moves the selected expert up (Alt+Up)"));
    auto* downExpert = button(QStringLiteral("Move down"), "moveDownButton",
                              QStringLiteral("Moves the selected expert down (Alt+Down)"));
    weight_ = new QDoubleSpinBox(this);
    weight_->setObjectName(QStringLiteral("weight"));
    weight_->setAccessibleName(QStringLiteral("Weight of the selected expert"));
    weight_->setAccessibleDescription(
        QStringLiteral("How much the expert counts in the pools; equal weights count alike"));
    weight_->setDecimals(3);
    weight_->setRange(0.001, 1000);
    weight_->setSingleStep(0.5);
    if (auto* edit = weight_->findChild<QLineEdit*>())
        edit->setAccessibleName(weight_->accessibleName());
    auto* weightLabel = new QLabel(QStringLiteral("&Weight:"), this);
    weightLabel->setBuddy(weight_);
    auto* weightRow = new QHBoxLayout;
    weightRow->addWidget(weightLabel);
    weightRow->addWidget(weight_, 1);
    // The list beside its commands, as high as they are: the window still
    // fits a small screen.
    expertButtons->addWidget(expertsLabel, 0, 0);
    expertButtons->addWidget(experts_, 1, 0, 3, 1);
    expertButtons->addWidget(addExpert, 1, 1);
    expertButtons->addWidget(removeExpert, 1, 2);
    expertButtons->addWidget(renameExpert, 2, 1);
    expertButtons->addLayout(weightRow, 2, 2);
    expertButtons->addWidget(upExpert, 3, 1);
    expertButtons->addWidget(downExpert, 3, 2);
    expertButtons->setColumnStretch(0, 1);
    expertButtons->setRowStretch(4, 1);
    experts_->setMinimumWidth(120);
    experts_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    experts_->setMinimumHeight(1);
    top->addLayout(expertButtons, 1);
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
    // The selected expert's table beside the plot.
    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    table_ = new QTableWidget(0, kColumns, left);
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
    leftLayout->addWidget(table_, 1);
    pages_ = new QTabWidget(splitter);
    pages_->setObjectName(QStringLiteral("pages"));
    pages_->setAccessibleName(QStringLiteral("Plot, pool and notes"));
    plot_ = new plot::JudgementPlotView(pages_);
    plot_->setAccessibleName(QStringLiteral("Fitted distribution plot"));
    // Lower than the plot would ask on its own, so that the window with its
    // experts still fits a small screen.
    plot_->setMinimumSize(plot_->minimumSizeHint().width(), 160);
    pages_->addTab(plot_, QStringLiteral("Expert's fit"));

    // The pool: the experts' densities with the linear pool, its numbers,
    // and which prior the session hands on.
    auto* poolPage = new QWidget(pages_);
    auto* poolLayout = new QVBoxLayout(poolPage);
    poolView_ = new PoolView(poolPage);
    poolView_->setObjectName(QStringLiteral("poolPlot"));
    poolView_->setAccessibleName(QStringLiteral("Pool plot"));
    poolText_ = new QLabel(poolPage);
    poolText_->setObjectName(QStringLiteral("poolText"));
    poolText_->setAccessibleName(QStringLiteral("Pool numbers"));
    poolText_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    poolText_->setFocusPolicy(Qt::StrongFocus);
    poolText_->setWordWrap(true);
    priorChoice_ = new QComboBox(poolPage);
    priorChoice_->setObjectName(QStringLiteral("priorChoice"));
    priorChoice_->setAccessibleName(QStringLiteral("The prior"));
    priorChoice_->setAccessibleDescription(QStringLiteral(
        "Which prior the session hands on: the Beta closest to the linear pool, the log pool, "
        "or one expert's fit; Copy as and the report use it"));
    auto* priorLabel = new QLabel(QStringLiteral("The &prior:"), poolPage);
    priorLabel->setBuddy(priorChoice_);
    auto* priorRow = new QHBoxLayout;
    priorRow->addWidget(priorLabel);
    priorRow->addWidget(priorChoice_, 1);
    poolLayout->addWidget(poolView_, 1);
    poolLayout->addWidget(poolText_);
    poolLayout->addLayout(priorRow);
    pages_->addTab(poolPage, QStringLiteral("Pool"));

    auto* notesPage = new QWidget(pages_);
    auto* notesLayout = new QFormLayout(notesPage);
    sessionNotes_ = new QPlainTextEdit(notesPage);
    sessionNotes_->setObjectName(QStringLiteral("sessionNotes"));
    sessionNotes_->setAccessibleName(QStringLiteral("Session notes"));
    sessionNotes_->setTabChangesFocus(true);
    expertNotes_ = new QPlainTextEdit(notesPage);
    expertNotes_->setObjectName(QStringLiteral("expertNotes"));
    expertNotes_->setAccessibleName(QStringLiteral("Notes on the selected expert"));
    expertNotes_->setTabChangesFocus(true);
    notesLayout->setRowWrapPolicy(QFormLayout::WrapAllRows);
    notesLayout->addRow(QStringLiteral("&Session notes:"), sessionNotes_);
    notesLayout->addRow(QStringLiteral("Notes on the selected e&xpert:"), expertNotes_);
    pages_->addTab(notesPage, QStringLiteral("Notes"));

    splitter->addWidget(left);
    splitter->addWidget(pages_);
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
    connect(recentMenu_, &QMenu::aboutToShow, this, [this] { ShowRecentMenu(); });
    connect(addExpert, &QPushButton::clicked, this, [this] { AddExpert(); });
    connect(renameExpert, &QPushButton::clicked, this, [this] {
        if (QListWidgetItem* item = experts_->currentItem()) {
            experts_->setFocus();
            experts_->editItem(item);
        }
    });
    connect(removeExpert, &QPushButton::clicked, this, [this] { RemoveExpert(); });
    connect(upExpert, &QPushButton::clicked, this, [this] { MoveExpert(-1); });
    connect(downExpert, &QPushButton::clicked, this, [this] { MoveExpert(1); });
    connect(experts_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!filling_ && row >= 0) SelectExpert(row);
    });
    connect(experts_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!filling_ && experts_->row(item) == current_) RenameExpert(item->text());
    });
    connect(weight_, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        if (filling_ || value == session_.experts[static_cast<std::size_t>(current_)].weight)
            return;
        const State before = CurrentState();
        session_.experts[static_cast<std::size_t>(current_)].weight = value;
        PushState(before, kWeightId + current_, QStringLiteral("weight"));
        RequestPool();
    });
    connect(sessionNotes_, &QPlainTextEdit::textChanged, this, [this] {
        const std::string text = sessionNotes_->toPlainText().toStdString();
        if (filling_ || text == session_.notes) return;
        const State before = CurrentState();
        session_.notes = text;
        PushState(before, kSessionNotesId, QStringLiteral("notes"));
    });
    connect(expertNotes_, &QPlainTextEdit::textChanged, this, [this] {
        const std::string text = expertNotes_->toPlainText().toStdString();
        auto& expert = session_.experts[static_cast<std::size_t>(current_)];
        if (filling_ || text == expert.notes) return;
        const State before = CurrentState();
        expert.notes = text;
        PushState(before, kExpertNotesId + current_, QStringLiteral("notes"));
    });
    connect(priorChoice_, &QComboBox::activated, this, [this](int index) { ChoosePrior(index); });
    connect(undo_, &QUndoStack::cleanChanged, this, [this] { UpdateTitle(); });
    AskFileName = [this](FileAsk ask) {
        const QString sessions = QStringLiteral("Vantrel sessions (*.vantrel)");
        switch (ask) {
            case FileAsk::Open:
                return QFileDialog::getOpenFileName(this, QStringLiteral("Open session"),
                                                    QFileInfo(fileName_).path(), sessions);
            case FileAsk::SaveAs:
                return QFileDialog::getSaveFileName(this, QStringLiteral("Save session"), fileName_,
                                                    sessions);
            case FileAsk::Report:
                return QFileDialog::getSaveFileName(
                    this, QStringLiteral("Export report"),
                    fileName_.isEmpty()
                        ? QString()
                        : QFileInfo(fileName_).path() + QLatin1Char('/') +
                              QFileInfo(fileName_).completeBaseName() + QStringLiteral(".html"),
                    QStringLiteral("HTML report (*.html);;PDF report (*.pdf)"));
        }
        return QString();
    };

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
        ShowPool();
    });
    connect(cumulativeButton_, &QAbstractButton::toggled, this, [this](bool on) {
        if (on) plot_->SetView(plot::View::Cumulative);
        ShowPool();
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

    // Only the height scrolls: the window is never narrower than its content.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumWidth(scroll->widget()->minimumSizeHint().width() +
                            style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    resize(1100, 680);
    if (QWidget* owner = parentWidget(); owner != nullptr) {
        platform::qt::PlaceBeside(*this, *owner);
        platform::qt::KeepWholeOnceFramed(*this);
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        resize(size().boundedTo(area.size() - QSize(16, 40)));
        move(area.topLeft() + QPoint(std::max(0, (area.width() - width()) / 2),
                                     std::max(0, (area.height() - height() - 40) / 2)));
    }
    ShowExperts();
    ShowExpertFields();
    ShowPriorChoice();
    ShowPool();
    UpdateTitle();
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
    undo_->push(new RowsCommand(*this, current_, before, rows_, mergeId, text));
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
    // Every change of the rows changes the pool.
    RequestPool();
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
            missText = QString::fromStdString(platform::MissText(result->miss, percent,
                                                                 platform::DecimalSeparator())) +
                       (percent ? QStringLiteral(" pt") : QString());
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
    // The experts list's keys (its open name editor is another widget).
    if (watched == experts_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_Insert && mods == Qt::NoModifier) {
            AddExpert();
            return true;
        }
        if (key->key() == Qt::Key_Delete && mods == Qt::NoModifier) {
            RemoveExpert();
            return true;
        }
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && mods == Qt::AltModifier) {
            MoveExpert(key->key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
    }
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

// The session: experts, notes, the prior.

session::Session JudgementsWindow::CurrentSession() const {
    session::Session s = session_;
    for (std::size_t e = 0; e < s.experts.size(); ++e) {
        const std::vector<Row>& rows = static_cast<int>(e) == current_ ? rows_ : expertRows_[e];
        s.experts[e].judgements.clear();
        for (const Row& row : rows) s.experts[e].judgements.push_back(RowJudgement(row));
    }
    return s;
}

JudgementsWindow::State JudgementsWindow::CurrentState() const {
    State state{session_, expertRows_, current_};
    state.rows[static_cast<std::size_t>(current_)] = rows_;
    return state;
}

void JudgementsWindow::SetState(const State& state) {
    const bool sameRows =
        state.current == current_ && state.rows[static_cast<std::size_t>(current_)] == rows_;
    session_ = state.session;
    expertRows_ = state.rows;
    current_ = state.current;
    ShowExperts();
    ShowExpertFields();
    ShowPriorChoice();
    if (sameRows) {
        RequestPool();
        ShowPool();
        return;
    }
    fit_.reset();
    fitSet_ = {};
    picked_ = 0;
    stale_ = false;
    staleNotice_->hide();
    SetRows(expertRows_[static_cast<std::size_t>(current_)]);
}

void JudgementsWindow::PushState(const State& before, int mergeId, const QString& text) {
    undo_->push(new StateCommand(*this, before, CurrentState(), mergeId, text));
}

void JudgementsWindow::SetExpertRows(int expert, const std::vector<Row>& rows) {
    if (expert != current_ && expert >= 0 && expert < static_cast<int>(expertRows_.size()))
        SelectExpert(expert);
    SetRows(rows);
}

void JudgementsWindow::LoadSession(const session::Session& session) {
    session_ = session;
    session_.savedBy.clear();
    if (session_.experts.empty()) {
        session::Expert first;
        first.name = "Expert 1";
        session_.experts.push_back(first);
    }
    expertRows_.clear();
    for (session::Expert& expert : session_.experts) {
        std::vector<Row> rows;
        for (const fit::Judgement& j : expert.judgements) rows.push_back(JudgementRow(j));
        expertRows_.push_back(std::move(rows));
        expert.judgements.clear();
    }
    pooled_.reset();
    const State state{session_, expertRows_, 0};
    // Shown afresh: the fit, the table and the pool are the new session's.
    current_ = -1;
    SetState(state);
}

void JudgementsWindow::SelectExpert(int index) {
    if (index < 0 || index >= static_cast<int>(session_.experts.size())) return;
    if (index == current_) {
        ShowExperts();
        return;
    }
    State state = CurrentState();
    state.current = index;
    SetState(state);
}

void JudgementsWindow::AddExpert() {
    const State before = CurrentState();
    State after = before;
    session::Expert expert;
    // The first "Expert N" not taken.
    for (int n = static_cast<int>(session_.experts.size()) + 1;; ++n) {
        const std::string name = "Expert " + std::to_string(n);
        if (std::none_of(session_.experts.begin(), session_.experts.end(),
                         [&](const session::Expert& e) { return e.name == name; })) {
            expert.name = name;
            break;
        }
    }
    const auto at = static_cast<std::size_t>(current_) + 1;
    after.session.experts.insert(after.session.experts.begin() + static_cast<long>(at), expert);
    after.rows.insert(after.rows.begin() + static_cast<long>(at),
                      StatementRows(QStringLiteral("5"), QStringLiteral("0.1"),
                                    QStringLiteral("95"), QStringLiteral("0.5")));
    ChosenPrior& prior = after.session.prior;
    if (prior.choice == session::PriorChoice::Expert && prior.expert >= at) ++prior.expert;
    after.current = static_cast<int>(at);
    SetState(after);
    PushState(before, -1, QStringLiteral("add expert"));
}

void JudgementsWindow::RemoveExpert() {
    if (session_.experts.size() < 2) return;
    const State before = CurrentState();
    State after = before;
    const auto at = static_cast<std::size_t>(current_);
    after.session.experts.erase(after.session.experts.begin() + static_cast<long>(at));
    after.rows.erase(after.rows.begin() + static_cast<long>(at));
    ChosenPrior& prior = after.session.prior;
    if (prior.choice == session::PriorChoice::Expert) {
        if (prior.expert == at)
            prior = {};
        else if (prior.expert > at)
            --prior.expert;
    }
    after.current = std::min(current_, static_cast<int>(after.rows.size()) - 1);
    SetState(after);
    PushState(before, -1, QStringLiteral("remove expert"));
}

void JudgementsWindow::RenameExpert(const QString& name) {
    const std::string text = name.trimmed().toStdString();
    auto& expert = session_.experts[static_cast<std::size_t>(current_)];
    if (text.empty() || text == expert.name) {
        ShowExperts();  // an empty name keeps the old one
        return;
    }
    const State before = CurrentState();
    expert.name = text;
    PushState(before, -1, QStringLiteral("rename expert"));
    ShowExperts();
    ShowPriorChoice();
    ShowPool();
}

void JudgementsWindow::MoveExpert(int by) {
    const int to = current_ + by;
    if (to < 0 || to >= static_cast<int>(session_.experts.size())) return;
    const State before = CurrentState();
    State after = before;
    const auto a = static_cast<std::size_t>(current_);
    const auto b = static_cast<std::size_t>(to);
    std::swap(after.session.experts[a], after.session.experts[b]);
    std::swap(after.rows[a], after.rows[b]);
    ChosenPrior& prior = after.session.prior;
    if (prior.choice == session::PriorChoice::Expert) {
        if (prior.expert == a)
            prior.expert = b;
        else if (prior.expert == b)
            prior.expert = a;
    }
    after.current = to;
    // The same rows stay on screen: only the list and the pool's order change.
    session_ = after.session;
    expertRows_ = after.rows;
    current_ = to;
    ShowExperts();
    ShowPriorChoice();
    PushState(before, -1, QStringLiteral("move expert"));
    RequestPool();
}

void JudgementsWindow::ShowExperts() {
    const bool wasFilling = filling_;
    filling_ = true;
    const int count = static_cast<int>(session_.experts.size());
    while (experts_->count() > count) delete experts_->takeItem(experts_->count() - 1);
    while (experts_->count() < count) {
        auto* item = new QListWidgetItem(experts_);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    for (int e = 0; e < count; ++e) {
        const QString name =
            QString::fromStdString(session_.experts[static_cast<std::size_t>(e)].name);
        experts_->item(e)->setText(name);
        experts_->item(e)->setData(Qt::AccessibleTextRole, name);
    }
    experts_->setCurrentRow(current_);
    const auto enable = [this](const char* name, bool on) {
        if (auto* b = findChild<QPushButton*>(QString::fromLatin1(name))) b->setEnabled(on);
    };
    enable("removeExpertButton", count > 1);
    enable("moveUpButton", current_ > 0);
    enable("moveDownButton", current_ + 1 < count);
    filling_ = wasFilling;
}

void JudgementsWindow::ShowExpertFields() {
    const bool wasFilling = filling_;
    filling_ = true;
    const session::Expert& expert = session_.experts[static_cast<std::size_t>(current_)];
    weight_->setValue(expert.weight);
    const QString notes = QString::fromStdString(expert.notes);
    if (expertNotes_->toPlainText() != notes) expertNotes_->setPlainText(notes);
    const QString sessionNotes = QString::fromStdString(session_.notes);
    if (sessionNotes_->toPlainText() != sessionNotes) sessionNotes_->setPlainText(sessionNotes);
    filling_ = wasFilling;
}

void JudgementsWindow::ShowPriorChoice() {
    const bool wasFilling = filling_;
    filling_ = true;
    priorChoice_->clear();
    priorChoice_->addItem(QStringLiteral("the Beta closest to the linear pool"));
    priorChoice_->addItem(QStringLiteral("the log pool"));
    for (const session::Expert& expert : session_.experts)
        priorChoice_->addItem(QStringLiteral("the fit of ") + QString::fromStdString(expert.name));
    const ChosenPrior& prior = session_.prior;
    priorChoice_->setCurrentIndex(prior.choice == session::PriorChoice::LinearBeta ? 0
                                  : prior.choice == session::PriorChoice::LogPool
                                      ? 1
                                      : 2 + static_cast<int>(prior.expert));
    filling_ = wasFilling;
}

void JudgementsWindow::ChoosePrior(int index) {
    if (filling_ || index < 0) return;
    ChosenPrior chosen;
    if (index == 1) chosen.choice = session::PriorChoice::LogPool;
    if (index >= 2) {
        chosen.choice = session::PriorChoice::Expert;
        chosen.expert = static_cast<std::size_t>(index - 2);
    }
    if (chosen == session_.prior) return;
    const State before = CurrentState();
    session_.prior = chosen;
    PushState(before, -1, QStringLiteral("choose the prior"));
    ShowPool();
}

// The pool, refitted off the GUI thread.

void JudgementsWindow::RequestPool() {
    ++poolGeneration_;
    if (session_.experts.size() < 2) {
        pooled_.reset();
        poolWaiting_.reset();
        ShowPool();
        return;
    }
    poolWaiting_ = CurrentSession();
    if (!poolRunning_) StartPool();
}

void JudgementsWindow::StartPool() {
    if (!poolWaiting_) return;
    const session::Session request = *poolWaiting_;
    const int generation = poolGeneration_;
    poolWaiting_.reset();
    poolRunning_ = true;
    auto* watcher = new QFutureWatcher<session::PooledSession>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, request, generation] {
        watcher->deleteLater();
        poolRunning_ = false;
        if (generation == poolGeneration_) {
            pooled_ = watcher->result();
            pooledFor_ = request;
            ShowPool();
        }
        StartPool();
    });
    watcher->setFuture(QtConcurrent::run([request] { return session::PoolSession(request); }));
}

void JudgementsWindow::ShowPool() {
    std::vector<QString> names;
    for (const session::Expert& expert : session_.experts)
        names.push_back(QString::fromStdString(expert.name));
    const bool several = session_.experts.size() >= 2;
    pages_->setTabEnabled(1, several);
    poolView_->SetPool(several ? pooled_ : std::nullopt, names, plot_->ViewShown());
    if (!several) {
        poolText_->setText(QStringLiteral("The pool needs two or more experts."));
    } else if (!pooled_ || !pooled_->linear) {
        poolText_->setText(Pooling() ? QStringLiteral("Pooling\u2026")
                                     : QStringLiteral("No pool: no expert's judgements give a "
                                                      "fit."));
    } else {
        const session::PooledSession& pool = *pooled_;
        QStringList lines;
        QStringList who;
        for (std::size_t e : pool.pooled)
            if (e < names.size()) who << names[e];
        lines << QStringLiteral("Linear pool of %1: %2")
                     .arg(pool.pooled.size())
                     .arg(who.join(QStringLiteral(", ")));
        QStringList quantiles;
        for (std::size_t i = 0; i < session::kPoolPercents.size(); ++i)
            quantiles << QStringLiteral("%1\u00A0%: %2")
                             .arg(Short(session::kPoolPercents[i]), Short(pool.quantiles[i]));
        lines << QStringLiteral("quantiles ") + quantiles.join(QStringLiteral("   "));
        lines << QStringLiteral("mean %1    sd %2")
                     .arg(Short(pool.linear->Mean()), Short(pool.linear->Sd()));
        if (pool.closestBeta && fit::HasSolution(pool.closestBeta->outcome)) {
            // The verdict's word; the report gives its every miss.
            const std::string_view verdict = fit::OutcomeName(pool.closestBeta->outcome);
            lines << QStringLiteral("Closest Beta: a = %1, b = %2 (%3)")
                         .arg(Short(pool.closestBeta->a), Short(pool.closestBeta->b),
                              QString::fromUtf8(verdict.data(),
                                                static_cast<qsizetype>(verdict.size())));
        } else if (pool.closestBeta) {
            lines << QStringLiteral("Closest Beta: none (") +
                         QString::fromStdString(pool.closestBeta->note) + QLatin1Char(')');
        }
        if (pool.logPool)
            lines << QStringLiteral("Log pool: a = %1, b = %2")
                         .arg(Short(pool.logPool->a), Short(pool.logPool->b));
        if (!CopiedFit())
            lines << QStringLiteral("The chosen prior has no fit: Copy as has nothing to copy.");
        poolText_->setText(lines.join(QLatin1Char('\n')));
    }
    poolText_->setAccessibleDescription(poolText_->text());
    poolView_->setAccessibleDescription(poolText_->text());
}

std::optional<fit::FitResult> JudgementsWindow::CopiedFit() const {
    if (session_.experts.size() < 2) return ShownFit();
    if (!pooled_) return std::nullopt;
    return session::ChosenFit(session_, *pooled_);
}

// The file.

void JudgementsWindow::UpdateTitle() {
    const bool modified = !undo_->isClean();
    const QString app = QStringLiteral("Judgements \u2014 Vantrel");
    if (fileName_.isEmpty()) {
        // "[*]" only once there is something to mark.
        setWindowTitle(modified ? QStringLiteral("Judgements[*] \u2014 Vantrel") : app);
    } else {
        setWindowTitle(QFileInfo(fileName_).fileName() + QStringLiteral("[*] \u2014 ") + app);
    }
    setWindowModified(modified);
}

void JudgementsWindow::ShowError(const QString& message) {
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Judgements \u2014 Vantrel"),
                                message, QMessageBox::Close, this);
    box->setObjectName(QStringLiteral("errorBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->open();
}

bool JudgementsWindow::Save() {
    if (fileName_.isEmpty()) return SaveAs();
    return SaveTo(fileName_);
}

bool JudgementsWindow::SaveAs() {
    QString path = AskFileName(FileAsk::SaveAs);
    if (path.isEmpty()) return false;
    if (QFileInfo(path).suffix().isEmpty())
        path += QString::fromUtf8(session::kFileSuffix.data(),
                                  static_cast<qsizetype>(session::kFileSuffix.size()));
    return SaveTo(path);
}

bool JudgementsWindow::SaveTo(const QString& path) {
    try {
        session::SaveSession(CurrentSession(), path.toStdString());
    } catch (const std::exception& error) {
        ShowError(QString::fromUtf8(error.what()));
        return false;
    }
    fileName_ = path;
    undo_->setClean();
    NoteRecent(path);
    UpdateTitle();
    return true;
}

void JudgementsWindow::Open() {
    if (!KeepUnsavedWork(QStringLiteral("opening another session"))) return;
    const QString path = AskFileName(FileAsk::Open);
    if (!path.isEmpty()) OpenFile(path);
}

bool JudgementsWindow::OpenFile(const QString& path) {
    session::Session read;
    try {
        read = session::LoadSession(path.toStdString());
    } catch (const std::exception& error) {
        ShowError(QString::fromUtf8(error.what()));
        return false;
    }
    LoadSession(read);
    undo_->clear();
    fileName_ = path;
    NoteRecent(path);
    UpdateTitle();
    return true;
}

bool JudgementsWindow::KeepUnsavedWork(const QString& doing) {
    if (undo_->isClean()) return true;
    QMessageBox box(
        QMessageBox::Question, QStringLiteral("Judgements \u2014 Vantrel"),
        (fileName_.isEmpty() ? QStringLiteral("The session has changes that are not saved.")
                             : QStringLiteral("%1 has changes that are not saved.")
                                   .arg(QFileInfo(fileName_).fileName())) +
            QStringLiteral(" Save them before %1?").arg(doing),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("unsavedBox"));
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
        case QMessageBox::Save:
            return Save();
        case QMessageBox::Discard:
            return true;
        default:
            return false;
    }
}

bool JudgementsWindow::MayClose() {
    return !isVisible() || KeepUnsavedWork(QStringLiteral("closing"));
}

void JudgementsWindow::closeEvent(QCloseEvent* event) {
    if (KeepUnsavedWork(QStringLiteral("closing"))) {
        event->accept();
    } else {
        event->ignore();
    }
}

namespace {
const QString kRecentKey = QStringLiteral("judgements/recentSessions");
constexpr int kRecentCount = 8;
}  // namespace

QStringList JudgementsWindow::RecentFiles() {
    return QSettings().value(kRecentKey).toStringList();
}

void JudgementsWindow::NoteRecent(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList recent = RecentFiles();
    recent.removeAll(absolute);
    recent.prepend(absolute);
    while (recent.size() > kRecentCount) recent.removeLast();
    QSettings().setValue(kRecentKey, recent);
}

void JudgementsWindow::ShowRecentMenu() {
    QMenu* menu = recentMenu_;
    menu->clear();
    const QStringList recent = RecentFiles();
    if (recent.isEmpty()) menu->addAction(QStringLiteral("(none yet)"))->setEnabled(false);
    for (const QString& path : recent) {
        menu->addAction(path, this, [this, path] {
            if (!QFileInfo::exists(path)) {
                QStringList left = RecentFiles();
                left.removeAll(path);
                QSettings().setValue(kRecentKey, left);
                ShowError(path +
                          QStringLiteral(": the file is no longer there; it is taken off the "
                                         "recent list."));
                return;
            }
            if (KeepUnsavedWork(QStringLiteral("opening another session"))) OpenFile(path);
        });
    }
}

void JudgementsWindow::ExportReport() {
    if (exporting_) return;
    const QString path = AskFileName(FileAsk::Report);
    if (path.isEmpty()) return;
    if (!report::ReportKindFor(path)) {
        ShowError(path +
                  QStringLiteral(": a report is written as HTML or PDF; the file name must end "
                                 "in .html or .pdf"));
        return;
    }
    exporting_ = true;
    const session::Session session = CurrentSession();
    const QString name = fileName_.isEmpty() ? QString() : QFileInfo(fileName_).fileName();
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        exporting_ = false;
        if (const QString error = watcher->result(); !error.isEmpty()) ShowError(error);
    });
    watcher->setFuture(QtConcurrent::run([session, name, path] {
        report::ReportSource source;
        source.session = &session;
        source.sessionName = name;
        try {
            report::WriteReport(source, path);
        } catch (const std::exception& error) {
            return QString::fromUtf8(error.what());
        }
        return QString();
    }));
}

}  // namespace judgements
