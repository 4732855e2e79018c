// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculator/DistributionWindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "calculator/CopyAsMenu.h"
#include "fit/FitText.h"
#include "platform/NumberText.h"
#include "plot/PlotGeometry.h"
#include "plot/PlotView.h"

namespace calculator {
namespace {

// The 11-character quantile column in NumbersText fits a value such as "0.000189109" exactly, so
// more digits here would need a wider column and a wider panel.
constexpr int kDigits = 6;

// The decimal separator is asked for on each call and not kept here, so a text built later uses
// whatever separator is then in force.
QString Number(double value) {
    return QString::fromStdString(plot::NumberText(value, kDigits, platform::DecimalSeparator()));
}

// Six digits are shown and a double holds at least fifteen, so the narrowed value is still far
// finer than the text.
QString Number(long double value) {
    return Number(static_cast<double>(value));
}

// The warning look of the verdict and of the failure note: Okabe and Ito's
// orange as the edge, a tint of it as the ground, in light and dark palettes.
QString WarningStyle(const QPalette& palette) {
    const QColor base = palette.color(QPalette::Window);
    const QColor edge(0xE6, 0x9F, 0x00);
    // t is the edge colour's share of the mix, channel by channel. On a white window t is 0.22, so
    // blue becomes 1 × 0.78 + 0 × 0.22 = 0.78 while red stays near 0.98, a pale orange. The two
    // shares add up to 1, which keeps the channels within 0 to 1.
    const double t = base.lightness() < 128 ? 0.35 : 0.22;
    const QColor ground =
        QColor::fromRgbF(static_cast<float>(base.redF() * (1 - t) + edge.redF() * t),
                         static_cast<float>(base.greenF() * (1 - t) + edge.greenF() * t),
                         static_cast<float>(base.blueF() * (1 - t) + edge.blueF() * t));
    // Bare declarations without a selector, so a caller can append to them, as the failure note
    // does with its padding, or wrap them in a selector, as ShowVerdict does.
    return QStringLiteral("background-color: %1; border: 1px solid %2; border-radius: 3px;")
        .arg(ground.name(), edge.name());
}

}  // namespace

// The four values go into a single arg call, which fills the markers in one pass and never
// searches inserted text for further markers.
QString CaptionText(const fit::FitResult& result) {
    return QStringLiteral("Beta(a = %1, b = %2) \u00B7 m = %3 \u00B7 n = %4")
        .arg(Number(result.a), Number(result.b), Number(result.m), Number(result.n));
}

QString NumbersText(const fit::FitResult& result) {
    QStringList lines;
    // A negative field width pads on the right, a positive one on the left. The longest name, "95
    // % quantile", has 13 characters, so with a field of 14 and a space the values all start in
    // column 16.
    const auto row = [&lines](const QString& name, const QString& value) {
        lines << QStringLiteral("%1 %2").arg(name, -14).arg(value);
    };
    row(QStringLiteral("a"), Number(result.a));
    row(QStringLiteral("b"), Number(result.b));
    row(QStringLiteral("m"), Number(result.m));
    row(QStringLiteral("n"), Number(result.n));
    // The four numbers above come from the fit itself and are listed in any case. Everything below
    // dereferences fitted, so an empty one has to end the text here.
    if (!result.fitted) {
        lines << QString() << QStringLiteral("The fitted distribution could not be evaluated.");
        return lines.join('\n');
    }
    const fit::FittedNumbers& f = *result.fitted;
    row(QStringLiteral("mean"), Number(f.mean));
    row(QStringLiteral("sd"), Number(f.sd));
    row(QStringLiteral("mode"), f.mode ? Number(*f.mode) : QStringLiteral("no single peak"));
    row(QStringLiteral("median"), Number(f.median));
    row(QStringLiteral("5 % quantile"), Number(f.quantile05));
    row(QStringLiteral("95 % quantile"), Number(f.quantile95));
    lines << QString();
    // Columns wide enough that a two-digit percentage near an end ("0.57 %")
    // and a quantile in six digits ("0.000189109") keep a space before them.
    lines << QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(QString(), -6)
                 .arg(QStringLiteral("x"), -8)
                 .arg(QStringLiteral("asked"), 5)
                 .arg(QStringLiteral("fitted"), 9)
                 .arg(QStringLiteral("fitted x"), 11);
    // One table row, in the same five field widths as the heading above; change both together or
    // the columns drift apart. For 5 percent the third field is "5 %" with two spaces put before
    // it.
    const auto statement = [&lines](const QString& name, const fit::Statement& s, double fitted,
                                    double quantile) {
        lines << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(name, -6)
                     .arg(QString::fromStdString(fit::XText(s)), -8)
                     .arg(QStringLiteral("%1 %").arg(s.percent), 5)
                     .arg(QString::fromStdString(fit::PercentText(fitted)) + QStringLiteral(" %"),
                          9)
                     .arg(Number(quantile), 11);
    };
    statement(QStringLiteral("lower"), result.statements.lower, f.lowerPercent, f.lowerQuantile);
    statement(QStringLiteral("upper"), result.statements.upper, f.upperPercent, f.upperQuantile);
    return lines.join('\n');
}

// Builds the widgets once; later calls change their contents and styles. The order matters: the
// view connections use plot_, and the placing at the end needs the filled layout for its minimum
// size. An owner, when given, is also the Qt parent and deletes the window with itself.
DistributionWindow::DistributionWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("DistributionWindow"));
    setWindowTitle(QStringLiteral("Fitted Beta distribution"));
    // Closing hides the window and keeps the object with its fit, so pointers to it stay valid and
    // it can be shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* layout = new QVBoxLayout(this);

    // The view toggle and the picture's commands on one row.
    auto* commands = new QHBoxLayout;
    densityButton_ = new QRadioButton(QStringLiteral("&Density"), this);
    densityButton_->setObjectName(QStringLiteral("densityButton"));
    cumulativeButton_ = new QRadioButton(QStringLiteral("C&umulative"), this);
    cumulativeButton_->setObjectName(QStringLiteral("cumulativeButton"));
    // Checked before the toggled signals are connected, because plot_ does not exist yet. Nothing
    // here tells the plot its first view, so it has to start in the density view to agree with
    // this button.
    densityButton_->setChecked(true);
    auto* views = new QButtonGroup(this);
    views->addButton(densityButton_);
    views->addButton(cumulativeButton_);
    commands->addWidget(densityButton_);
    commands->addWidget(cumulativeButton_);
    commands->addStretch();
    copyAsButton_ = new QPushButton(QStringLiteral("Copy &as \u25BE"), this);
    copyAsButton_->setObjectName(QStringLiteral("copyAsButton"));
    copyAsMenu_ = new QMenu(this);
    copyAsMenu_->setObjectName(QStringLiteral("copyAsMenu"));
    auto* copyImage = new QPushButton(QStringLiteral("&Copy image"), this);
    copyImage->setObjectName(QStringLiteral("copyImageButton"));
    auto* saveImage = new QPushButton(QStringLiteral("&Save image\u2026"), this);
    saveImage->setObjectName(QStringLiteral("saveImageButton"));
    commands->addWidget(copyAsButton_);
    commands->addWidget(copyImage);
    commands->addWidget(saveImage);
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
    // A QLabel is a QFrame too, so both labels in the box switch off border and ground for
    // themselves and let the box's tint show through.
    verdictIcon_->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    verdictIcon_->setPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(iconSize));
    // Keeps the icon beside the first line when the verdict runs over several.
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
    // A hidden widget takes no room in the layout, so there is no gap until a message is shown.
    failureNotice_->hide();
    layout->addWidget(failureNotice_);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    plot_ = new PlotView(splitter);
    numbers_ = new QPlainTextEdit(splitter);
    numbers_->setObjectName(QStringLiteral("numbers"));
    numbers_->setReadOnly(true);
    numbers_->setLineWrapMode(QPlainTextEdit::NoWrap);
    numbers_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Wide enough for the asked-and-fitted table without scrolling.
    numbers_->setMinimumWidth(QFontMetrics(numbers_->font()).horizontalAdvance(QString(44, 'x')));
    splitter->addWidget(plot_);
    splitter->addWidget(numbers_);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    // Switching views fires toggled on both buttons, once with false and once with true. Acting on
    // true alone gives the plot one SetView call per switch.
    connect(densityButton_, &QAbstractButton::toggled, this, [this](bool on) {
        if (on) plot_->SetView(plot::View::Density);
    });
    connect(cumulativeButton_, &QAbstractButton::toggled, this, [this](bool on) {
        if (on) plot_->SetView(plot::View::Cumulative);
    });
    // The formats copy the fit shown when the menu opens; the menu pops up
    // without a loop of its own, as the result panels' menu does.
    connect(copyAsButton_, &QPushButton::clicked, this, [this] {
        // Without clearing, each click would add the items once more below the old ones.
        copyAsMenu_->clear();
        AddFormatItems(*copyAsMenu_, fit_);
        copyAsMenu_->popup(copyAsButton_->mapToGlobal(copyAsButton_->rect().bottomLeft()));
    });
    connect(copyImage, &QPushButton::clicked, this, [this] { CopyImage(); });
    connect(saveImage, &QPushButton::clicked, this, [this] { AskAndSave(); });

    // The preferred size has to be set first, since PlaceBeside starts from size() and shrinks it
    // if need be.
    resize(1000, 620);
    if (owner != nullptr) PlaceBeside(*owner);
}

