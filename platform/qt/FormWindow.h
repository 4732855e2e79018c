#pragma once
// The window of a shown form: one widget per control, kept in step with the
// controls' captions and hints, and the edit boxes' text kept in step with
// the controls. Clicks run the controls' OnClick through the application's
// default handler; Esc clicks the cancel button.

#include <QWidget>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/Form.h"

namespace platform::qt {

class Application;

class FormWindow : public QWidget,
                   private platform::ControlObserver,
                   private platform::FormObserver {
  public:
    FormWindow(platform::Form& form, Application& application);
    ~FormWindow() override;

    // The form shown, or nullptr once it has been destroyed.
    platform::Form* Form() const { return form_; }

    // The widget of a control of this form, or nullptr.
    QWidget* WidgetOf(const platform::Control& control) const;

    // The controls that take the focus, in the order Tab visits them.
    const std::vector<platform::Control*>& TabStops() const { return tabStops_; }

    // Puts the focus on the first control of the tab order.
    void FocusFirstControl();

    // Places the shown window, frame and all, at the form's designed
    // position when it fits in its screen's available area there; else
    // moves it just enough to fit (to the area's top left corner when it
    // is larger than the area). A window manager adds its frame only after
    // the window is shown; until the frame is known the window places itself
    // again each time it learns more of it.
    void KeepOnScreen();

    void SetClosedHandler(std::function<void()> handler) { onClosed_ = std::move(handler); }
    // Asked before the window closes; false keeps it open (a window that
    // belongs to it has work the user chose not to lose).
    void SetCloseGuard(std::function<bool()> guard) { closeGuard_ = std::move(guard); }
    void SetDestroyedHandler(std::function<void()> handler) { onDestroyed_ = std::move(handler); }

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void Build(platform::Control& parent, QWidget* parentWidget);
    void Connect(platform::Control& control, QWidget* widget);
    void CollectTabStops(const platform::Control& parent);
    void ChainTabOrder();
    QWidget* CancelButton() const;
    void Detach();

    void CaptionChanged(platform::Control& control) override;
    void HintChanged(platform::Control& control) override;
    void ColorChanged(platform::Control& control) override;
    void CloseRequested(platform::Form& form) override;
    void FormDestroyed(platform::Form& form) override;

    platform::Form* form_;
    Application& application_;
    std::unordered_map<const platform::Control*, QWidget*> widgets_;
    std::vector<platform::Control*> controls_;
    std::vector<platform::Control*> tabStops_;
    std::function<void()> onClosed_;
    std::function<bool()> closeGuard_;
    std::function<void()> onDestroyed_;
    // KeepOnScreen ran without a frame around the window.
    bool frameUnknown_ = false;
};

}  // namespace platform::qt
