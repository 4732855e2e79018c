#pragma once
// A group box drawn as the window was designed: an etched frame whose top
// line runs through the middle of the caption, and the caption 8 pixels in
// from the left on the box's own background. The controls inside are placed
// from the box's top-left corner, so the frame must not push them down.

#include <QGroupBox>

namespace platform::qt {

class GroupBox : public QGroupBox {
  public:
    explicit GroupBox(QWidget* parent) : QGroupBox(parent) {}

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace platform::qt
