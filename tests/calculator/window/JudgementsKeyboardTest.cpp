// SPDX-License-Identifier: GPL-3.0-or-later
// The judgements table and plot under the keyboard, through real key
// presses: the arrows move between cells without editing, typing or F2
// edits, Enter commits and moves down, Esc takes the edit back, the undo keys
// work with an editor open, the plot selects a row without an editor or the
// focus; Insert adds a row that fits where it stands; a bad cell's message
// names the cell.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QUndoStack>
#include <algorithm>

#include "WindowTests.h"
#include "fit/JudgementFit.h"
#include "judgements/JudgementsWindow.h"
#include "plot/JudgementPlotView.h"

namespace {

using judgements::JudgementsWindow;

// Reads the display text through the model, not the open editor, so a test can tell whether typed
// text has already reached the model.
QString Cell(const JudgementsWindow& w, int row, int column) {
    return w.Table()->model()->index(row, column).data().toString();
}

// A cell editor is open: a visible widget on the table's viewport.
bool Editing(const JudgementsWindow& w) {
    // Views put cell editors directly on the viewport, so widgets nested deeper don't count.
    // Visibility is tested because Qt hides a closed editor first and deletes it later, which can
    // leave it among the children for a while.
    const QList<QWidget*> children =
        w.Table()->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    return std::any_of(children.begin(), children.end(),
                       [](const QWidget* child) { return child->isVisible(); });
}

// Says that no fit is running and that one is there, not that it belongs to the present rows:
// after a bad entry an older fit can remain. Tests that need a current fit ask for !Stale() as
// well.
bool Settled(const JudgementsWindow& w) {
    return !w.Fitting() && w.Fit().has_value();
}

// Rows 0, 1 and 2 of most tests. The numbers are given as text, so cells can be compared with
// exact strings such as "0.35".
std::vector<session::Judgement> ThreeQuantiles() {
    return {fit::QuantileJudgement("10", "0.2"), fit::QuantileJudgement("50", "0.35"),
            fit::QuantileJudgement("90", "0.6")};
}

// The window on screen, the table focused at the cell.
void Focus(JudgementsWindow& w, int row, int column) {
    // The order matters: Qt reports no focus widget while none of the application's windows is
    // active, so the window is shown and activated before the table takes the focus.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    QTRY_VERIFY(w.isActiveWindow());
    w.Table()->setFocus();
    w.Table()->setCurrentIndex(w.Table()->model()->index(row, column));
    QTRY_VERIFY(QApplication::focusWidget() == w.Table());
}

}  // namespace

// Each test builds its own window, so rows, undo steps and fits don't carry over. Keys go to the
// table while no editor is open and to QApplication::focusWidget() once one is, as a real keyboard
// would send them.
class JudgementsKeyboardTest : public QObject {
    Q_OBJECT

  private slots:
    void arrowsMoveWithoutEditing() {
        JudgementsWindow w(ThreeQuantiles());
        Focus(w, 0, judgements::kPercent);
        QVERIFY(!Editing(w));
        QTest::keyClick(w.Table(), Qt::Key_Right);
        // The cast gives both sides the same type, which QCOMPARE needs.
        QCOMPARE(w.Table()->currentIndex().column(), int(judgements::kX));
        QTest::keyClick(w.Table(), Qt::Key_Down);
        QTest::keyClick(w.Table(), Qt::Key_Down);
        QCOMPARE(w.Table()->currentIndex().row(), 2);
        QTest::keyClick(w.Table(), Qt::Key_Left);
        QCOMPARE(w.Table()->currentIndex().column(), int(judgements::kPercent));
        QVERIFY(!Editing(w));
        QCOMPARE(QApplication::focusWidget(), w.Table());
        // Moving about must not leave undo steps behind.
        QCOMPARE(w.UndoStack()->count(), 0);
    }

