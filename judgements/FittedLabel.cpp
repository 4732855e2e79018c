// SPDX-License-Identifier: GPL-3.0-or-later
#include "judgements/FittedLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QStringList>
#include <QTextLayout>
#include <algorithm>

namespace judgements {

// Cuts a text down to a given number of lines and keeps a label's shown text in step with its
// width. SetWhole stores the full text in whole_, and Fit derives the shown text from it through
// FitToLines. A resize, a show or a change of font or style runs Fit again from whole_, so a label
// that was cut gets its words back when it widens. The size hints depend on the font and the line
// count and not on the text, which keeps the derived text from changing the layout it was derived
// from.
QString FitToLines(const QString& text, const QFont& font, int width, int lines) {
    if (text.isEmpty() || width <= 0 || lines <= 0) return text;
    // Each paragraph (a line of the text) wraps at spaces; what runs past
    // the last line is cut, with "…".
    const QFontMetrics metrics(font);
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    QStringList shown;
    for (int p = 0; p < paragraphs.size(); ++p) {
        const QString& paragraph = paragraphs[p];
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        bool full = false;
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            // The width must be set before the line's length is read below, because it decides
            // where the line breaks.
            line.setLineWidth(width);
            // The last line allowed takes the rest of this paragraph and the paragraphs after it,
            // joined by spaces, and is elided if too wide. With one line, "a" and "b" on separate
            // lines show as "a b".
            if (static_cast<int>(shown.size()) == lines - 1) {
                QStringList rest{paragraph.mid(line.textStart()).trimmed()};
                for (int q = p + 1; q < paragraphs.size(); ++q) rest << paragraphs[q].trimmed();
                shown << metrics.elidedText(rest.join(QLatin1Char(' ')).trimmed(), Qt::ElideRight,
                                            width);
                full = true;
                break;
            }
            shown << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        if (full) break;
    }
    return shown.join(QLatin1Char('\n'));
}

FittedLabel::FittedLabel(int lines, QWidget* parent) : QLabel(parent), lines_(lines) {
    // Plain text, so a "<" in a message is shown and not read as markup.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The width comes from the layout alone. Following the text would make width and fitted text
    // depend on each other.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void FittedLabel::SetWhole(const QString& text) {
    whole_ = text;
    setToolTip(text);
    setAccessibleDescription(text);
    Fit();
}

QSize FittedLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    const QMargins m = contentsMargins();
    return {metrics.averageCharWidth() * 30 + m.left() + m.right(),
            lines_ * metrics.lineSpacing() + m.top() + m.bottom() + 2 * margin()};
}

QSize FittedLabel::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.averageCharWidth() * 8, sizeHint().height()};
}

void FittedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Fit();
}

void FittedLabel::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    Fit();
}

void FittedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // A new font changes the line height, so the layout must ask for the size hint again before
    // the text is fitted.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        updateGeometry();
        Fit();
    }
}

void FittedLabel::Fit() {
    const int width = contentsRect().width() - 2 * margin();
    // Out of sight (on a page not shown) it holds the whole text; it is
    // fitted when it shows.
    const QString shown =
        isVisible() && width > 0 ? FitToLines(whole_, font(), width, lines_) : whole_;
    // Setting the text makes a QLabel update its geometry and repaint; skipping equal text avoids
    // that on resizes that change nothing.
    if (shown != text()) QLabel::setText(shown);
}

}  // namespace judgements
