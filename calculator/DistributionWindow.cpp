// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculator/DistributionWindow.h"

#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

#include "fit/FitText.h"
#include "platform/NumberText.h"
#include "platform/qt/Placement.h"
#include "plot/CopyAsMenu.h"
#include "plot/PictureCommands.h"
#include "plot/PlotGeometry.h"
#include "plot/PlotView.h"

namespace calculator {
namespace {

// The window's numbers in the short form.
QString Short(long double value) {
    return QString::fromStdString(
        platform::NumberText(value, platform::DecimalSeparator(), platform::kShortDigits));
}

// The warning look of the verdict and of the failure note: Okabe and Ito's
// orange as the edge, a tint of it as the ground, in light and dark palettes.
QString WarningStyle(const QPalette& palette) {
    const QColor base = palette.color(QPalette::Window);
    const QColor edge(0xE6, 0x9F, 0x00);
    const double t = base.lightness() < 128 ? 0.35 : 0.22;
    const QColor ground =
        QColor::fromRgbF(static_cast<float>(base.redF() * (1 - t) + edge.redF() * t),
                         static_cast<float>(base.greenF() * (1 - t) + edge.greenF() * t),
                         static_cast<float>(base.blueF() * (1 - t) + edge.blueF() * t));
    return QStringLiteral("background-color: %1; border: 1px solid %2; border-radius: 3px;")
        .arg(ground.name(), edge.name());
}

}  // namespace

QString CaptionText(const fit::FitResult& result) {
    return QStringLiteral("Beta(a = %1, b = %2) \u00B7 m = %3 \u00B7 n = %4")
        .arg(Short(result.a), Short(result.b), Short(result.m), Short(result.n));
}

QString NumbersText(const fit::FitResult& result) {
    QStringList lines;
    const auto row = [&lines](const QString& name, const QString& value) {
        lines << QStringLiteral("%1 %2").arg(name, -14).arg(value);
    };
    row(QStringLiteral("a"), Short(result.a));
    row(QStringLiteral("b"), Short(result.b));
    row(QStringLiteral("m"), Short(result.m));
    row(QStringLiteral("n"), Short(result.n));
    if (!result.fitted) {
        lines << QString() << QStringLiteral("The fitted distribution could not be evaluated.");
        return lines.join('\n');
    }
    const fit::FittedNumbers& f = *result.fitted;
    row(QStringLiteral("mean"), Short(f.mean));
    row(QStringLiteral("sd"), Short(f.sd));
    row(QStringLiteral("mode"), f.mode ? Short(*f.mode) : QStringLiteral("no single peak"));
    row(QStringLiteral("median"), Short(f.median));
    row(QStringLiteral("5 % quantile"), Short(f.quantile05));
    row(QStringLiteral("95 % quantile"), Short(f.quantile95));
    lines << QString();
    // Columns wide enough that a two-digit percentage near an end ("0.57 %")
    // and a quantile in six digits ("0.000189109") keep a space before them.
    lines << QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(QString(), -6)
                 .arg(QStringLiteral("x"), -8)
                 .arg(QStringLiteral("asked"), 5)
                 .arg(QStringLiteral("fitted"), 9)
                 .arg(QStringLiteral("fitted x"), 11);
    const auto statement = [&lines](const QString& name, const fit::Statement& s, double fitted,
                                    double quantile) {
        lines << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(name, -6)
                     .arg(QString::fromStdString(fit::XText(s)), -8)
                     .arg(QStringLiteral("%1 %").arg(s.percent), 5)
                     .arg(QString::fromStdString(fit::PercentText(fitted)) + QStringLiteral(" %"),
                          9)
                     .arg(Short(quantile), 11);
    };
    statement(QStringLiteral("lower"), result.statements.lower, f.lowerPercent, f.lowerQuantile);
    statement(QStringLiteral("upper"), result.statements.upper, f.upperPercent, f.upperQuantile);
    return lines.join('\n');
}

DistributionWindow::DistributionWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("DistributionWindow"));
    setWindowTitle(QStringLiteral("Fitted Beta distribution"));
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* layout = new QVBoxLayout(this);

    // The view toggle and the picture's commands on one row.
    auto* commands = new QHBoxLayout;
    densityButton_ = new QRadioButton(QStringLiteral("&Density"), this);
    densityButton_->setObjectName(QStringLiteral("densityButton"));
    cumulativeButton_ = new QRadioButton(QStringLiteral("C&umulative"), this);
    cumulativeButton_->setObjectName(QStringLiteral("cumulativeButton"));
    densityButton_->setChecked(true);
    auto* views = new QButtonGroup(this);
    views->addButton(densityButton_);
    views->addButton(cumulativeButton_);
    commands->addWidget(densityButton_);
    commands->addWidget(cumulativeButton_);
    commands->addStretch();
    commands_ = new plot::PictureCommands(
        *this, [this] { return fit_; }, [this] { return Picture(); },
        [this](const QString& message) {
            // Why the last save failed, until a save succeeds.
            saveNotice_->setText(message);
            saveNotice_->setVisible(!message.isEmpty());
        });
    commands_->AddButtons(*commands);
    layout->addLayout(commands);

    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("caption"));
    caption_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont captionFont = caption_->font();
    captionFont.setBold(true);
    caption_->setFont(captionFont);
    layout->addWidget(caption_);

    verdictBox_ = new QFrame(this);
    verdictBox_->setObjectName(QStringLiteral("verdictBox"));
    auto* verdictLayout = new QHBoxLayout(verdictBox_);
    verdictLayout->setContentsMargins(6, 4, 6, 4);
    verdictIcon_ = new QLabel(verdictBox_);
    verdictIcon_->setObjectName(QStringLiteral("verdictIcon"));
    verdictIcon_->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    verdictIcon_->setPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(iconSize));
    verdictIcon_->setAlignment(Qt::AlignTop);
    verdict_ = new QLabel(verdictBox_);
    verdict_->setObjectName(QStringLiteral("verdict"));
    verdict_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    verdict_->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    verdictLayout->addWidget(verdictIcon_);
    verdictLayout->addWidget(verdict_, 1);
    layout->addWidget(verdictBox_);

    failureNotice_ = new QLabel(this);
    failureNotice_->setObjectName(QStringLiteral("failureNotice"));
    failureNotice_->setWordWrap(true);
    failureNotice_->setStyleSheet(WarningStyle(palette()) + QStringLiteral(" padding: 4px;"));
    failureNotice_->hide();
    layout->addWidget(failureNotice_);

    saveNotice_ = new QLabel(this);
    saveNotice_->setObjectName(QStringLiteral("saveNotice"));
    saveNotice_->setWordWrap(true);
    saveNotice_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    saveNotice_->setStyleSheet(WarningStyle(palette()) + QStringLiteral(" padding: 4px;"));
    saveNotice_->hide();
    layout->addWidget(saveNotice_);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    plot_ = new PlotView(splitter);
    numbers_ = new QPlainTextEdit(splitter);
    numbers_->setObjectName(QStringLiteral("numbers"));
    numbers_->setAccessibleName(QStringLiteral("Fitted numbers"));
    plot_->setAccessibleName(QStringLiteral("Plot of the fitted distribution"));
    numbers_->setReadOnly(true);
    numbers_->setLineWrapMode(QPlainTextEdit::NoWrap);
    numbers_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // At first wide enough for the asked-and-fitted table without
    // scrolling; on a small screen it gives way to the plot and scrolls.
    const QFontMetrics numberMetrics(numbers_->font());
    numbers_->setMinimumWidth(numberMetrics.horizontalAdvance(QString(12, 'x')));
    const int numbersWidth = numberMetrics.horizontalAdvance(QString(44, 'x')) +
                             2 * numbers_->frameWidth() +
                             static_cast<int>(numbers_->document()->documentMargin() * 2) +
                             style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, numbers_);
    splitter->addWidget(plot_);
    splitter->addWidget(numbers_);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    splitter->setCollapsible(0, false);
    splitter->setCollapsible(1, false);
    layout->addWidget(splitter, 1);

    connect(densityButton_, &QAbstractButton::toggled, this, [this](bool on) {
        if (on) plot_->SetView(plot::View::Density);
    });
    connect(cumulativeButton_, &QAbstractButton::toggled, this, [this](bool on) {
        if (on) plot_->SetView(plot::View::Cumulative);
    });
    auto* judgements = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_J), this);
    connect(judgements, &QShortcut::activated, this, [this] {
        if (OnOpenJudgements) OnOpenJudgements();
    });

    resize(1000, 620);
    splitter->setSizes({width() - numbersWidth, numbersWidth});
    if (owner != nullptr) {
        platform::qt::PlaceBeside(*this, *owner);
        platform::qt::KeepWholeOnceFramed(*this);
    }
}

void DistributionWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DistributionWindow::contextMenuEvent(QContextMenuEvent* event) {
    // Without a loop of its own, as the other menus.
    if (contextMenu_ == nullptr) {
        contextMenu_ = new QMenu(this);
        contextMenu_->setObjectName(QStringLiteral("contextMenu"));
        contextMenu_->addAction(QStringLiteral("Keyboard shortcuts"), this,
                                [this] { ShowShortcuts(); });
    }
    contextMenu_->popup(event->globalPos());
    event->accept();
}

void DistributionWindow::ShowShortcuts() {
    auto* box = findChild<QMessageBox*>(QStringLiteral("shortcuts"));
    if (box == nullptr) {
        box = new QMessageBox(QMessageBox::Information, QStringLiteral("Keyboard shortcuts"),
                              ShortcutsText(), QMessageBox::Close, this);
        box->setObjectName(QStringLiteral("shortcuts"));
        box->setTextInteractionFlags(Qt::TextSelectableByMouse);
        box->setModal(false);
    }
    box->show();
    box->raise();
}

QString ShortcutsText() {
    QStringList lines = {
        QStringLiteral("In the calculator:"),
        QStringLiteral("  Ctrl+D\tShow this fitted distribution"),
        QStringLiteral("  Ctrl+C\tCopy the fit as plain text (in an input box: its "
                       "selected text)"),
        QStringLiteral("  Ctrl+J\tOpen the Judgements window with the two statements"),
        QStringLiteral(""),
        QStringLiteral("In this window:"),
        QStringLiteral("  Alt+D\tDensity view"),
        QStringLiteral("  Alt+U\tCumulative view"),
        QStringLiteral("  Alt+A\tCopy as, then an entry with the arrow keys and Enter:"),
    };
    // The entries as the menu has them.
    QMenu formats;
    plot::AddFormatItems(formats, std::nullopt);
    for (const QAction* action : formats.actions()) {
        if (!action->isSeparator()) lines << QStringLiteral("    ") + action->text();
    }
    lines << QStringLiteral("  Alt+C\tCopy image") << QStringLiteral("  Alt+S\tSave image\u2026")
          << QStringLiteral("  Ctrl+J\tOpen the Judgements window with the fit's statements")
          << QStringLiteral("  Esc\tClose this window");
    return lines.join(QLatin1Char('\n'));
}

