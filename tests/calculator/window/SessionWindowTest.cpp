// SPDX-License-Identifier: GPL-3.0-or-later
// The judgements window as a session editor, through its real widgets: the
// experts list by keys and by buttons, each expert's own rows, the pool's
// numbers against the session library's, the chosen prior and what Copy as
// writes, saving and reopening, the modified mark, a bad file and a failed
// save that change nothing, asking before unsaved work is lost, the recent
// files and the report.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include "CalculatorSession.h"
#include "WindowTests.h"
#include "calculator/ResultActions.h"
#include "fit/CommentText.h"
#include "fit/FitFormats.h"
#include "judgements/JudgementsWindow.h"
#include "platform/NumberText.h"
#include "platform/qt/FormWindow.h"
#include "plot/CopyAsMenu.h"
#include "plot/PoolPainter.h"
#include "session/Priors.h"
#include "session/SessionFile.h"

namespace {

using judgements::FileAsk;
using judgements::JudgementsWindow;

// The source directory is a string literal set by the build and joined to the path at compile
// time. The tests only read this file; the one that deletes a file works on a copy.
const QString kThreeExperts =
    QStringLiteral(VANTREL_SOURCE_DIR "/docs/examples/three-experts.vantrel");

// Reads the text the table's model gives for display, so a test sees what the cell shows rather
// than what the session stores.
QString Cell(const JudgementsWindow& w, int row, int column) {
    return w.Table()->model()->index(row, column).data().toString();
}

// Takes the names from the session, not from the list widget, so a test that cares about the list
// has to look at its items as well.
QStringList Names(const JudgementsWindow& w) {
    QStringList names;
    for (const session::Expert& e : w.CurrentSession().experts)
        names << QString::fromStdString(e.name);
    return names;
}

// Finds a button by its object name. The callers use the result at once, so a renamed button has
// to be renamed here too.
QPushButton* Button(const JudgementsWindow& w, const char* name) {
    return w.findChild<QPushButton*>(QString::fromLatin1(name));
}

// The fits and the pool are in for the session as it stands.
bool Settled(const JudgementsWindow& w) {
    // The pool is waited for only from two experts on; with one expert the fit alone is enough.
    return !w.Fitting() && w.Fit().has_value() && !w.Pooling() &&
           (w.CurrentSession().experts.size() < 2 || w.Pooled().has_value());
}

// The visible error box of the window, if any.
QMessageBox* ErrorBox(const JudgementsWindow& w) {
    auto* box = w.findChild<QMessageBox*>(QStringLiteral("errorBox"));
    // A box that was closed may still exist as a child of the window, so a hidden one counts as
    // none.
    return box != nullptr && box->isVisible() ? box : nullptr;
}

// With no box open the click is skipped and the wait ends at once, so this can be called either
// way.
void CloseErrorBox(JudgementsWindow& w) {
    QMessageBox* box = ErrorBox(w);
    if (box != nullptr) box->button(QMessageBox::Close)->click();
    QTRY_VERIFY(ErrorBox(w) == nullptr);
}

// Answers the question about unsaved work with `answer` once it is asked.
void AnswerUnsaved(JudgementsWindow& w, QMessageBox::StandardButton answer, bool* asked) {
    // Call this before the action that asks. That action blocks in the question's own event loop,
    // and the timer fires inside it to press the button. The window is the timer's context, so
    // nothing runs once it is destroyed, and the flag behind asked must live until the answer is
    // given.
    QTimer::singleShot(0, &w, [&w, answer, asked] {
        QMessageBox* box = nullptr;
        // The search is part of the condition because QTRY_VERIFY repeats it until the box exists
        // and is visible.
        QTRY_VERIFY((box = w.findChild<QMessageBox*>(QStringLiteral("unsavedBox"))) != nullptr &&
                    box->isVisible());
        *asked = true;
        // The flag is set just before the click, so a true flag proves the question was on screen
        // and not merely that the action returned.
        box->button(answer)->click();
    });
}

// Types into a judgement cell as a person does.
void TypeInto(JudgementsWindow& w, int row, int column, const QString& text) {
    // Goes through the cell's real editor, so the text passes the same reading and the same undo
    // step as typed input. It needs a shown window that can take the focus.
    QTableView* table = w.Table();
    table->setFocus();
    table->setCurrentIndex(table->model()->index(row, column));
    QTest::keyClick(table, Qt::Key_F2);
    // F2 has opened the editor and moved the focus into it; the keys after this go to the editor,
    // not to the table.
    QWidget* editor = QApplication::focusWidget();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The focus returns to the table when the editor has closed, so the new value is in the model
    // before the test reads it.
    QTRY_VERIFY(QApplication::focusWidget() == table);
}

// A session read back from a file carries savedBy, while the one in the window that wrote it does
// not. Clearing it on a copy lets the two be compared as a whole.
session::Session Unsaved(session::Session s) {
    s.savedBy.clear();
    return s;
}

}  // namespace

