/*
 * Mirrors a form in a Qt window and carries changes both ways. The constructor builds the widgets
 * depth first, enters them in widgets_, which joins the two sides, and registers the window as
 * observer. From then on notifications from the controls rewrite the widgets, while signals from
 * the widgets reach the controls. Detach cuts these links together, and has to do so before either
 * side is destroyed.
 */
#include "platform/qt/FormWindow.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <algorithm>

#include "platform/qt/Appearance.h"
#include "platform/qt/Application.h"
#include "platform/qt/ControlWidgets.h"

namespace platform::qt {

FormWindow::FormWindow(platform::Form& form, Application& application)
    : form_(&form), application_(application) {
    setObjectName(QString::fromStdString(form.Name()));
    setWindowTitle(QString::fromStdString(form.Caption()));
    ApplyAppearance(*this, form);
    move(form.left, form.top);
    // A client size of zero or less counts as unset, each dimension by itself: clientWidth 0,
    // width 400 and clientHeight 300 give 400 by 300.
    resize(form.clientWidth > 0 ? form.clientWidth : form.width,
           form.clientHeight > 0 ? form.clientHeight : form.height);
    Build(form, this);
    CollectTabStops(form);
    ChainTabOrder();
    form.SetObserver(this);
    form.SetFormObserver(this);
}

// The base class deletes the child widgets after the members here are gone, so their signals must
// be cut first.
FormWindow::~FormWindow() {
    Detach();
    if (onDestroyed_) onDestroyed_();
}

// Runs twice when the form goes first, from FormDestroyed and again from the destructor; the null
// form_ makes the second call do nothing.
void FormWindow::Detach() {
    if (form_ == nullptr) return;
    // From here on no widget reaches a control, not even while the widgets
    // are torn down (a box losing the focus still rewrites its text).
    for (const auto& [control, widget] : widgets_)
        QObject::disconnect(widget, nullptr, this, nullptr);
    // Each control is still called here, so a form must report its destruction while its controls
    // exist.
    for (platform::Control* control : controls_) control->SetObserver(nullptr);
    form_->SetObserver(nullptr);
    form_->SetFormObserver(nullptr);
    form_ = nullptr;
}

void FormWindow::Build(platform::Control& parent, QWidget* parentWidget) {
    for (platform::Control* child : parent.Children()) {
        QWidget* widget = CreateControlWidget(*child, parentWidget);
        if (widget == nullptr) continue;
        widgets_[child] = widget;
        controls_.push_back(child);
        child->SetObserver(this);
        Connect(*child, widget);
        Build(*child, widget);
    }
}

// Both connections name this window as context, even where the lambda does not use it, because
// Detach disconnects by that receiver.
void FormWindow::Connect(platform::Control& control, QWidget* widget) {
    platform::Control* target = &control;
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        connect(button, &QAbstractButton::clicked, this, [this, target] {
            if (target->OnClick) application_.Invoke([target] { target->OnClick(target); });
        });
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        // What the user types (or pastes) is the control's text.
        connect(edit, &QLineEdit::textChanged, this,
                [target](const QString& text) { target->SetCaption(text.toStdString()); });
    }
}

// A negative tabOrder leaves out the control with everything inside it; equal numbers keep the
// order of Children(). With A at 0, a box at 1 that takes no focus itself but holds B, and C at 2,
// the stops are A, B, C.
void FormWindow::CollectTabStops(const platform::Control& parent) {
    // Siblings in their tab order; a container's controls take its place.
    std::vector<platform::Control*> ordered;
    for (platform::Control* child : parent.Children()) {
        if (child->tabOrder >= 0) ordered.push_back(child);
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto* a, const auto* b) { return a->tabOrder < b->tabOrder; });
    for (platform::Control* child : ordered) {
        if (TakesFocus(*child)) tabStops_.push_back(child);
        CollectTabStops(*child);
    }
}

void FormWindow::ChainTabOrder() {
    for (std::size_t i = 1; i < tabStops_.size(); ++i) {
        // Pairs must be linked front to back, since each call moves the second widget behind the
        // first.
        QWidget::setTabOrder(WidgetOf(*tabStops_[i - 1]), WidgetOf(*tabStops_[i]));
    }
}

