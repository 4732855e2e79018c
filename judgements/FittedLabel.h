// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A label of a fixed number of lines: its text wraps to the width it has,
// and what does not fit ends in "…", the whole text in its tooltip and its
// accessible description. Its height never follows its text, so nothing
// below it moves when the text changes or goes.

#include <QLabel>

namespace judgements {

class FittedLabel : public QLabel {
  public:
    FittedLabel(int lines, QWidget* parent);

    void SetWhole(const QString& text);
    const QString& Whole() const { return whole_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void Fit();

    int lines_;
    QString whole_;
};

// The text as it shows in `lines` lines of `width` pixels in the font: each
// of its lines wrapped at spaces, the last line shown elided when the text
// runs on.
QString FitToLines(const QString& text, const QFont& font, int width, int lines);

}  // namespace judgements