    void typingEditsEnterCommitsAndMovesDown() {
        JudgementsWindow w(ThreeQuantiles());
        Focus(w, 0, judgements::kX);
        // A typed key opens the editor with the key in place of the text.
        QTest::keyClick(w.Table(), Qt::Key_0);
        // Only the first key is sent to the table. The editor has to hold the focus by now, since
        // the rest of the number goes to whatever has it.
        QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr);
        QTest::keyClicks(QApplication::focusWidget(), ".25");
        QVERIFY(Editing(w));
        // The editor is still open, so this shows that typing reaches the model key by key: "0"
        // and then ".25" give "0.25" before any commit.
        QCOMPARE(Cell(w, 0, judgements::kX), QStringLiteral("0.25"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!Editing(w));
        QCOMPARE(w.Table()->currentIndex().row(), 1);
        QCOMPARE(w.Table()->currentIndex().column(), int(judgements::kX));
        QCOMPARE(QApplication::focusWidget(), w.Table());
        // Four keys changed the cell, yet they make a single undo step.
        QCOMPARE(w.UndoStack()->count(), 1);
        // F2 edits the text as it stands; Left and Right then move in it.
        QTest::keyClick(w.Table(), Qt::Key_F2);
        QVERIFY(Editing(w));
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(edit != nullptr);
        // End drops any selection and puts the cursor after "0.35"; Left moves it between 3 and 5,
        // so typing 4 gives "0.345". Had Left gone to the table, the current column would have
        // changed.
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_Left);
        QCOMPARE(w.Table()->currentIndex().column(), int(judgements::kX));
        QTest::keyClick(edit, Qt::Key_4);
        QCOMPARE(Cell(w, 1, judgements::kX), QStringLiteral("0.345"));
        // Qt gives the keypad's Enter a key code of its own, apart from Key_Return, so committing
        // with it is checked separately.
        QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_VERIFY(!Editing(w));
        QCOMPARE(w.Table()->currentIndex().row(), 2);
        QCOMPARE(w.UndoStack()->count(), 2);
        QTRY_VERIFY(Settled(w) && !w.Stale());
    }

    void escapeTakesTheEditBack() {
        JudgementsWindow w(ThreeQuantiles());
        Focus(w, 1, judgements::kX);
        // One step before the editor opens: Esc must leave it in place.
        QTest::keyClick(w.Table(), Qt::Key_0);
        QTest::keyClicks(QApplication::focusWidget(), ".3");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!Editing(w));
        QCOMPARE(w.UndoStack()->count(), 1);
        w.Table()->setCurrentIndex(w.Table()->model()->index(2, judgements::kX));
        QTest::keyClick(w.Table(), Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        // Selects the whole text so that the typed number replaces it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, "0.75");
        // The new text is already in the model, so Esc has to take it out again and not merely
        // close the editor.
        QCOMPARE(Cell(w, 2, judgements::kX), QStringLiteral("0.75"));
        QTest::keyClick(editor, Qt::Key_Escape);
        QTRY_VERIFY(!Editing(w));
        QCOMPARE(Cell(w, 2, judgements::kX), QStringLiteral("0.6"));
        QCOMPARE(w.Table()->currentIndex().row(), 2);
        // Nothing to redo, and the step before stays to undo.
        QCOMPARE(w.UndoStack()->count(), 1);
        QVERIFY(!w.UndoStack()->canRedo());
        // The edit made before this editor opened is untouched.
        QCOMPARE(Cell(w, 1, judgements::kX), QStringLiteral("0.3"));
        QTRY_VERIFY(Settled(w) && !w.Stale());
    }

    void undoKeysWithAnEditorOpen_data() {
        QTest::addColumn<bool>("typed");
        QTest::newRow("after typing in the editor") << true;
        QTest::newRow("with nothing typed yet") << false;
    }
    // Ctrl+Z goes to the editor, and a line edit has an undo of its own; the window's undo stack
    // has to get the key instead. With text typed, that undoes the edit; with none, it reaches
    // past the editor to the deletion.
    void undoKeysWithAnEditorOpen() {
        QFETCH(bool, typed);
        JudgementsWindow w(ThreeQuantiles());
        Focus(w, 0, judgements::kPercent);
        // An earlier step: Delete removes the first row.
        QTest::keyClick(w.Table(), Qt::Key_Delete);
        QCOMPARE(w.Table()->model()->rowCount(), 2);
        // With the first row gone, row 1 is the 90 % quantile with x 0.6.
        w.Table()->setCurrentIndex(w.Table()->model()->index(1, judgements::kX));
        QTest::keyClick(w.Table(), Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(qobject_cast<QLineEdit*>(editor) != nullptr);
        if (typed) {
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, "0.65");
        }
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QTRY_VERIFY(!Editing(w));
        if (typed) {
            // The edit stood as a step and is the one undone.
            QCOMPARE(w.Table()->model()->rowCount(), 2);
            QCOMPARE(Cell(w, 1, judgements::kX), QStringLiteral("0.6"));
            QVERIFY(w.UndoStack()->canRedo());
            // The stack's index counts the steps in force: the deletion and the edit made 2, and
            // one undone leaves 1. In the other case the deletion was the only step, so the index
            // falls to 0 and the third row is back.
            QCOMPARE(w.UndoStack()->index(), 1);
        } else {
            QCOMPARE(w.Table()->model()->rowCount(), 3);
            QCOMPARE(w.UndoStack()->index(), 0);
        }
        // Redo from an editor again.
        w.Table()->setFocus();
        // Opening an editor must not push a step by itself: a push onto a QUndoStack drops what
        // could be redone, and the redo below would then find nothing.
        QTest::keyClick(w.Table(), Qt::Key_F2);
        editor = QApplication::focusWidget();
        QVERIFY(qobject_cast<QLineEdit*>(editor) != nullptr);
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(!Editing(w));
        if (typed) {
            QCOMPARE(Cell(w, 1, judgements::kX), QStringLiteral("0.65"));
        } else {
            // The redone step is the deletion, so the row goes again.
            QCOMPARE(w.Table()->model()->rowCount(), 2);
        }
        QTRY_VERIFY(Settled(w) && !w.Stale());
    }

    void plotSelectsARowWithoutAnEditor() {
        JudgementsWindow w(ThreeQuantiles());
        Focus(w, 0, judgements::kX);
        QTRY_VERIFY(Settled(w));
        plot::JudgementPlotView* plot = w.Plot();
        plot->setFocus();
        QTRY_VERIFY(QApplication::focusWidget() == plot);
        // Focus left row 0 current, so one PageDown selects row 1. Table and plot have to agree on
        // it while the focus stays on the plot.
        QTest::keyClick(plot, Qt::Key_PageDown);
        QCOMPARE(plot->Selected(), std::optional<std::size_t>(1));
        QCOMPARE(w.Table()->currentIndex().row(), 1);
        QVERIFY(!Editing(w));
        QCOMPARE(QApplication::focusWidget(), plot);
        // The arrows then move that marker, not text in a cell.
        QTest::keyClick(plot, Qt::Key_Right);
        // Only the direction is checked, not how far one key press moves the marker.
        QVERIFY(Cell(w, 1, judgements::kX).toDouble() > 0.35);
        QCOMPARE(Cell(w, 0, judgements::kX), QStringLiteral("0.2"));
        QVERIFY(!Editing(w));
        QCOMPARE(QApplication::focusWidget(), plot);
    }

    // The cumulative row drags downwards as well as to the left; the density row drags sideways
    // only.
    void noEditorAfterADrag_data() {
        QTest::addColumn<bool>("cumulative");
        QTest::newRow("density") << false;
        QTest::newRow("cumulative") << true;
    }
    void noEditorAfterADrag() {
        QFETCH(bool, cumulative);
        JudgementsWindow w(ThreeQuantiles());
        Focus(w, 0, judgements::kX);
        if (cumulative) w.SetView(plot::View::Cumulative);
        QTRY_VERIFY(Settled(w));
        plot::JudgementPlotView* plot = w.Plot();
        // Read only after the fit has settled, so that the press lands on the marker where the
        // plot then shows it.
        const QPoint from = *plot->MarkerPosition(2);
        const QPoint to = from + QPoint(-30, cumulative ? 20 : 0);
        QTest::mousePress(plot, Qt::LeftButton, {}, from);
        // Moves in five equal steps of 6 pixels to the left, with 4 down in the cumulative view,
        // and the last step ends exactly on the release point.
        for (int i = 1; i <= 5; ++i) QTest::mouseMove(plot, from + (to - from) * i / 5);
        QTest::mouseRelease(plot, Qt::LeftButton, {}, to);
        QVERIFY(Cell(w, 2, judgements::kX) != QStringLiteral("0.6"));
        QCOMPARE(w.Table()->currentIndex().row(), 2);
        QTRY_VERIFY(Settled(w));
        QVERIFY(!Editing(w));
        // The undo key goes to the window, not to an editor.
        QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
        // One undo brings back the x from before the press, so the whole drag is one step however
        // many moves it had.
        QCOMPARE(Cell(w, 2, judgements::kX), QStringLiteral("0.6"));
    }

    // Insert after each row, and with another kind's row current: the new
    // row is a quantile that reads and fits with the others.
    void insertAddsARowThatFits_data() {
        // The expected row lies halfway to the next higher quantile by percent: 25 and 50 give
        // 37.5, and 0.15 and 0.2 give 0.175. Above the highest quantile the other end is 100 % at
        // x 1, so 90 % at 0.4 gives 95 % at 0.7.
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("added");
        QTest::newRow("between 25 % and 50 %")
            << "q 25 0.15 q 50 0.2 q 90 0.4" << 0 << "q 37.5 0.175";
        QTest::newRow("between 50 % and 90 %") << "q 25 0.15 q 50 0.2 q 90 0.4" << 1 << "q 70 0.3";
        QTest::newRow("at the end") << "q 25 0.15 q 50 0.2 q 90 0.4" << 2 << "q 95 0.7";
        // The next quantile is found by percent, not by position: the median counts as 50 % at 0.3
        // and pairs with 90 % at 0.6, giving 70 and 0.45, though the row below it is the 10 % one.
        QTest::newRow("after a median, rows out of order")
            << "q 90 0.6 median 0.3 q 10 0.1" << 1 << "q 70 0.45";
        // A mode has no percent to start from, so the row expected goes above the highest
        // quantile: 95 % at 0.6 gives 97.5 % at 0.8.
        QTest::newRow("on a mode's row") << "mode 0.3 q 5 0.1 q 95 0.6" << 0 << "q 97.5 0.8";
        QTest::newRow("at the end, twice over") << "q 10 0.2 q 95 0.9" << 1 << "q 97.5 0.95";
    }
    void insertAddsARowThatFits() {
        QFETCH(QString, rows);
        QFETCH(int, current);
        QFETCH(QString, added);
        const fit::JudgementParse parse = fit::ParseJudgements(rows.toStdString());
        QVERIFY(parse.ok());
        JudgementsWindow w(parse.set.judgements);
        Focus(w, current, judgements::kKind);
        QTRY_VERIFY(Settled(w));
        QTest::keyClick(w.Table(), Qt::Key_Insert);
        // The new row stands directly below the current one, even where that is not its place by
        // percent.
        const auto at = static_cast<std::size_t>(current) + 1;
        QCOMPARE(w.Rows().size(), parse.set.judgements.size() + 1);
        QCOMPARE(QString::fromStdString(fit::JudgementText(w.Rows()[at])), added);
        QCOMPARE(w.Table()->currentIndex().row(), int(at));
        QVERIFY(!Editing(w));
        // The set with it reads and fits, and the window's fit is not stale.
        const fit::FitResult fit = fit::FitJudgements(fit::JudgementSet{w.Rows()});
        QVERIFY2(fit.outcome != fit::Outcome::Error, fit.note.c_str());
        QTRY_VERIFY(Settled(w));
        QVERIFY2(!w.Stale(), qPrintable(Cell(w, int(at), judgements::kNote)));
        QVERIFY(Cell(w, int(at), judgements::kNote).isEmpty());
        QVERIFY(!Cell(w, int(at), judgements::kFitted).isEmpty());
    }

    // Sets that take no further quantile: Insert adds the mean (or mode) of
    // the fit where the set takes one, and otherwise adds nothing and says
    // why, leaving the judgements and the fit as they were.
    void insertWhereNoQuantileFits_data() {
        // An empty addedKind marks a set where Insert must be refused, and only then does the
        // refusal text count.
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("addedKind");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("within alone: a mean") << "within 0.2 0.5 90"
                                              << "mean"
                                              << "";
        QTest::newRow("mean and sd: nothing") << "mean 0.3 sd 0.1"
                                              << ""
                                              << "an sd goes only with a mean, alone";
        QTest::newRow("within and mode: nothing") << "within 0.2 0.5 90 mode 0.3"
                                                  << ""
                                                  << "within with quantiles";
    }
    void insertWhereNoQuantileFits() {
        QFETCH(QString, rows);
        QFETCH(QString, addedKind);
        QFETCH(QString, refusal);
        const fit::JudgementParse parse = fit::ParseJudgements(rows.toStdString());
        QVERIFY(parse.ok());
        JudgementsWindow w(parse.set.judgements);
        Focus(w, 0, judgements::kKind);
        QTRY_VERIFY(Settled(w));
        // A copy, so that it still holds the old rows after Insert has run.
        const std::vector<session::Judgement> before = w.Rows();
        // Found by its object name, so the label has to keep the name "notice" for this test to
        // reach it.
        auto* notice = w.findChild<QLabel*>(QStringLiteral("notice"));
        QVERIFY(notice != nullptr);
        QTest::keyClick(w.Table(), Qt::Key_Insert);
        if (addedKind.isEmpty()) {
            QVERIFY(w.Rows() == before);
            QCOMPARE(w.UndoStack()->count(), 0);
            QTRY_VERIFY(notice->isVisible());
            // The reason may stand in the label or in its tooltip; either is enough, but the label
            // itself must begin with the refusal.
            QVERIFY2(notice->toolTip().contains(refusal) || notice->text().contains(refusal),
                     qPrintable(notice->toolTip()));
            QVERIFY(notice->text().startsWith(QStringLiteral("No row added")));
            QVERIFY(!w.Stale());
            return;
        }
        QCOMPARE(w.Rows().size(), before.size() + 1);
        QCOMPARE(Cell(w, 1, judgements::kKind), addedKind);
        QVERIFY(!notice->isVisible());
        const fit::FitResult fit = fit::FitJudgements(fit::JudgementSet{w.Rows()});
        // Stricter than the quantile test above: the set with the added row has to give a proper
        // fit, not just avoid an error.
        QVERIFY2(fit.outcome == fit::Outcome::Fit, fit.note.c_str());
        QTRY_VERIFY(Settled(w));
        QVERIFY2(!w.Stale(), qPrintable(Cell(w, 1, judgements::kNote)));
    }

    // A bad cell's message names the cell and what is wrong; the whole of
    // it is the tooltip of the note and of the cell.
    void cellMessagesNameTheCell_data() {
        // The message goes by the row's kind as well as the column: the same column is called "x
        // value" on a quantile's row and "mode" on row 2, where the ends 0 and 1 are allowed too.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters in x") << 0 << int(judgements::kX) << "abc"
                                      << "x value: not a number";
        QTest::newRow("x beyond 1") << 1 << int(judgements::kX) << "1.5"
                                    << "x value: must lie between 0 and 1";
        QTest::newRow("percent 0") << 0 << int(judgements::kPercent) << "0"
                                   << "percent: must lie between 0 and 100";
        QTest::newRow("empty percent") << 1 << int(judgements::kPercent) << ""
                                       << "percent: empty, a number is needed";
        QTest::newRow("weight 0") << 1 << int(judgements::kWeight) << "0"
                                  << "weight: must be above 0";
        QTest::newRow("mode beyond 1") << 2 << int(judgements::kX) << "2"
                                       << "mode: must lie between 0 and 1, ends included";
    }
    void cellMessagesNameTheCell() {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        JudgementsWindow w(std::vector<session::Judgement>{fit::QuantileJudgement("10", "0.2"),
                                                           fit::QuantileJudgement("90", "0.6"),
                                                           fit::ModeJudgement("0.3")});
        Focus(w, row, column);
        // The first fit must be in before the edit, so that the wait for Stale() below sees the
        // effect of the bad entry and not of a window still starting.
        QTRY_VERIFY(Settled(w));
        QTest::keyClick(w.Table(), Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        // Needed for the empty percent: typing an empty string sends no keys, so without Backspace
        // the old text would stay in the editor.
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(w.Stale());
        const QAbstractItemModel* model = w.Table()->model();
        QCOMPARE(Cell(w, row, judgements::kNote), message);
        QCOMPARE(model->index(row, judgements::kNote).data(Qt::ToolTipRole).toString(), message);
        QCOMPARE(model->index(row, column).data(Qt::ToolTipRole).toString(), message);
        // The next of the three rows, going round from 2 to 0. It is still good, so its note must
        // have no tooltip at all.
        const int other = (row + 1) % 3;
        QVERIFY(model->index(other, judgements::kNote).data(Qt::ToolTipRole).isNull());
    }
};

// Gives callers a QObject to run without the class being declared in a header.
std::unique_ptr<QObject> MakeJudgementsKeyboardTest() {
    return std::make_unique<JudgementsKeyboardTest>();
}

#include "JudgementsKeyboardTest.moc"