QWidget* FormWindow::WidgetOf(const platform::Control& control) const {
    const auto found = widgets_.find(&control);
    return found == widgets_.end() ? nullptr : found->second;
}

void FormWindow::FocusFirstControl() {
    if (tabStops_.empty()) return;
    WidgetOf(*tabStops_.front())->setFocus(Qt::OtherFocusReason);
}

// Starts from the designed position, not the current one, so repeated calls do not drift.
void FormWindow::KeepOnScreen() {
    if (form_ == nullptr) return;
    const QPoint designed(form_->left, form_->top);
    const QScreen* screen = QGuiApplication::screenAt(designed);
    if (screen == nullptr) screen = this->screen();
    if (screen == nullptr) return;
    // Both in the screen's device-independent pixels, so a scale factor
    // shrinks the area the window has to fit in.
    const QRect area = screen->availableGeometry();
    const QSize frame = frameGeometry().size();
    // Set before move(), whose Move event comes back through event() and tests this flag.
    frameUnknown_ = frame == size();
    // The outer max lets the near edge win: in an area from 0 to 1920, designed 1800 with extent
    // 400 gives 1520, with extent 2000 it gives 0.
    const auto fit = [](int designedAt, int extent, int first, int areaExtent) {
        return std::max(first, std::min(designedAt, first + areaExtent - extent));
    };
    move(fit(designed.x(), frame.width(), area.left(), area.width()),
         fit(designed.y(), frame.height(), area.top(), area.height()));
}

bool FormWindow::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // The window manager reparents the window into its frame, then moves it;
    // from then on the frame counts.
    if (frameUnknown_ && isVisible() &&
        (event->type() == QEvent::Move || event->type() == QEvent::WindowActivate ||
         event->type() == QEvent::Resize) &&
        frameGeometry().size() != size()) {
        // Clears frameUnknown_, so later moves by the user stay.
        KeepOnScreen();
    }
    return handled;
}

QWidget* FormWindow::CancelButton() const {
    for (const platform::Control* control : controls_) {
        if (control->cancel) return WidgetOf(*control);
    }
    return nullptr;
}

void FormWindow::keyPressEvent(QKeyEvent* event) {
    // Esc reaches the window only from controls that do not keep it; with
    // Shift, Ctrl or Alt held it does nothing.
    constexpr Qt::KeyboardModifiers kHeld =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    if (event->key() == Qt::Key_Escape && (event->modifiers() & kHeld) == Qt::NoModifier) {
        auto* cancel = qobject_cast<QAbstractButton*>(CancelButton());
        if (cancel != nullptr && cancel->isEnabled() && cancel->isVisible()) {
            event->accept();
            // OnClick may destroy the form and this window with it, so nothing of the window is
            // used afterwards.
            cancel->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void FormWindow::closeEvent(QCloseEvent* event) {
    // A refusal leaves the form visible and onClosed_ uncalled.
    if (closeGuard_ && !closeGuard_()) {
        event->ignore();
        return;
    }
    if (form_ != nullptr) form_->SetVisible(false);
    event->accept();
    if (onClosed_) onClosed_();
}

void FormWindow::CaptionChanged(platform::Control& control) {
    if (&control == form_) {
        setWindowTitle(QString::fromStdString(control.Caption()));
        return;
    }
    if (QWidget* widget = WidgetOf(control)) ShowCaption(*widget, control);
}

void FormWindow::HintChanged(platform::Control& control) {
    QWidget* widget = &control == form_ ? this : WidgetOf(control);
    if (widget == nullptr) return;
    widget->setToolTip(QString::fromStdString(control.Hint()));
    if (&control != form_) ShowAccessibleText(*widget, control);
}

void FormWindow::ColorChanged(platform::Control& control) {
    if (QWidget* widget = WidgetOf(control)) {
        ApplyAppearance(*widget, control);
        widget->update();
    }
}

void FormWindow::CloseRequested(platform::Form& /*form*/) {
    // Goes through closeEvent, so the guard can still refuse.
    close();
}

void FormWindow::FormDestroyed(platform::Form& /*form*/) {
    // The window goes with its form; nothing of the form is touched again.
    Detach();
    // Requires a window made with new; the destructor still calls onDestroyed_.
    delete this;
}

}  // namespace platform::qt
