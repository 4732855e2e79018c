// SPDX-License-Identifier: GPL-3.0-or-later
// The judgements window through its real widgets: the ways in and the
// prefill, edits of every kind refitting, bad cells with their messages and
// the stale mark, dragging and arrow-key moves of a quantile marker with the
// table following, undo and redo, alternatives, placement and accessible
// names.

#include <QAccessible>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QScreen>
#include <QTableView>
#include <QUndoStack>
#include <chrono>
#include <ctime>
#include <set>

#include "ResultsTestSupport.h"
#include "WindowTests.h"
#include "calculator/ResultActions.h"
#include "judgements/JudgementsWindow.h"
#include "platform/NumberText.h"
#include "platform/qt/FormWindow.h"
#include "plot/JudgementPlotView.h"

namespace {

using judgements::JudgementsWindow;

// The time the calling thread has run, whatever else the machine does.
std::chrono::nanoseconds ThreadCpuTime() {
    // The clock counts only processor time charged to the calling thread, so both readings of an
    // interval must be taken on the same thread. Sleeping and work done on other threads add
    // nothing to it.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Returns the first visible judgements window, or null while there is none. A window may appear
// only after events have run, so callers wait with QTRY_VERIFY before they use the pointer. Hidden
// ones are passed over.
JudgementsWindow* ShownJudgements() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = dynamic_cast<JudgementsWindow*>(widget);
        if (window != nullptr && window->isVisible()) return window;
    }
    return nullptr;
}

// Reads the display text through the table's model, so a test checks what the view is given to
// draw and not the rows stored behind it.
QString Cell(const JudgementsWindow* w, int row, int column) {
    return w->Table()->model()->index(row, column).data().toString();
}

int RowCount(const JudgementsWindow* w) {
    return w->Table()->model()->rowCount();
}

void SetCurrentCell(const JudgementsWindow* w, int row, int column) {
    w->Table()->setCurrentIndex(w->Table()->model()->index(row, column));
}

// Finds the label by its object name, not its text. The name must belong to an existing QLabel,
// because the result is used without a null check.
QString Label(const JudgementsWindow* w, const char* name) {
    return w->findChild<QLabel*>(QString::fromLatin1(name))->text();
}

// Types text into a cell as a person does: select it, F2, clear, type.
void TypeInto(JudgementsWindow* w, int row, int column, const QString& text) {
    QTableView* table = w->Table();
    // F2 must reach the table, and the editor is then found as the focus widget, so the order is
    // focus, current cell, key.
    table->setFocus();
    SetCurrentCell(w, row, column);
    QTest::keyClick(table, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    // Selecting everything before Backspace makes the new text replace the old. Otherwise the
    // result would depend on where the editor puts its cursor or selection when it opens.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Backspace);
    // The editor stays open afterwards. Callers can watch the window react while the cell is still
    // being edited, and those that need the table's own keys next call CloseEditor.
    QTest::keyClicks(editor, text);
}

// Return goes to whatever editor has the focus. The wait matters because the next keys, such as
// Insert or Delete, must reach the table and not an editor that is still closing.
void CloseEditor(JudgementsWindow* w) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(QApplication::focusWidget() == w->Table());
}

// Picks a kind from a row's list with the keyboard.
void ChooseKind(JudgementsWindow* w, int row, const QString& kind) {
    QTableView* table = w->Table();
    table->setFocus();
    SetCurrentCell(w, row, judgements::kKind);
    QTest::keyClick(table, Qt::Key_F2);
    auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
    // A failed check in a helper records the failure and returns from the helper only, so the test
    // that called it carries on to its next line.
    QVERIFY(combo != nullptr);
    const int index = combo->findText(kind);
    QVERIFY(index >= 0);
    combo->setCurrentIndex(index);
    // Setting the index from code does not emit activated, which Qt keeps for a choice made by the
    // user. It is emitted by hand so that whatever listens for a user's pick runs.
    emit combo->activated(index);
    QTest::keyClick(combo, Qt::Key_Return);
}

