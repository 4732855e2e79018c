#pragma once
// A push button that Enter clicks while it has the focus, as Space does.
// No button of the program is a default button, so Enter reaches only the
// focused one.

#include <QPushButton>

namespace platform::qt {

class PushButton : public QPushButton {
  public:
    explicit PushButton(QWidget* parent) : QPushButton(parent) {}

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace platform::qt
