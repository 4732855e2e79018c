// SPDX-License-Identifier: GPL-3.0-or-later
#include "judgements/FitSummary.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "fit/FitText.h"
#include "judgements/FittedLabel.h"
#include "platform/NumberText.h"

namespace judgements {
namespace {

// Shows one expert's fit as text in labels of fixed line counts, plus a combo box of other Betas
// to pick from. PickedIndex turns a stored Beta into a position among the fit's alternatives, the
// form in which Show takes the pick. Show then writes the labels from the fit on display and fills
// the combo from the fitter's own answer. Item 0 of the combo is that answer and item i + 1 is
// alternative i; Show and the handler that calls OnPick both rely on this shift. The two notices
// are set on their own and stay as they are through a Show.
QString Short(long double value) {
    return QString::fromStdString(
        platform::NumberText(value, platform::DecimalSeparator(), platform::kShortDigits));
}

// The tolerance is relative to the larger of the two: near 2 they may differ by 2e-12, near 2000
// by 2e-9. Two zeros are equal, since the comparison includes the bound.
bool Same(double a, double b) {
    return std::abs(a - b) <= 1e-12 * std::max(std::abs(a), std::abs(b));
}

}  // namespace

// The pick is held as a and b, not as a position, so it is looked up anew by value in whatever fit
// is given. A fit that no longer has this Beta gives the same empty answer as no pick at all.
std::optional<std::size_t> PickedIndex(const fit::FitResult& fit,
                                       const std::optional<session::BetaShape>& picked) {
    if (!picked) return std::nullopt;
    // Both parameters must agree; the first match wins.
    for (std::size_t i = 0; i < fit.alternatives.size(); ++i)
        if (Same(fit.alternatives[i].a, picked->a) && Same(fit.alternatives[i].b, picked->b))
            return i;
    return std::nullopt;
}

FitSummary::FitSummary(QWidget* parent, int verdictLines) : QWidget(parent) {
    const auto result = [this](const char* name, const QString& accessible, int lines = 1) {
        auto* label = new FittedLabel(lines, this);
        label->setObjectName(QString::fromLatin1(name));
        // Selectable by keyboard as well as mouse; with the strong focus policy, Tab reaches the
        // label and its text can be copied without a mouse.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        label->setFocusPolicy(Qt::StrongFocus);
        label->setAccessibleName(accessible);
        return label;
    };
    // Each line keeps its room while its text changes or goes: nothing
    // below the summary moves during a drag or at another expert.
    const auto keepRoom = [](QWidget* widget) {
        QSizePolicy policy = widget->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        widget->setSizePolicy(policy);
    };
    shape_ = result("shape", QStringLiteral("Fitted a and b"));
    QFont big = shape_->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    shape_->setFont(big);
    meanTotal_ = result("meanTotal", QStringLiteral("Fitted m and n"));
    method_ = result("method", QStringLiteral("Method"));
    // At least one line, even when the caller asks for zero or fewer.
    verdict_ = result("verdict", QStringLiteral("Verdict"), std::max(1, verdictLines));
    sensitivity_ = result("sensitivity", QStringLiteral("Sensitivity"));
    // Show hides this line when there is no sensitivity to tell, so it has to keep its room while
    // hidden.
    keepRoom(sensitivity_);
    staleNotice_ = result("staleNotice", QStringLiteral("Stale fit notice"));
    staleNotice_->setStyleSheet(
        QStringLiteral("background-color: #F5D08A; color: black; padding: 2px;"));
    staleNotice_->hide();
    notice_ = result("notice", QStringLiteral("What could not be done"));
    notice_->setStyleSheet(staleNotice_->styleSheet());
    notice_->hide();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(shape_);
    auto* numbers = new QHBoxLayout;
    numbers->addWidget(meanTotal_, 1);
    numbers->addWidget(method_, 1);
    column->addLayout(numbers);
    column->addWidget(verdict_);
    column->addWidget(sensitivity_);
    // The two notices share one line of fixed height.
    auto* notices = new QWidget(this);
    auto* noticeRow = new QHBoxLayout(notices);
    noticeRow->setContentsMargins(0, 0, 0, 0);
    noticeRow->addWidget(staleNotice_, 1);
    noticeRow->addWidget(notice_, 1);
    // The hint counts text lines and margins; the extra 4 equals the 2px padding above and below
    // in the style sheet. With the height fixed here, the row stays when both notices are hidden,
    // so they need no keepRoom.
    notices->setFixedHeight(staleNotice_->sizeHint().height() + 4);
    column->addWidget(notices);
    column->addStretch();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // A child of the parent, not of this summary: the window can place the row elsewhere, and
    // hiding or laying out the summary does not touch it.
    alternativesRow_ = new QWidget(parent);
    auto* row = new QHBoxLayout(alternativesRow_);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("Alternati&ves:"), alternativesRow_);
    alternatives_ = new QComboBox(alternativesRow_);
    alternatives_->setObjectName(QStringLiteral("alternatives"));
    alternatives_->setAccessibleName(QStringLiteral("Alternatives"));
    alternatives_->setAccessibleDescription(QStringLiteral(
        "Other Betas that meet the judgements as well; the one picked is the expert's"));
    label->setBuddy(alternatives_);
    row->addWidget(label);
    row->addWidget(alternatives_, 1);
    keepRoom(alternativesRow_);
    alternativesRow_->hide();
    // The activated signal comes from the user's choice and not from setCurrentIndex, so a Show is
    // not taken for a pick. Item 0 is reported as empty and item 2 as alternative 1.
    connect(alternatives_, &QComboBox::activated, this, [this](int index) {
        if (index < 0) return;
        OnPick(index == 0 ? std::nullopt : std::optional<std::size_t>(index - 1));
    });
}