// Works in global coordinates in three steps: wish for a spot 12 pixels right of the owner, fit
// the size to the screen, then pull the position back inside.
void DistributionWindow::PlaceBeside(const QWidget& owner) {
    // Beside the calculator where the screen has room; otherwise as far right
    // and up as keeps the whole window on the calculator's screen, made
    // smaller first when the screen is smaller than the window.
    QPoint at = owner.frameGeometry().topRight() + QPoint(12, 0);
    const QScreen* screen = owner.screen();
    if (screen == nullptr) {
        move(at);
        return;
    }
    const QRect area = screen->availableGeometry();
    // Room for a window manager's frame, which is not known before showing.
    const QSize frame(16, 40);
    // The minimum size is applied last and so wins over the screen's size; the window may then
    // still be larger than the screen.
    resize(size().boundedTo(area.size() - frame).expandedTo(minimumSizeHint()));
    const QSize outer = size() + frame;
    // QRect's right() is the last pixel inside, hence the + 1. On a screen from 0 to 1919 a window
    // 1000 wide counts as 1016, so x is at most 904 and a wish for 1450 becomes 904. The outer max
    // lets the left edge win when the window is too wide, and the next line does the same for the
    // top.
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - outer.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - outer.height())));
    move(at);
}

// Keeps its own copy in fit_, from which Picture, the image commands and the copy menu work later,
// so the caller's result need not outlive the call.
void DistributionWindow::ShowFit(const fit::FitResult& result) {
    fit_ = result;
    caption_->setText(CaptionText(result));
    ShowVerdict(result);
    failureNotice_->hide();
    failureNotice_->clear();
    // The qualifier is needed: inside the class the plain name finds the member without
    // parameters, which hides the free function.
    numbers_->setPlainText(calculator::NumbersText(result));
    plot_->SetFit(result);
}

