// The percentage boxes: how their text reads, the typing filter, pasting,
// stepping with the keys and the arrow buttons, auto-repeat, and the pull
// into 1 to 99 when the focus moves on.

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QTest>
#include <QToolButton>

#include "CalculatorSession.h"
#include "WindowTests.h"
#include "platform/NumberText.h"
#include "solver/ParamUnit.h"

// Drives the two percentage boxes of a live calculator window with simulated keys, clicks and
// pastes, then compares the box text and, where a calculation is started, the value that reached
// ParamForm->LowerQ. Every test opens its own CalculatorSession, so it starts from the window's
// opening values, 5 in SpinEdit1 and 15 in SpinEdit2. The table-driven tests take their rows from
// the slot of the same name ending in _data. The decimal separator and the beep count outlive a
// session, so the first is restored after each run and the second is compared as a difference.
class SpinEditTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test calls this after every test function and every data row. It undoes the separator set
    // by typingFilter, which would otherwise carry over into later rows and tests.
    void cleanup() { platform::ReloadRegionalSettings(); }

    // The read column is the number the solver gets, shown the text left in the box. The two part
    // ways for text that is no whole number: "5.5" reads as 1 but stays. A number already in range
    // keeps its spelling, so "0099" reads as 99 without being rewritten, while 150 is replaced by
    // 99.
    void readingAndPullIntoRange_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("read");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << "" << 1 << "";
        QTest::newRow("5.5") << "5.5" << 1 << "5.5";
        QTest::newRow("+7") << "+7" << 7 << "+7";
        QTest::newRow("0099") << "0099" << 99 << "0099";
        QTest::newRow("150") << "150" << 99 << "99";
        QTest::newRow("0") << "0" << 1 << "1";
        QTest::newRow("-4") << "-4" << 1 << "1";
        QTest::newRow("-") << "-" << 1 << "-";
    }

    // Typed into the lower box; the click on "Calculate Parameters" first
    // takes the focus away, then reads the box.
    void readingAndPullIntoRange() {
        QFETCH(QString, typed);
        QFETCH(int, read);
        QFETCH(QString, shown);
        CalculatorSession session;
        session.Retype("SpinEdit1", typed);
        // An out-of-range text such as 150 must survive while the box still has the focus; only
        // leaving it may change it.
        QCOMPARE(session.Spin("SpinEdit1")->text(), typed);
        session.Click("Button1");
        QCOMPARE(session.Spin("SpinEdit1")->text(), shown);
        QCOMPARE(ParamForm->LowerQ, read);
    }

    void typingFilter_data() {
        QTest::addColumn<char>("separator");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("beeps");
        // Signs and digits pass in any order: the filter looks at single characters, not at
        // whether the whole text is a number.
        QTest::newRow("digits and signs") << '.' << "+-0123456789"
                                          << "+-0123456789" << 0;
        QTest::newRow("point separator") << '.' << "1.5"
                                         << "1.5" << 0;
        QTest::newRow("comma refused under point") << '.' << "1,5"
                                                   << "15" << 1;
        QTest::newRow("comma separator") << ',' << "1,5"
                                         << "1,5" << 0;
        QTest::newRow("point refused under comma") << ',' << "1.5"
                                                   << "15" << 1;
        // Four of the five keys are refused, the a, the space, the e and the $, so four beeps are
        // due and only the 1 stays.
        QTest::newRow("letters and space") << '.' << "a1 e$"
                                           << "1" << 4;
    }

    void typingFilter() {
        QFETCH(char, separator);
        QFETCH(QString, keys);
        QFETCH(QString, kept);
        QFETCH(int, beeps);
        CalculatorSession session;
        // Has to come before the keys are sent, since the row's separator decides whether point or
        // comma is let through.
        platform::SetDecimalSeparator(separator);
        session.Retype("SpinEdit2", "");
        // The counter is static and shared by all sessions, so only the growth from here on
        // belongs to this row.
        const int before = CalculatorSession::Beeps();
        QTest::keyClicks(session.Spin("SpinEdit2"), keys);
        QCOMPARE(session.Spin("SpinEdit2")->text(), kept);
        QCOMPARE(CalculatorSession::Beeps() - before, beeps);
    }

    void pastedTextIsNotFiltered() {
        CalculatorSession session;
        QApplication::clipboard()->setText(QStringLiteral("abc"));
        session.Retype("SpinEdit1", "");
        // Pasting with Ctrl+V goes past the per-key filter, which would have refused all three
        // letters had they been typed.
        QTest::keyClick(session.Spin("SpinEdit1"), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(session.Spin("SpinEdit1")->text(), QStringLiteral("abc"));
        // Leaving keeps a text that is no number; it reads as 1.
        session.Click("Button1");
        QCOMPARE(session.Spin("SpinEdit1")->text(), QStringLiteral("abc"));
        QCOMPARE(ParamForm->LowerQ, 1);
    }

    // The step is applied to the number as typed and the result is then pulled into 1 to 99. So
    // 150 down gives 149 and then 99, where limiting first would give 98; likewise -7 up gives -6
    // and then 1, not 2. Empty text and "5.5" count as 1 before the step.
    void stepKeys_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("stepped");
        QTest::newRow("5 up") << "5" << int(Qt::Key_Up) << "6";
        QTest::newRow("5 down") << "5" << int(Qt::Key_Down) << "4";
        QTest::newRow("99 up") << "99" << int(Qt::Key_Up) << "99";
        QTest::newRow("1 down") << "1" << int(Qt::Key_Down) << "1";
        QTest::newRow("empty up") << "" << int(Qt::Key_Up) << "2";
        QTest::newRow("5.5 down") << "5.5" << int(Qt::Key_Down) << "1";
        QTest::newRow("150 down") << "150" << int(Qt::Key_Down) << "99";
        QTest::newRow("-7 up") << "-7" << int(Qt::Key_Up) << "1";
        // The largest 32-bit int: adding 1 to it in an int would overflow, yet the box must still
        // end at 99.
        QTest::newRow("+2147483647 up") << "+2147483647" << int(Qt::Key_Up) << "99";
    }

    void stepKeys() {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, stepped);
        CalculatorSession session;
        session.Retype("SpinEdit1", typed);
        QTest::keyClick(session.Spin("SpinEdit1"), Qt::Key(key));
        QCOMPARE(session.Spin("SpinEdit1")->text(), stepped);
    }

    void arrowClickStepsOnReleaseAndTakesTheFocus() {
        CalculatorSession session;
        platform::qt::SpinEdit* upper = session.Spin("SpinEdit2");
        QToolButton* up = upper->UpButton();
        QTest::mousePress(up, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(upper));
        // The press has moved the focus but not the number; the step is due on release.
        QCOMPARE(upper->text(), QStringLiteral("15"));
        QTest::mouseRelease(up, Qt::LeftButton);
        QCOMPARE(upper->text(), QStringLiteral("16"));
        QTest::mouseClick(upper->DownButton(), Qt::LeftButton);
        QTest::mouseClick(upper->DownButton(), Qt::LeftButton);
        QCOMPARE(upper->text(), QStringLiteral("14"));
    }

    void arrowPressMovesTheFocusAndPullsTheBoxLeftIntoRange() {
        CalculatorSession session;
        session.Retype("SpinEdit1", "150");
        // The press takes the focus from SpinEdit1, which pulls its 150 down to 99, and the
        // release then steps SpinEdit2 from 15 to 14.
        QTest::mouseClick(session.Spin("SpinEdit2")->DownButton(), Qt::LeftButton);
        QCOMPARE(session.Spin("SpinEdit1")->text(), QStringLiteral("99"));
        QCOMPARE(session.Spin("SpinEdit2")->text(), QStringLiteral("14"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(session.Spin("SpinEdit2")));
    }

    // Holding an arrow: nothing before 400 ms, then a step every 100 ms, and
    // one more on release. The test waits until two repeats have come. Qt's
    // button timers may fire up to 5 % early and are otherwise only late on a
    // busy machine, so the two cannot have come before 95 % of 500 ms, and
    // the count is bounded from above by the time held.
    void heldArrowRepeats() {
        using platform::qt::SpinEdit;
        CalculatorSession session;
        SpinEdit* lower = session.Spin("SpinEdit1");
        session.Retype("SpinEdit1", "10");
        QToolButton* up = lower->UpButton();
        QElapsedTimer held;
        // Started before the press, so the measured time is not shorter than the time the button
        // was really down.
        held.start();
        QTest::mousePress(up, Qt::LeftButton);
        QCOMPARE(lower->text(), QStringLiteral("10"));
        // From 10, a text of 12 means two repeats have come. The 60 seconds are only a ceiling for
        // a very slow machine; the wait ends as soon as the text gets there.
        QTRY_VERIFY_WITH_TIMEOUT(lower->text().toInt() >= 12, 60000);
        // (400 + 100) * 95 / 100 = 475 ms.
        constexpr int kEarliest =
            (SpinEdit::kRepeatDelayMs + SpinEdit::kRepeatIntervalMs) * 95 / 100;
        QVERIFY2(held.elapsed() >= kEarliest, qPrintable(QString::number(held.elapsed())));
        const qint64 heldMs = held.elapsed();
        QTest::mouseRelease(up, Qt::LeftButton);
        const int steps = lower->text().toInt() - 10;
        // One repeat at 400 ms, one for each further full 100 ms, and one step for the release.
        // Held for 530 ms that is 1 + 1 + 1 = 3, which is also the least expected: two repeats and
        // the release.
        const int most = 1 + static_cast<int>((heldMs - 400) / 100) + 1;
        QVERIFY2(steps >= 3 && steps <= most,
                 qPrintable(QStringLiteral("%1 steps in %2 ms").arg(steps).arg(heldMs)));
    }

    void escapeStaysInTheBox() {
        CalculatorSession session;
        QVERIFY(session.TabTo("SpinEdit1"));
        const int beeps = CalculatorSession::Beeps();
        // On the Calculate button Esc closes the window (see StartupTest), so the test checks that
        // the box keeps the key from doing so, holds the focus and makes no sound.
        QTest::keyClick(session.Spin("SpinEdit1"), Qt::Key_Escape);
        QVERIFY(session.Open());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(session.Spin("SpinEdit1")));
        QCOMPARE(CalculatorSession::Beeps(), beeps);
    }
};

// The class is local to this source file, so this function is how other code gets an instance,
// owned by the caller and seen only as a QObject.
std::unique_ptr<QObject> MakeSpinEditTest() {
    return std::make_unique<SpinEditTest>();
}

#include "SpinEditTest.moc"
