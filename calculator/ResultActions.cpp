// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculator/ResultActions.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>

#include "calculator/DistributionWindow.h"
#include "calculator/MainUnit.h"
#include "judgements/JudgementsWindow.h"
#include "platform/qt/FormWindow.h"
#include "plot/CopyAsMenu.h"

namespace calculator {
namespace {

// Ties the calculator form to a distribution window, a judgements window and the clipboard.
// Attaching hooks the form's fit callbacks, filters events on five panels and adds three
// shortcuts, and these lead to the same few public actions. Fits are not stored here: an action
// asks the form for its latest one, while a failure message is kept for a distribution window
// opened later. The panel widgets are looked up once, while attaching, so the form's window must
// already exist.
TVantrel* CalculatorOf(const platform::qt::FormWindow& window) {
    return dynamic_cast<TVantrel*>(window.Form());
}

}  // namespace

// The window becomes the QObject parent and deletes the object, so the caller must not.
ResultActions* ResultActions::Attach(platform::qt::FormWindow& window) {
    return new ResultActions(window);
}

ResultActions::ResultActions(platform::qt::FormWindow& window) : QObject(&window), window_(window) {
    setObjectName(QStringLiteral("resultActions"));
    TVantrel* calculator = CalculatorOf(window);
    // With another kind of form the object stays inert: nothing is hooked, and the public actions
    // return early.
    if (calculator == nullptr) return;

    // The Judgements windows go with the calculator: each one with unsaved
    // work asks first, and any of them can keep the calculator open.
    window.SetCloseGuard([&window] {
        // (The window has no meta-object of its own, so qobject_cast
        // cannot tell it from any other widget.)
        for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            auto* judgements = dynamic_cast<judgements::JudgementsWindow*>(child);
            // The first refusal ends the loop, so windows after it are not asked. Session windows
            // parented to this window are found here too, not just the one in judgements_.
            if (judgements != nullptr && !judgements->MayClose()) return false;
        }
        return true;
    });

    // The hooks reach this object only while it exists.
    const QPointer<ResultActions> self(this);
    calculator->OnFitChanged = [self](const fit::FitResult& result) {
        if (self) self->FitChanged(result);
    };
    calculator->OnCalculationFailed = [self](const std::string& message) {
        if (self) self->CalculationFailed(QString::fromStdString(message));
    };

    platform::Control* panels[] = {calculator->Panel1, calculator->Panel2, calculator->Panel3,
                                   calculator->Panel4, calculator->Panel5};
    for (platform::Control* panel : panels) {
        // All five panels get the filter for the right-click menu; the double-click is limited to
        // the two kept in resultPanels_.
        if (QWidget* widget = window.WidgetOf(*panel)) widget->installEventFilter(this);
    }
    resultPanels_[0] = window.WidgetOf(*calculator->Panel1);
    resultPanels_[1] = window.WidgetOf(*calculator->Panel2);

    auto* show = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_D), &window);
    connect(show, &QShortcut::activated, this, [this] { ShowDistribution(); });
    auto* judgements = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_J), &window);
    connect(judgements, &QShortcut::activated, this, [this] { OpenJudgements(); });
    // An edit or percentage box takes Ctrl+C for its own selection before
    // the window sees it; everywhere else it copies the fit.
    auto* copy = new QShortcut(QKeySequence::Copy, &window);
    connect(copy, &QShortcut::activated, this, [this] { CopyText(); });
}

DistributionWindow* ResultActions::Distribution() const {
    return distribution_;
}

std::optional<fit::FitResult> ResultActions::LatestFit() const {
    TVantrel* calculator = CalculatorOf(window_);
    if (calculator == nullptr) return std::nullopt;
    return calculator->LatestFit();
}

void ResultActions::ShowDistribution() {
    const std::optional<fit::FitResult> latest = LatestFit();
    if (!latest) return;
    // The QPointer turns null once the window is destroyed, so a fresh one is built then. An
    // existing window needs no refill, because FitChanged and CalculationFailed keep it current.
    if (distribution_ == nullptr) {
        distribution_ = new DistributionWindow(&window_);
        distribution_->OnOpenJudgements = [this] { OpenJudgements(); };
        distribution_->ShowFit(*latest);
        // Replays the order of the live events: the fit first, then the failure that came after
        // it.
        if (failure_) distribution_->ShowCalculationFailed(*failure_);
    }
    distribution_->show();
    distribution_->raise();
    distribution_->activateWindow();
}

void ResultActions::OpenJudgements() {
    // The boxes are read just once, when the window is created. Later calls raise the same window
    // and leave the judgements in it alone.
    if (judgements_ == nullptr) {
        TVantrel* calculator = CalculatorOf(window_);
        if (calculator == nullptr) return;
        const auto text = [](const platform::Control* box) {
            return QString::fromStdString(box->Caption());
        };
        judgements_ = new judgements::JudgementsWindow(
            judgements::StatementJudgements(text(calculator->SpinEdit1), text(calculator->Edit1),
                                            text(calculator->SpinEdit2), text(calculator->Edit2)),
            &window_);
    }
    judgements_->show();
    judgements_->raise();
    judgements_->activateWindow();
}

judgements::JudgementsWindow* ResultActions::Judgements() const {
    return judgements_;
}

void ResultActions::CopyText() {
    if (const std::optional<fit::FitResult> latest = LatestFit())
        plot::CopyFit(*latest, fit::Format::Text);
}

void ResultActions::FitChanged(const fit::FitResult& result) {
    // A success ends any earlier failure, which keeps failure_ tied to calculations after the
    // latest fit.
    failure_.reset();
    if (distribution_ != nullptr) distribution_->ShowFit(result);
}

void ResultActions::CalculationFailed(const QString& message) {
    // Before the first fit there is no distribution to show the message against, so it is dropped.
    if (!LatestFit()) return;
    failure_ = message;
    if (distribution_ != nullptr) distribution_->ShowCalculationFailed(message);
}

void ResultActions::ShowMenu(QWidget* panel, const QPoint& globalPosition) {
    const std::optional<fit::FitResult> latest = LatestFit();
    auto* menu = new QMenu(panel);
    menu->setObjectName(QStringLiteral("resultMenu"));
    // A new menu is built for each request and deletes itself on closing; otherwise they would
    // pile up under the panel.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* show = menu->addAction(QStringLiteral("Show fitted distribution"));
    show->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    // The enabled state is fixed when the menu opens, but ShowDistribution fetches the fit again
    // when the entry is chosen.
    show->setEnabled(latest.has_value());
    connect(show, &QAction::triggered, this, [this] { ShowDistribution(); });
    QAction* judgements = menu->addAction(QStringLiteral("Open in Judgements\u2026"));
    judgements->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    connect(judgements, &QAction::triggered, this, [this] { OpenJudgements(); });
    plot::AddCopyAsMenu(*menu, latest);
    // Not exec(): the calculator keeps running while the menu is open.
    menu->popup(globalPosition);
}

bool ResultActions::eventFilter(QObject* watched, QEvent* event) {
    auto* panel = qobject_cast<QWidget*>(watched);
    if (panel == nullptr) return false;
    if (event->type() == QEvent::MouseButtonDblClick &&
        (panel == resultPanels_[0] || panel == resultPanels_[1])) {
        // A double-click with another button falls through and reaches the panel as usual.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            ShowDistribution();
            // Returning true keeps the event from the panel, even when there was no fit to show.
            return true;
        }
    }
    if (event->type() == QEvent::ContextMenu) {
        ShowMenu(panel, static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return false;
}

}  // namespace calculator
