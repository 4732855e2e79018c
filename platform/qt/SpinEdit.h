#pragma once
// The percentage box: a text box for an integer with a pair of arrow buttons.
//
// The text is free: typing is filtered (digits, "+", "-", the decimal
// separator and control keys; anything else beeps), pasting is not. The
// value is the text read as an integer, the minimum when it does not read.
// The arrows and the Up and Down keys step the value within the range; when
// the box loses the focus to another control a value outside the range is
// pulled to the nearer bound, while a text that is no number stays as it is.
// Enter is refused with a beep and Esc is kept, so neither reaches the window.

#include <QLineEdit>
#include <cstdint>

class QToolButton;

namespace platform::qt {

class SpinEdit : public QLineEdit {
  public:
    // Holding an arrow steps again after this delay, then at this interval.
    static constexpr int kRepeatDelayMs = 400;
    static constexpr int kRepeatIntervalMs = 100;

    SpinEdit(std::int32_t minValue, std::int32_t maxValue, QWidget* parent);

    std::int32_t Value() const;
    // Steps the value by delta within the range.
    void StepBy(int delta);

    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QToolButton* MakeArrow(Qt::ArrowType arrow, int delta);
    bool AcceptsCharacter(QChar c) const;
    void PlaceArrows();

    std::int32_t minValue_;
    std::int32_t maxValue_;
    QToolButton* up_;
    QToolButton* down_;
};

}  // namespace platform::qt