void DistributionWindow::ShowFit(const fit::FitResult& result) {
    fit_ = result;
    caption_->setText(CaptionText(result));
    ShowVerdict(result);
    failureNotice_->hide();
    failureNotice_->clear();
    numbers_->setPlainText(calculator::NumbersText(result));
    plot_->SetFit(result);
    // What the picture shows, for those who cannot see it.
    plot_->setAccessibleDescription(
        QString::fromStdString(fit::SummaryText(result, platform::DecimalSeparator())));
}

void DistributionWindow::ShowVerdict(const fit::FitResult& result) {
    verdict_->setText(QString::fromStdString(fit::VerdictText(result)));
    const bool warn = result.outcome != fit::Outcome::Fit;
    verdictIcon_->setVisible(warn);
    verdictBox_->setStyleSheet(
        warn ? QStringLiteral("QFrame#verdictBox { %1 }").arg(WarningStyle(palette())) : QString());
}

void DistributionWindow::ShowCalculationFailed(const QString& message) {
    QString text = QStringLiteral("The latest calculation failed");
    if (!message.isEmpty()) text += QStringLiteral(" (") + message + QStringLiteral(")");
    text += QStringLiteral("; this is still the fit before it.");
    failureNotice_->setText(text);
    failureNotice_->show();
}

void DistributionWindow::SetView(plot::View view) {
    (view == plot::View::Density ? densityButton_ : cumulativeButton_)->setChecked(true);
}

plot::View DistributionWindow::View() const {
    return plot_->View();
}

plot::Picture DistributionWindow::Picture() const {
    plot::Picture picture;
    picture.result = fit_ ? &*fit_ : nullptr;
    picture.view = plot_->View();
    picture.colors = plot::ColorsFor(plot_->palette());
    picture.font = plot_->font();
    return picture;
}

bool DistributionWindow::SaveImage(const QString& path) {
    return commands_->SaveImage(path);
}

void DistributionWindow::CopyImage() const {
    commands_->CopyImage();
}

QString DistributionWindow::NumbersText() const {
    return numbers_->toPlainText();
}

}  // namespace calculator