// A settled fit: none running and none waiting.
bool Settled(const JudgementsWindow* w) {
    // Both halves are needed. Fit() still holds the last good result after a cell goes bad, so
    // having a value does not show that the newest edit has been fitted.
    return !w->Fitting() && w->Fit().has_value();
}

}  // namespace

// Tests make their window in one of two ways. Most build it on the stack from a list of rows;
// those about the calculator open it through a CalculatorSession and find it with ShownJudgements.
// Fits arrive later than the edits that cause them, so results are awaited with QTRY_VERIFY.
class JudgementsWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test calls this after every test function and data row, also when one fails. Windows
    // built on the stack are gone by then, so this removes those opened through the calculator,
    // which ShownJudgements could otherwise find in the next test. The loop runs over a copy of
    // the widget list, so deleting does not disturb it.
    void cleanup() {
        CloseMenus();
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (dynamic_cast<JudgementsWindow*>(widget) != nullptr) delete widget;
        }
    }

    // The number picks the branch in the test: 0 the context menu, 1 the shortcut in the
    // calculator, and any other value the shortcut in the distribution window.
    void waysInFilledWithTheStatements_data() {
        QTest::addColumn<int>("way");
        QTest::newRow("menu") << 0;
        QTest::newRow("Ctrl+J in the calculator") << 1;
        QTest::newRow("Ctrl+J in the distribution window") << 2;
    }
    void waysInFilledWithTheStatements() {
        QFETCH(int, way);
        CalculatorSession session;
        session.Calculate("10", "0.2", "90", "0.6");
        // Typed after the calculation: the window takes the boxes as they are.
        session.Retype("Edit2", "0.65");
        if (way == 0) {
            QVERIFY(RightClick(session.Label("Panel1")));
            QAction* open = Item(OpenMenu(), QStringLiteral("Open in Judgements\u2026"));
            QVERIFY(open != nullptr);
            ClickItem(OpenMenu(), open);
        } else if (way == 1) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_J, Qt::ControlModifier);
        } else {
            session.Actions()->ShowDistribution();
            QTRY_VERIFY(ShownDistribution() != nullptr);
            // A shortcut is matched against the active window, so the key is sent only once the
            // distribution window is active.
            ShownDistribution()->activateWindow();
            QTRY_VERIFY(ShownDistribution()->isActiveWindow());
            QTest::keyClick(ShownDistribution(), Qt::Key_J, Qt::ControlModifier);
        }
        QTRY_VERIFY(ShownJudgements() != nullptr);
        JudgementsWindow* w = ShownJudgements();
        QCOMPARE(w->windowTitle(), QStringLiteral("Judgements \u2014 Vantrel"));
        // The calculator must stay usable while this window is open; the retyping at the end of
        // the test relies on it.
        QVERIFY(!w->isModal());
        QCOMPARE(RowCount(w), 2);
        QCOMPARE(Cell(w, 0, judgements::kPercent), QStringLiteral("10"));
        QCOMPARE(Cell(w, 0, judgements::kX), QStringLiteral("0.2"));
        QCOMPARE(Cell(w, 1, judgements::kPercent), QStringLiteral("90"));
        QCOMPARE(Cell(w, 1, judgements::kX), QStringLiteral("0.65"));
        QTRY_VERIFY(Settled(w));
        QCOMPARE(QString::fromStdString(w->Fit()->method), QStringLiteral("least squares"));
        // Independent after that: the calculator's boxes do not reach it.
        session.Retype("Edit1", "0.3");
        QCOMPARE(Cell(w, 0, judgements::kX), QStringLiteral("0.2"));
    }

    // Each row gives the kind to choose, the one cell to type in, its new text and the name of the
    // method that the fit must then report.
    void editsOfEveryKindRefit_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("method");
        // Row 1 becomes the kind (row 0 stays "q 10 0.2"), then one cell is typed.
        QTest::newRow("quantile") << "quantile" << int(judgements::kX) << "0.55"
                                  << "least squares";
        QTest::newRow("median") << "median" << int(judgements::kX) << "0.35"
                                << "least squares";
        QTest::newRow("mode") << "mode" << int(judgements::kX) << "0.3"
                              << "mode family";
        QTest::newRow("mean") << "mean" << int(judgements::kX) << "0.35"
                              << "mean family";
        QTest::newRow("within") << "within" << int(judgements::kPercent) << "60"
                                << "maximum entropy";
        QTest::newRow("sd") << "sd" << int(judgements::kX) << "0.12"
                            << "moments";
    }
    void editsOfEveryKindRefit() {
        QFETCH(QString, kind);
        QFETCH(int, column);
        QFETCH(QString, value);
        QFETCH(QString, method);
        // Sets whose method needs the other row changed too.
        std::vector<session::Judgement> rows =
            judgements::StatementJudgements("10", "0.2", "90", "0.6");
        // Leaves the within statement as the only row, so that no quantile stands beside it.
        if (kind == "within") rows.erase(rows.begin());
        // The sd row is paired with a mean of 0.3 in place of the quantile, which is the pair
        // expected to give the moments method.
        if (kind == "sd") rows[0] = fit::MeanJudgement("0.3");
        JudgementsWindow w(rows);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Taken after the rows are adjusted: 2 - 1 = 1 for most kinds, but 1 - 1 = 0 for within,
        // whose first row was erased.
        const int row = static_cast<int>(rows.size()) - 1;
        ChooseKind(&w, row, kind);
        TypeInto(&w, row, column, value);
        // Settled comes first because the method can be read only when there is a fit. Waiting for
        // the method as well keeps a result for the starting rows, which is least squares, from
        // passing for a kind that needs another method.
        QTRY_VERIFY(Settled(&w) && w.Fit()->method == method.toStdString());
        QVERIFY(!w.Stale());
        // The last branch takes every name not listed, so a kind added to the data needs a branch
        // here or it will be compared with Within.
        QCOMPARE(w.Rows()[static_cast<std::size_t>(row)].kind,
                 kind == "quantile" ? fit::JudgementKind::Quantile
                 : kind == "median" ? fit::JudgementKind::Median
                 : kind == "mode"   ? fit::JudgementKind::Mode
                 : kind == "mean"   ? fit::JudgementKind::Mean
                 : kind == "sd"     ? fit::JudgementKind::Sd
                                    : fit::JudgementKind::Within);
        // Each row shows what the fit gives for it.
        for (int r = 0; r < RowCount(&w); ++r)
            QVERIFY2(!Cell(&w, r, judgements::kFitted).isEmpty(), qPrintable(kind));
        QVERIFY(Label(&w, "shape").contains("a = "));
        QCOMPARE(Label(&w, "method"), "method: " + method);
    }

    // The three rows cover text that is no number, a number outside its range, and a limit itself:
    // a percentage of 0 is refused, so the range leaves out its end.
    void badCellStaleAndRecovery_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QString>("named");
        QTest::newRow("letters in x") << int(judgements::kX) << "0.6x"
                                      << "x value: not a number";
        QTest::newRow("x beyond 1") << int(judgements::kX) << "1.5"
                                    << "x value: must lie between 0 and 1";
        QTest::newRow("percent 0") << int(judgements::kPercent) << "0"
                                   << "percent: must lie between 0 and 100";
    }
    void badCellStaleAndRecovery() {
        QFETCH(int, column);
        QFETCH(QString, bad);
        QFETCH(QString, named);
        JudgementsWindow w(judgements::StatementJudgements("10", "0.2", "90", "0.6"));
        w.show();
        QTRY_VERIFY(Settled(&w));
        // A copy, because the window replaces its own result when the cell is put right and the
        // old value is still needed then.
        const fit::FitResult before = *w.Fit();
        TypeInto(&w, 1, column, bad);
        QTRY_VERIFY(w.Stale());
        // The cell named and what is wrong with it, beside its row only; the
        // engine finds the same fault.
        QCOMPARE(Cell(&w, 1, judgements::kNote), named);
        const std::string line = fit::JudgementText(w.Rows()[1]);
        QVERIFY(!fit::ParseJudgements(line).ok());
        QVERIFY(Cell(&w, 0, judgements::kNote).isEmpty());
        QVERIFY(Label(&w, "staleNotice").startsWith("Stale"));
        // Row 0 has nothing wrong with it, yet its fitted value is marked too: one bad cell makes
        // the whole fit out of date, not just its own row.
        QVERIFY(Cell(&w, 0, judgements::kFitted).contains("stale"));
        // Exact equality is right here. No new fit has run, so the number must be the very one
        // copied before the edit.
        QCOMPARE(w.Fit()->a, before.a);
        // Recovery, with the other separator.
        TypeInto(&w, 1, judgements::kX, "0,65");
        // In the percent case the bad text is still in its cell after x is typed, so it is put
        // back to 90. In the x cases the line above has already replaced it.
        if (column == judgements::kPercent) TypeInto(&w, 1, column, "90");
        QTRY_VERIFY(!w.Stale() && Settled(&w));
        QVERIFY(Cell(&w, 1, judgements::kNote).isEmpty());
        // The recovery uses 0.65 and not the original 0.6 so that a real refit shows. With 0.6 the
        // fit would match the old one and this check could not tell them apart.
        QVERIFY(w.Fit()->a != before.a);
    }

    void dragMovesTheMarkerAndTheTable_data() {
        QTest::addColumn<bool>("cumulative");
        QTest::newRow("density") << false;
        QTest::newRow("cumulative") << true;
    }
    void dragMovesTheMarkerAndTheTable() {
        QFETCH(bool, cumulative);
        JudgementsWindow w(judgements::StatementJudgements("10", "0.2", "90", "0.6"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        if (cumulative) w.SetView(plot::View::Cumulative);
        QTRY_VERIFY(Settled(&w));
        plot::JudgementPlotView* plot = w.Plot();
        // Markers are numbered like the table's rows, so 1 is the statement of 90 percent at 0.6.
        // The position is read after the fit has settled, when the plot has its curve.
        const QPoint from = *plot->MarkerPosition(1);
        // Left means a smaller x. Widget y grows downwards, so 40 pixels down in the cumulative
        // view means a smaller percentage; the density view is dragged sideways only.
        const QPoint to = from + QPoint(-60, cumulative ? 40 : 0);
        QTest::mousePress(plot, Qt::LeftButton, {}, from);
        const int steps = 30;
        for (int i = 1; i <= steps; ++i) {
            // Read before the move, so the wait below can be ended only by a paint that comes
            // after this reading.
            const long paints = plot->Paints();
            // Multiplying before dividing keeps rounding from building up. QPoint rounds to whole
            // pixels, so (-60, 40) / 30 would be (-2, 1), and 30 such steps would end 30 pixels
            // down, not 40.
            QTest::mouseMove(plot, from + (to - from) * i / steps);
            // The marker is drawn where the mouse is before any fit arrives.
            QTRY_VERIFY(plot->Paints() > paints);
            // (Within the pixel or two that writing x in three digits moves it.)
            const QPoint off = *plot->MarkerPosition(1) - (from + (to - from) * i / steps);
            QVERIFY2(off.manhattanLength() <= 2,
                     qPrintable(QString("%1, %2").arg(off.x()).arg(off.y())));
        }
        QTest::mouseRelease(plot, Qt::LeftButton, {}, to);
        const double x = Cell(&w, 1, judgements::kX).toDouble();
        const double p = Cell(&w, 1, judgements::kPercent).toDouble();
        // The upper limit shows that the marker moved left from 0.6; the lower one catches a jump
        // much larger than 60 pixels should cause.
        QVERIFY2(x < 0.6 && x > 0.3, qPrintable(Cell(&w, 1, judgements::kX)));
        if (cumulative) {
            QVERIFY2(p < 90, qPrintable(Cell(&w, 1, judgements::kPercent)));
        } else {
            // Dragging in the density view changes x alone, so the percentage must still be
            // exactly 90.
            QCOMPARE(p, 90.0);
        }
        QTRY_VERIFY(Settled(&w));
        // A whole drag is one step to undo and redo.
        QCOMPARE(w.UndoStack()->count(), 1);
        QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Cell(&w, 1, judgements::kX), QStringLiteral("0.6"));
        QCOMPARE(Cell(&w, 1, judgements::kPercent), QStringLiteral("90"));
        QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Cell(&w, 1, judgements::kX).toDouble(), x);
    }

    // How fast the plot follows a drag: each step moves the marker and lets
    // the fits that have arrived in, as a drag on screen does. The figure
    // that must reach 30 per second is the GUI thread's own time per step,
    // which other programs on the machine do not change; the rate by the
    // clock is reported beside it.
    void dragRedrawRate_data() {
        QTest::addColumn<bool>("cumulative");
        QTest::addColumn<bool>("band");
        QTest::newRow("density") << false << false;
        QTest::newRow("cumulative") << true << false;
        QTest::newRow("density with the sensitivity band") << false << true;
    }
    void dragRedrawRate() {
        QFETCH(bool, cumulative);
        QFETCH(bool, band);
        JudgementsWindow w(std::vector<session::Judgement>{fit::QuantileJudgement("10", "0.2"),
                                                           fit::QuantileJudgement("50", "0.4"),
                                                           fit::QuantileJudgement("90", "0.6")});
        w.resize(1100, 680);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        if (cumulative) w.SetView(plot::View::Cumulative);
        w.Plot()->SetSensitivityBand(band);
        QTRY_VERIFY2(Settled(&w),
                     qPrintable(Label(&w, "staleNotice") + " | " + Cell(&w, 3, judgements::kNote)));
        plot::JudgementPlotView* plot = w.Plot();
        // Marker 2 is the third row, 90 percent at 0.6, so the drag to the left heads towards the
        // median's marker.
        const QPoint from = *plot->MarkerPosition(2);
        const QPoint to = from + QPoint(-80, cumulative ? 40 : 0);
        QTest::mousePress(plot, Qt::LeftButton, {}, from);
        const long paintsBefore = plot->Paints();
        // Eighty steps over 80 pixels put each move on a new pixel column, so each step has a
        // change to paint and the wait for a paint can end.
        const int steps = 80;
        QElapsedTimer clock;
        clock.start();
        // Read after the press, so the cost of starting the drag is not counted.
        const std::chrono::nanoseconds cpuBefore = ThreadCpuTime();
        for (int i = 1; i <= steps; ++i) {
            const long paints = plot->Paints();
            QTest::mouseMove(plot, from + (to - from) * i / steps);
            // The wait may sleep between its checks. That time shows in the wall clock but not in
            // the thread's own time, so the two rates can differ widely.
            QTRY_VERIFY(plot->Paints() > paints);
            QCoreApplication::processEvents();
        }
        const double cpuMs =
            std::chrono::duration<double, std::milli>(ThreadCpuTime() - cpuBefore).count();
        // The timer counts whole milliseconds, so the lower limit of 1 keeps the rate below from
        // dividing by zero.
        const double wallMs = static_cast<double>(std::max<qint64>(1, clock.elapsed()));
        QTest::mouseRelease(plot, Qt::LeftButton, {}, to);
        // For example, 400 ms of thread time for 80 steps gives 80 * 1000 / 400 = 200 steps per
        // second. The small lower limit again avoids a division by zero.
        const double byCpu = steps * 1000.0 / std::max(cpuMs, 1e-3);
        qInfo(
            "drag of %d steps, %ld paints: %.1f ms of the GUI thread (%.0f steps per second), "
            "%.0f ms by the clock (%.0f steps per second)",
            steps, plot->Paints() - paintsBefore, cpuMs, byCpu, wallMs, steps * 1000.0 / wallMs);
#if defined(__SANITIZE_ADDRESS__)
        // QSKIP leaves the function at once, so the last fit is awaited here first.
        QTRY_VERIFY(Settled(&w));
        QSKIP(
            "the redraw rate is a figure of the optimised build; the sanitizers' checks slow "
            "every step several times over, so the figure above is reported, not judged");
#endif
        // Thirty steps per second allows about 33 ms of the GUI thread for each step, or about
        // 2667 ms for the whole drag.
        QVERIFY2(byCpu >= 30, qPrintable(QString::number(byCpu)));
        QTRY_VERIFY(Settled(&w));
    }

    void arrowKeysMoveTheSelectedMarker() {
        JudgementsWindow w(judgements::StatementJudgements("10", "0.2", "90", "0.6"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The Up key below changes the percentage, which is the vertical axis of the cumulative
        // view.
        w.SetView(plot::View::Cumulative);
        QTRY_VERIFY(Settled(&w));
        plot::JudgementPlotView* plot = w.Plot();
        plot->setFocus();
        // The table's current row selects its marker; Page Down and Page Up
        // go round the movable markers.
        QCOMPARE(plot->Selected(), std::optional<std::size_t>(0));
        QTest::keyClick(plot, Qt::Key_PageDown);
        QCOMPARE(plot->Selected(), std::optional<std::size_t>(1));
        QCOMPARE(w.Table()->currentIndex().row(), 1);
        QTest::keyClick(plot, Qt::Key_PageUp);
        QCOMPARE(plot->Selected(), std::optional<std::size_t>(0));
        QTest::keyClick(plot, Qt::Key_Right);
        QVERIFY(Cell(&w, 0, judgements::kX).toDouble() > 0.2);
        QTest::keyClick(plot, Qt::Key_Up);
        QCOMPARE(Cell(&w, 0, judgements::kPercent), QStringLiteral("11"));
        QTRY_VERIFY(Settled(&w));
        // Right and Up make one undo step each. Moving the selection with Page Down and Page Up
        // makes none.
        QCOMPARE(w.UndoStack()->count(), 2);
        // Undo runs backwards: the first call takes 11 percent back to 10, the second takes x back
        // to 0.2.
        w.UndoStack()->undo();
        w.UndoStack()->undo();
        QCOMPARE(Cell(&w, 0, judgements::kX), QStringLiteral("0.2"));
        QCOMPARE(Cell(&w, 0, judgements::kPercent), QStringLiteral("10"));
    }

    void undoRedoOfAnEditAndOfRows() {
        JudgementsWindow w(judgements::StatementJudgements("10", "0.2", "90", "0.6"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        TypeInto(&w, 1, judgements::kX, "0.55");
        // Insert and Delete are keys of the table here, so the editor must be closed before they
        // are sent.
        CloseEditor(&w);
        // Keystrokes in one cell are one step.
        QCOMPARE(w.UndoStack()->count(), 1);
        QTest::keyClick(w.Table(), Qt::Key_Insert);
        QCOMPARE(RowCount(&w), 3);
        QTest::keyClick(w.Table(), Qt::Key_Delete);
        QCOMPARE(RowCount(&w), 2);
        // The stack now holds the edit, the insertion and the deletion. The first undo brings the
        // deleted row back, giving 3 rows; the next two remove the inserted row and restore 0.6.
        QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(RowCount(&w), 3);
        QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Cell(&w, 1, judgements::kX), QStringLiteral("0.6"));
        // Compares the whole rows with the starting ones, so a difference in a kind or percentage
        // would show as well as one in x.
        QTRY_VERIFY(Settled(&w) &&
                    w.Rows() == judgements::StatementJudgements("10", "0.2", "90", "0.6"));
        // One redo repeats only the oldest step, the edit to 0.55; the insertion stays undone.
        QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Cell(&w, 1, judgements::kX), QStringLiteral("0.55"));
    }

    void alternativesShownAndPicked() {
        // A mode of 0.2 with 20 percent below 0.15 is a pair that more than one shape can meet,
        // which the check for alternatives below depends on.
        JudgementsWindow w(std::vector<session::Judgement>{fit::ModeJudgement("0.2"),
                                                           fit::QuantileJudgement("20", "0.15")});
        w.show();
        QTRY_VERIFY(Settled(&w));
        QVERIFY(!w.Fit()->alternatives.empty());
        auto* list = w.findChild<QComboBox*>(QStringLiteral("alternatives"));
        QVERIFY(list->isVisible());
        // Entry 0 is the main fit, so entry i of the list stands for alternatives[i - 1].
        QCOMPARE(list->count(), 1 + static_cast<int>(w.Fit()->alternatives.size()));
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        emit list->activated(list->currentIndex());
        // One step down reaches entry 1, which is alternatives[0]. ShownFit follows the pick,
        // while Fit still holds the main result and its list.
        QCOMPARE(static_cast<double>(w.ShownFit()->a), w.Fit()->alternatives[0].a);
        QVERIFY(Label(&w, "shape")
                    .contains(QString::fromStdString(
                        platform::FormatGeneral(w.Fit()->alternatives[0].a, 6, '.'))));
    }

    void onScreenBesideTheCalculator() {
        CalculatorSession session;
        session.Actions()->OpenJudgements();
        QTRY_VERIFY(ShownJudgements() != nullptr);
        JudgementsWindow* w = ShownJudgements();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QRect area = w->screen()->availableGeometry();
        // Small enough for the screen at any scale: its commands wrap.
        QVERIFY2(w->minimumSizeHint().width() <= area.width(),
                 qPrintable(QString::number(w->minimumSizeHint().width())));
        // The frame includes the title bar and borders, so this asks for more than the client area
        // being on the screen.
        QVERIFY2(
            area.contains(w->frameGeometry()),
            qPrintable(
                QString("%1,%2 %3x%4").arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height())));
        const QRect calculator = session.Window()->frameGeometry();
        // Where both fit side by side, they do not overlap.
        if (calculator.width() + w->minimumSizeHint().width() + 40 <= area.width())
            QVERIFY(!w->frameGeometry().intersects(calculator));
    }

    void accessibleNamesNotEmptyAndDistinct() {
        JudgementsWindow w(judgements::StatementJudgements("10", "0.2", "90", "0.6"));
        w.show();
        QTRY_VERIFY(Settled(&w));
        // A set drops duplicates, so two rows with two columns give a size of 4 only when the
        // names all differ.
        std::set<QString> names;
        for (int r = 0; r < 2; ++r) {
            for (int c : {int(judgements::kPercent), int(judgements::kX)}) {
                const QString name =
                    w.Table()->model()->index(r, c).data(Qt::AccessibleTextRole).toString();
                QVERIFY(!name.isEmpty());
                names.insert(name);
            }
        }
        QCOMPARE(names.size(), std::size_t(4));
        for (QWidget* widget : w.findChildren<QWidget*>()) {
            // Widgets that are hidden or cannot take the focus are left out, since the keyboard
            // does not reach them.
            if (!widget->isVisible() || widget->focusPolicy() == Qt::NoFocus) continue;
            // Direct children of a scroll area, such as its viewport, are parts of that control.
            // The scroll area itself is still checked.
            if (qobject_cast<QAbstractScrollArea*>(widget->parentWidget()) != nullptr) continue;
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
            QVERIFY2(a != nullptr && !a->text(QAccessible::Name).isEmpty(),
                     qPrintable(widget->objectName() + " " + widget->metaObject()->className()));
        }
        // The plot describes the fit in words.
        QVERIFY(w.Plot()->accessibleDescription().contains("a = "));
    }
};

// Returns the test as a plain QObject, so the class can stay private to this source file. The
// caller owns it.
std::unique_ptr<QObject> MakeJudgementsWindowTest() {
    return std::make_unique<JudgementsWindowTest>();
}

#include "JudgementsWindowTest.moc"