void FitSummary::Show(const std::optional<fit::FitResult>& fitted,
                      const std::optional<fit::FitResult>& shown,
                      std::optional<std::size_t> picked) {
    // Clearing, filling and selecting below all change the current index; the blocker keeps those
    // changes from being signalled as if they were choices.
    const QSignalBlocker quiet(alternatives_);
    alternatives_->clear();
    // Without both fits there is nothing to tell: the labels go blank and the combo stays empty,
    // but the hidden row still holds its room.
    if (!fitted || !shown) {
        for (FittedLabel* label : {shape_, meanTotal_, method_, verdict_, sensitivity_})
            label->SetWhole(QString());
        alternativesRow_->hide();
        return;
    }
    shape_->SetWhole(QStringLiteral("a = %1    b = %2").arg(Short(shown->a), Short(shown->b)));
    meanTotal_->SetWhole(QStringLiteral("m = %1    n = %2").arg(Short(shown->m), Short(shown->n)));
    method_->SetWhole(QStringLiteral("method: ") + QString::fromStdString(shown->method));
    // The verdict of the Beta on screen: a picked one names the fitter's
    // answer as the other that meets the judgements as well.
    verdict_->SetWhole(QString::fromStdString(fit::VerdictLine(*shown)));
    const QString depends = shown->sensitivity
                                ? QString::fromStdString(fit::SensitivityText(*shown->sensitivity))
                                : QString();
    // A fit without its sensitivity yet (one made during a drag) keeps the
    // line's room, so the plot below holds still under the mouse.
    sensitivity_->SetWhole(depends);
    sensitivity_->setVisible(!depends.isEmpty());

    // The fitter's answer first, then each other root.
    alternatives_->addItem(
        QStringLiteral("as fitted: a = %1, b = %2").arg(Short(fitted->a), Short(fitted->b)));
    for (const fit::Alternative& alt : fitted->alternatives)
        alternatives_->addItem(QStringLiteral("a = %1, b = %2 (m = %3, n = %4)")
                                   .arg(Short(alt.a), Short(alt.b), Short(alt.m), Short(alt.n)));
    // Alternative 0 is item 1, because the fitter's answer comes first.
    alternatives_->setCurrentIndex(picked ? static_cast<int>(*picked) + 1 : 0);
    // The combo holds the fitter's answer in any case; with no alternative to set against it the
    // row is hidden.
    alternativesRow_->setVisible(!fitted->alternatives.empty());
}

// The numbers of the old fit stay on screen; this only says why they no longer answer the
// judgements.
void FitSummary::SetStale(const QString& reason) {
    staleNotice_->SetWhole(reason.isEmpty() ? QString() : QStringLiteral("Stale: ") + reason);
    staleNotice_->setVisible(!reason.isEmpty());
}

void FitSummary::SetNotice(const QString& message) {
    // Independent of the stale notice: when both show, they split the line equally by their
    // stretch factors.
    notice_->SetWhole(message);
    notice_->setVisible(!message.isEmpty());
}

}  // namespace judgements