// Each test builds its own window, drives it with keys, clicks and the AskFileName hook, and then
// compares the window's session with the session library or with the file on disk. Fits, pools and
// reports are finished in the background, so the tests wait for Settled or Exporting before they
// read them. The tests share only the temporary folder, where each uses file names of its own.
class SessionWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        // A failure here stops the whole class before any test tries to write into a folder that
        // does not exist.
        QVERIFY(dir_.isValid());
    }

    // Follows one session through adding, renaming, moving and removing experts, then undoes it
    // all. The value 0.05 typed for Expert 2 serves as a marker that shows whether rows stay with
    // their expert.
    void expertsByButtonsAndKeys() {
        JudgementsWindow w(judgements::StatementJudgements("10", "0.2", "90", "0.6"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The calculator's statements are the first expert's.
        QCOMPARE(Names(w), QStringList{"Expert 1"});
        // The last expert cannot be removed, so a session keeps at least one.
        QVERIFY(!Button(w, "removeExpertButton")->isEnabled());

        QTest::mouseClick(Button(w, "addExpertButton"), Qt::LeftButton);
        QCOMPARE(Names(w), (QStringList{"Expert 1", "Expert 2"}));
        // The new expert is selected at once, so the value typed next goes into its rows and not
        // into the first expert's.
        QCOMPARE(w.CurrentExpert(), 1);
        TypeInto(w, 0, judgements::kX, "0.05");
        QCOMPARE(Cell(w, 0, judgements::kX), QStringLiteral("0.05"));

        // Each expert keeps their own rows.
        QListWidget* list = w.Experts();
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(w.CurrentExpert(), 0);
        QCOMPARE(w.Rows(), judgements::StatementJudgements("10", "0.2", "90", "0.6"));
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(Cell(w, 0, judgements::kX), QStringLiteral("0.05"));

        // Insert adds after the selected one, F2 renames, Alt+Up moves.
        QTest::keyClick(list, Qt::Key_Insert);
        QCOMPARE(Names(w), (QStringList{"Expert 1", "Expert 2", "Expert 3"}));
        QCOMPARE(w.CurrentExpert(), 2);
        QTest::keyClick(list, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        // Makes sure the name editor has opened; otherwise the letters typed next would go to the
        // list itself.
        QVERIFY(editor != list);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, "Ana");
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(Names(w), (QStringList{"Expert 1", "Expert 2", "Ana"}));
        // Ana moves from the third place to the second and stays selected, which the index 1 and
        // the current item below confirm.
        QTest::keyClick(list, Qt::Key_Up, Qt::AltModifier);
        QCOMPARE(Names(w), (QStringList{"Expert 1", "Ana", "Expert 2"}));
        QCOMPARE(w.CurrentExpert(), 1);
        QCOMPARE(list->currentItem()->text(), QStringLiteral("Ana"));
        // Moving takes the rows along.
        QCOMPARE(w.CurrentSession().experts[2].judgements[0].x.text, std::string("0.05"));

        // The buttons do the same; Delete removes the selected expert.
        QTest::mouseClick(Button(w, "moveDownButton"), Qt::LeftButton);
        QCOMPARE(Names(w), (QStringList{"Expert 1", "Expert 2", "Ana"}));
        // Ana is last again, so there is nowhere further down to go.
        QVERIFY(!Button(w, "moveDownButton")->isEnabled());
        QTest::mouseClick(Button(w, "moveUpButton"), Qt::LeftButton);
        QTest::mouseClick(Button(w, "moveUpButton"), Qt::LeftButton);
        // Two moves up take Ana from index 2 over 1 to 0, and the remove button then acts on her,
        // as she is still selected.
        QCOMPARE(Names(w), (QStringList{"Ana", "Expert 1", "Expert 2"}));
        QTest::mouseClick(Button(w, "removeExpertButton"), Qt::LeftButton);
        QCOMPARE(Names(w), (QStringList{"Expert 1", "Expert 2"}));
        list->setFocus();
        list->setCurrentRow(1);
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(Names(w), QStringList{"Expert 1"});
        QCOMPARE(w.Rows(), judgements::StatementJudgements("10", "0.2", "90", "0.6"));

        // Undo takes every step back, the rows with them.
        while (w.UndoStack()->canUndo() && w.CurrentSession().experts.size() == 1)
            QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
        // The loop above stops at the first undo that brings back a second expert. That is the
        // removal by Delete, so the expert must return with the rows it had.
        QCOMPARE(Names(w), (QStringList{"Expert 1", "Expert 2"}));
        QCOMPARE(w.CurrentSession().experts[1].judgements[0].x.text, std::string("0.05"));
        while (w.UndoStack()->canUndo()) QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Names(w), QStringList{"Expert 1"});
        QCOMPARE(w.Rows(), judgements::StatementJudgements("10", "0.2", "90", "0.6"));
        // With every step undone the session is the one the window opened with, and the modified
        // mark goes out without a save.
        QVERIFY(!w.isWindowModified());
        // The state after the last undo still has to get its fit; with one expert no pool is
        // needed.
        QTRY_VERIFY(Settled(w));
    }

    // Renames the only expert twice from the button: Bea is taken, and three blanks leave Bea in
    // place.
    void renameButtonAndAnEmptyName() {
        JudgementsWindow w(judgements::StatementJudgements("10", "0.2", "90", "0.6"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        struct Case {
            QString typed;
            QString name;  // an empty name keeps the one before
        };
        for (const Case& c : {Case{"Bea", "Bea"}, Case{"   ", "Bea"}}) {
            QTest::mouseClick(Button(w, "renameExpertButton"), Qt::LeftButton);
            QWidget* editor = QApplication::focusWidget();
            // The focus is read again on each try, so editor ends up as the name editor even if
            // that takes the focus late.
            QTRY_VERIFY((editor = QApplication::focusWidget()) != w.Experts());
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, c.typed);
            QTest::keyClick(editor, Qt::Key_Return);
            QTRY_COMPARE(Names(w), QStringList{c.name});
            // The list has to show the kept name too, not the blanks that were typed.
            QTRY_COMPARE(w.Experts()->item(0)->text(), c.name);
        }
        // The refused name leaves no step to undo, so two attempts make one step.
        QCOMPARE(w.UndoStack()->count(), 1);
    }

    void poolPanelGivesTheLibrarysPool() {
        JudgementsWindow w(session::LoadSession(kThreeExperts.toStdString()), kThreeExperts);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Three fits and a pool have to finish here, hence the limit of a minute instead of the
        // default wait.
        QTRY_VERIFY_WITH_TIMEOUT(Settled(w), 60000);
        QCOMPARE(Names(w).size(), 3);
        // The same pool worked out directly on the test's thread. Both sides run the same
        // calculation on the same session, so the quantiles are compared exactly and not within a
        // tolerance.
        const session::PooledSession expected = session::PoolSession(w.CurrentSession());
        const session::PooledSession& shown = *w.Pooled();
        QVERIFY(shown.linear.has_value());
        QVERIFY(shown.quantiles == expected.quantiles);
        const QString text = w.findChild<QLabel*>(QStringLiteral("poolText"))->text();
        // Formats with the separator and the number of digits expected in the panel, so the search
        // in its text also works where the decimal sign is a comma.
        const auto number = [](double v) {
            return QString::fromStdString(
                platform::NumberText(v, platform::DecimalSeparator(), platform::kShortDigits));
        };
        for (double q : expected.quantiles) QVERIFY2(text.contains(number(q)), qPrintable(text));
        QVERIFY(text.contains(number(expected.linear->Mean())));
        QVERIFY(text.contains(number(expected.linear->Sd())));
        QVERIFY(text.contains(number(static_cast<double>(expected.closestBeta->a))));
        QVERIFY(text.contains(number(expected.logPool->a)));
        QVERIFY(text.contains(number(expected.logPool->b)));
        // The pool page draws every expert's curve in its colour, with the
        // pool; a page without them would have none of those pixels left of
        // the legend (which takes the right of the picture).
        w.findChild<QTabWidget*>(QStringLiteral("pages"))->setCurrentIndex(1);
        QWidget* poolPlot = w.findChild<QWidget*>(QStringLiteral("poolPlot"));
        // The plot is on the second page and has to be shown before grab() gives a picture worth
        // counting.
        QTRY_VERIFY(poolPlot->isVisible());
        const QImage image = poolPlot->grab().toImage();
        for (std::size_t e = 0; e < 3; ++e) {
            // Drops the alpha byte on both sides: 0xFF112233 and 0x00112233 both become 0x112233.
            const QRgb colour = plot::OverlayColor(e).rgb() & 0xFFFFFF;
            int pixels = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width() / 2; ++x)
                    pixels += (image.pixel(x, y) & 0xFFFFFF) == colour ? 1 : 0;
            // Only pixels of exactly this colour count, and more than five are wanted so that a
            // stray match or two does not pass for a curve.
            QVERIFY2(pixels > 5, qPrintable(QString::number(pixels)));
        }
        // A weight changes the pool, off the GUI thread.
        auto* weight = w.findChild<QDoubleSpinBox*>(QStringLiteral("weight"));
        weight->setFocus();
        QTest::keyClick(weight, Qt::Key_Down);
        QTRY_VERIFY(Settled(w));
        QCOMPARE(w.CurrentSession().experts[0].weight, 1.5);
        // The new pool must equal the library's for the changed weights and also differ from the
        // one before; without the second check a weight with no effect would pass.
        QVERIFY(w.Pooled()->quantiles == session::PoolSession(w.CurrentSession()).quantiles);
        QVERIFY(w.Pooled()->quantiles != expected.quantiles);
    }

    // Goes through three choices of prior and checks, for each, the session, the copied fit and
    // the exact text on the clipboard.
    void chosenPriorIsStoredAndCopied() {
        JudgementsWindow w(session::LoadSession(kThreeExperts.toStdString()), kThreeExperts);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_VERIFY_WITH_TIMEOUT(Settled(w), 60000);
        // Worked out once for all three cases, as choosing a prior changes neither the judgements
        // nor the weights.
        const session::PooledSession pooled = session::PoolSession(w.CurrentSession());
        auto* choice = w.findChild<QComboBox*>(QStringLiteral("priorChoice"));
        struct Case {
            // The position in the combo box. The two pool priors take 0 and 1 and the experts
            // follow from 2, so 3 is the expert with index 1.
            int index;
            session::PriorChoice choice;
            std::size_t expert;
            // Which prior Copy as says it copies, in its first comment line
            // (a name as typed stays comment text).
            std::string named;
        };
        for (const Case& c : {Case{1, session::PriorChoice::LogPool, 0, "the log pool"},
                              Case{3, session::PriorChoice::Expert, 1,
                                   fit::CommentSafe("Tom\u00E1s \u00D3 Briain") + "'s fit"},
                              Case{0, session::PriorChoice::LinearBeta, 0,
                                   "the Beta closest to the linear pool"}}) {
            choice->setCurrentIndex(c.index);
            // Setting the index from code does not emit activated, which Qt keeps for a choice
            // made by the user, so the test emits it itself.
            emit choice->activated(c.index);
            const session::Session s = w.CurrentSession();
            QVERIFY(s.prior.choice == c.choice);
            QCOMPARE(s.prior.expert, c.expert);
            const std::optional<session::BetaShape> beta = session::ChosenBeta(s, pooled);
            QVERIFY(beta.has_value());
            // Copy as writes the chosen prior.
            QApplication::clipboard()->setText(QStringLiteral("before"));
            auto* copyAs = w.findChild<QPushButton*>(QStringLiteral("copyAsButton"));
            QTest::mouseClick(copyAs, Qt::LeftButton);
            auto* menu = w.findChild<QMenu*>(QStringLiteral("copyAsMenu"));
            QTRY_VERIFY(menu->isVisible());
            QAction* r = nullptr;
            for (QAction* a : menu->actions())
                if (a->text() == QStringLiteral("R")) r = a;
            // R must be enabled as well as present, because triggering a disabled action does
            // nothing and the clipboard would still hold the text set above.
            QVERIFY(r != nullptr && r->isEnabled());
            r->trigger();
            // Triggering the action from code does not close the menu as a click would, and the
            // next case opens it again.
            menu->hide();
            const std::optional<fit::FitResult> copied = w.CopiedFit();
            QVERIFY(copied.has_value());
            // The Beta that was copied is compared with the one the library derives from the
            // stored choice, so the choice and the copy cannot drift apart.
            QCOMPARE(static_cast<double>(copied->a), beta->a);
            QCOMPARE(static_cast<double>(copied->b), beta->b);
            QCOMPARE(QApplication::clipboard()->text(),
                     QString::fromStdString("# the prior: " + c.named + "\n" +
                                            plot::CopiedText(*copied, fit::Format::R)));
        }
        // The choice is a step to undo, and marks the session changed.
        QVERIFY(w.isWindowModified());
        w.UndoStack()->undo();
        // The last case chose the linear pool's Beta; one undo goes back to the case before it,
        // the expert at position 3, and the combo box follows.
        QVERIFY(w.CurrentSession().prior.choice == session::PriorChoice::Expert);
        QCOMPARE(choice->currentIndex(), 3);
    }

    // Saves under a new name, saves again to the same file and opens it in a second window,
    // checking the mark, the title, the recent files and the content on the way.
    void saveReopenAndTheModifiedMark() {
        JudgementsWindow w(judgements::StatementJudgements("10", "0.2", "90", "0.6"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!w.isWindowModified());
        QTest::mouseClick(Button(w, "addExpertButton"), Qt::LeftButton);
        TypeInto(w, 1, judgements::kX, "0,45");  // the comma reads as the point
        QVERIFY(w.isWindowModified());
        QVERIFY(w.windowTitle().contains(QStringLiteral("[*]")));
        auto* notes = w.findChild<QPlainTextEdit*>(QStringLiteral("sessionNotes"));
        auto* expertNotes = w.findChild<QPlainTextEdit*>(QStringLiteral("expertNotes"));
        QTest::keyClicks(notes, "Asked on Monday");
        QTest::keyClicks(expertNotes, "Second thoughts");
        QTRY_VERIFY(Settled(w));

        // Given without a suffix on purpose: the window has to add .vantrel, as the file name
        // below expects.
        const QString path = dir_.filePath(QStringLiteral("saved"));
        int asked = 0;
        // Stands in for the file dialog. It counts the calls, and answers only Save as with a
        // name, so that any other request gets an empty one.
        w.AskFileName = [&](FileAsk ask) {
            ++asked;
            return ask == FileAsk::SaveAs ? path : QString();
        };
        QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(asked, 1);
        QVERIFY(ErrorBox(w) == nullptr);
        const QString file = path + QStringLiteral(".vantrel");
        QCOMPARE(w.FileName(), file);
        QVERIFY(!w.isWindowModified());
        QVERIFY(w.windowTitle().startsWith(QStringLiteral("saved.vantrel")));
        QVERIFY(JudgementsWindow::RecentFiles().value(0) == QFileInfo(file).absoluteFilePath());

        // Reads the file with the session library and not through a window, so an error shared by
        // the window's saving and opening would still show.
        const session::Session read = session::LoadSession(file.toStdString());
        QCOMPARE(Unsaved(read), w.CurrentSession());
        QCOMPARE(read.notes, std::string("Asked on Monday"));
        QCOMPARE(read.experts[1].notes, std::string("Second thoughts"));
        // The comma typed above is stored as a point, so the file does not depend on how the
        // number was entered.
        QCOMPARE(read.experts[1].judgements[1].x.text, std::string("0.45"));

        // Ctrl+S again writes to the same file without asking.
        TypeInto(w, 0, judgements::kPercent, "20");
        QVERIFY(w.isWindowModified());
        QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
        // The count is still 1: the second save had a file name already and did not ask.
        QCOMPARE(asked, 1);
        QVERIFY(!w.isWindowModified());

        // Opened again, it is the same session.
        JudgementsWindow again(judgements::StatementJudgements("1", "0.1", "2", "0.2"));
        again.show();
        // A shortcut reaches only the active window, and the first window is still open beside
        // this one.
        QVERIFY(QTest::qWaitForWindowActive(&again));
        // This window has no changes yet, so Ctrl+O goes straight to the file name without the
        // question about unsaved work.
        again.AskFileName = [&](FileAsk) { return QString(file); };
        QTest::keyClick(&again, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(again.CurrentSession(), w.CurrentSession());
        QCOMPARE(again.FileName(), file);
        QVERIFY(!again.isWindowModified());
        QCOMPARE(again.findChild<QPlainTextEdit*>(QStringLiteral("sessionNotes"))->toPlainText(),
                 QStringLiteral("Asked on Monday"));
    }

    void badFileChangesNothing() {
        JudgementsWindow w(session::LoadSession(kThreeExperts.toStdString()), kThreeExperts);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Adds a change that opening a file could lose, so that the comparisons below have
        // something to detect.
        QTest::mouseClick(Button(w, "addExpertButton"), Qt::LeftButton);
        const session::Session before = w.CurrentSession();
        const QString bad = dir_.filePath(QStringLiteral("broken.vantrel"));
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The text is well-formed JSON, so it is refused for its content and not its syntax: the
        // quantile lies at 2, beyond the range from 0 to 1 that a Beta covers.
        file.write(R"({"format": "vantrel-session", "version": 1, "experts": [{"name": "A",)"
                   R"( "judgements": [{"kind": "quantile", "p": "50", "x": "2"}]}]})");
        // Closing writes the buffered text to disk before the window reads the file.
        file.close();
        QVERIFY(!w.OpenFile(bad));
        QTRY_VERIFY(ErrorBox(w) != nullptr);
        QVERIFY2(ErrorBox(w)->text().contains(QStringLiteral("broken.vantrel")),
                 qPrintable(ErrorBox(w)->text()));
        QCOMPARE(w.CurrentSession(), before);
        // The name of the good file stays, so a later save cannot land on the broken one.
        QCOMPARE(w.FileName(), kThreeExperts);
        QVERIFY(w.isWindowModified());
        CloseErrorBox(w);
    }

    void failedSaveKeepsTheWorkAndTheMark() {
        JudgementsWindow w(judgements::StatementJudgements("10", "0.2", "90", "0.6"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        TypeInto(w, 0, judgements::kX, "0.25");
        const session::Session before = w.CurrentSession();
        // A folder that cannot be made: its parent is a regular file (this
        // holds for root as well, where permissions would not).
        const QString parent = dir_.filePath(QStringLiteral("plain-file"));
        QFile file(parent);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QString path = parent + QStringLiteral("/session.vantrel");
        QVERIFY(!w.SaveTo(path));
        QTRY_VERIFY(ErrorBox(w) != nullptr);
        QVERIFY2(ErrorBox(w)->text().contains(path), qPrintable(ErrorBox(w)->text()));
        QVERIFY(w.isWindowModified());
        // The failed path is not taken on as the session's file; otherwise the next Ctrl+S would
        // try it again without asking.
        QVERIFY(w.FileName().isEmpty());
        QCOMPARE(w.CurrentSession(), before);
        CloseErrorBox(w);
    }

    void closingWithUnsavedWorkAsks() {
        JudgementsWindow w(judgements::StatementJudgements("10", "0.2", "90", "0.6"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        TypeInto(w, 0, judgements::kX, "0.25");
        bool asked = false;
        // Set up before close(), which does not return until the question is answered.
        AnswerUnsaved(w, QMessageBox::Cancel, &asked);
        QVERIFY(!w.close());
        QVERIFY(asked);
        QVERIFY(w.isVisible());
        QCOMPARE(Cell(w, 0, judgements::kX), QStringLiteral("0.25"));
        // Opening another file asks as well; Cancel keeps the work.
        asked = false;
        int fileAsked = 0;
        w.AskFileName = [&](FileAsk) {
            ++fileAsked;
            return kThreeExperts;
        };
        // The question box was the active window a moment ago, and Ctrl+O needs this one to be
        // active again.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        AnswerUnsaved(w, QMessageBox::Cancel, &asked);
        QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
        QVERIFY(asked);
        // The question about unsaved work comes before the one for a file name, so after Cancel no
        // name was asked for.
        QCOMPARE(fileAsked, 0);
        QCOMPARE(Cell(w, 0, judgements::kX), QStringLiteral("0.25"));
        // Discard closes.
        asked = false;
        AnswerUnsaved(w, QMessageBox::Discard, &asked);
        QVERIFY(w.close());
        QVERIFY(asked);
        // A window without changes closes without asking.
        JudgementsWindow clean(judgements::StatementJudgements("10", "0.2", "90", "0.6"));
        clean.show();
        // No answer is prepared here, so a question would block the test instead of passing
        // unnoticed.
        QVERIFY(clean.close());
    }

    // The Judgements window opened from the calculator goes when the
    // calculator closes: its unsaved work is asked about first, and Cancel
    // keeps both windows open.
    void closingTheCalculatorAsksForItsJudgements() {
        CalculatorSession calculator;
        calculator.Calculate("10", "0.2", "90", "0.6");
        calculator.Actions()->OpenJudgements();
        JudgementsWindow* w = calculator.Actions()->Judgements();
        QVERIFY(w != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        TypeInto(*w, 0, judgements::kX, "0.25");
        bool asked = false;
        AnswerUnsaved(*w, QMessageBox::Cancel, &asked);
        QVERIFY(!calculator.Window()->close());
        QVERIFY(asked);
        // Cancel in the judgements window has to stop the calculator from closing, not only its
        // own window.
        QVERIFY(calculator.Open());
        QVERIFY(w->isVisible());
        QCOMPARE(Cell(*w, 0, judgements::kX), QStringLiteral("0.25"));
        asked = false;
        AnswerUnsaved(*w, QMessageBox::Discard, &asked);
        // The pointer w is not used after this, because the judgements window goes with the
        // calculator.
        QVERIFY(calculator.Window()->close());
        QVERIFY(asked);
        QVERIFY(!calculator.Open());
    }

    void recentFileThatIsGoneIsDropped() {
        const QString path = dir_.filePath(QStringLiteral("recent.vantrel"));
        // A copy, because the test deletes the file further down.
        QVERIFY(QFile::copy(kThreeExperts, path));
        {
            // Opening a window on a file is enough to put it first among the recent files. The
            // block closes that window before the file is removed.
            JudgementsWindow w(session::LoadSession(path.toStdString()), path);
            QCOMPARE(JudgementsWindow::RecentFiles().value(0), QFileInfo(path).absoluteFilePath());
        }
        QVERIFY(QFile::remove(path));
        JudgementsWindow w(judgements::StatementJudgements("10", "0.2", "90", "0.6"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* recent = w.findChild<QMenu*>(QStringLiteral("recentMenu"));
        // The menu is not shown in this test, so the signal is emitted by hand to let the window
        // fill it.
        emit recent->aboutToShow();
        QAction* item = nullptr;
        for (QAction* a : recent->actions())
            if (a->text() == QFileInfo(path).absoluteFilePath()) item = a;
        // The missing file is still listed at this point; it is dropped only once someone chooses
        // it and the opening fails.
        QVERIFY(item != nullptr);
        item->trigger();
        QTRY_VERIFY(ErrorBox(w) != nullptr);
        QVERIFY(ErrorBox(w)->text().contains(QStringLiteral("recent.vantrel")));
        QVERIFY(!JudgementsWindow::RecentFiles().contains(QFileInfo(path).absoluteFilePath()));
        QCOMPARE(Names(w), QStringList{"Expert 1"});
        CloseErrorBox(w);
    }

    void exportReport() {
        JudgementsWindow w(session::LoadSession(kThreeExperts.toStdString()), kThreeExperts);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Captured by reference below, so giving it another name later changes what the hook
        // returns.
        QString target = dir_.filePath(QStringLiteral("report.html"));
        w.AskFileName = [&](FileAsk ask) { return ask == FileAsk::Report ? target : QString(); };
        QTest::keyClick(&w, Qt::Key_R, Qt::ControlModifier);
        // The report is made in the background; reading the file earlier could find it missing or
        // incomplete.
        QTRY_VERIFY_WITH_TIMEOUT(!w.Exporting(), 60000);
        QVERIFY(ErrorBox(w) == nullptr);
        QFile html(target);
        QVERIFY(html.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(html.readAll());
        // The accented letters show that the name came through as UTF-8.
        QVERIFY(text.contains(QStringLiteral("Tom\u00E1s \u00D3 Briain")));
        // Another suffix is refused with the reason.
        target = dir_.filePath(QStringLiteral("report.txt"));
        QTest::keyClick(&w, Qt::Key_R, Qt::ControlModifier);
        QTRY_VERIFY(ErrorBox(w) != nullptr);
        QVERIFY(ErrorBox(w)->text().contains(QStringLiteral(".html or .pdf")));
        // The suffix is refused before anything is written, so no empty or partial file is left
        // behind.
        QVERIFY(!QFile::exists(target));
        CloseErrorBox(w);
    }

  private:
    // Deleted with everything in it when the test object is destroyed.
    QTemporaryDir dir_;
};

// Hands the test to the caller as a QObject, since the class is declared only in this source file.
std::unique_ptr<QObject> MakeSessionWindowTest() {
    return std::make_unique<SessionWindowTest>();
}

#include "SessionWindowTest.moc"