// Runs for good fits as well, because it must also take away the icon and the colours that an
// earlier warning left behind.
void DistributionWindow::ShowVerdict(const fit::FitResult& result) {
    verdict_->setText(QString::fromStdString(fit::VerdictText(result)));
    const bool warn = result.outcome != fit::Outcome::Fit;
    verdictIcon_->setVisible(warn);
    // The selector limits the style to the box by its object name, so the border does not repeat
    // around the labels inside. An empty style sheet restores the normal look.
    verdictBox_->setStyleSheet(
        warn ? QStringLiteral("QFrame#verdictBox { %1 }").arg(WarningStyle(palette())) : QString());
}

// Leaves fit_, plot and numbers alone. An empty message drops the brackets, giving "The latest
// calculation failed; this is still the fit before it." The label is shared with SaveImage, so a
// newer note replaces an older one.
void DistributionWindow::ShowCalculationFailed(const QString& message) {
    QString text = QStringLiteral("The latest calculation failed");
    if (!message.isEmpty()) text += QStringLiteral(" (") + message + QStringLiteral(")");
    text += QStringLiteral("; this is still the fit before it.");
    failureNotice_->setText(text);
    failureNotice_->show();
}

// Goes through the button, whose toggled handler sets the plot, so that button and plot cannot
// disagree. Asking for the view already chosen emits no signal and changes nothing.
void DistributionWindow::SetView(plot::View view) {
    (view == plot::View::Density ? densityButton_ : cumulativeButton_)->setChecked(true);
}

plot::View DistributionWindow::View() const {
    return plot_->View();
}

// The view, palette and font are read from the plot at the time of the call.
plot::Picture DistributionWindow::Picture() const {
    plot::Picture picture;
    // Points into this window's fit_ without copying it: use the picture before the next ShowFit
    // and while the window lives. It is null before the first fit, which is why SaveImage and
    // CopyImage check fit_ first.
    picture.result = fit_ ? &*fit_ : nullptr;
    picture.view = plot_->View();
    picture.colors = plot::ColorsFor(plot_->palette());
    picture.font = plot_->font();
    return picture;
}

// Returns false in two cases: with no fit yet, where no note appears, and when writing fails,
// where the note names the path.
bool DistributionWindow::SaveImage(const QString& path) {
    if (!fit_) return false;
    const bool saved = plot::SaveImage(Picture(), path);
    if (!saved) {
        failureNotice_->setText(QStringLiteral("Could not write %1.").arg(path));
        failureNotice_->show();
    }
    return saved;
}

void DistributionWindow::CopyImage() const {
    if (!fit_) return;
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    QApplication::clipboard()->setMimeData(plot::ImageMimeData(Picture()));
}

QString DistributionWindow::NumbersText() const {
    return numbers_->toPlainText();
}

void DistributionWindow::AskAndSave() {
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save image"), QStringLiteral("fitted-beta.png"),
        QStringLiteral("PNG image (*.png);;SVG drawing (*.svg)"));
    // The path is empty when the dialog is cancelled. The result can be dropped because SaveImage
    // itself shows a failure in the window.
    if (!path.isEmpty()) SaveImage(path);
}

}  // namespace calculator
