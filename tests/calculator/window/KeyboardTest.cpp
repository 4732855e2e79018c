// The keyboard: the tab order, Enter and Space on the focused button, Enter
// in the text boxes, and Esc, which closes the window from the buttons and
// the x-value boxes but not from a percentage box or with a modifier held.

#include <QApplication>
#include <QTest>

#include "CalculatorSession.h"
#include "WindowTests.h"
#include "WorkedExampleTexts.h"

namespace {

// Sends real key presses to whichever control has the focus and checks what the calculator does
// with them. Each test opens its own CalculatorSession, which starts with the focus on Button1,
// and moves on with TabTo where another control is needed. Results are read from the five panels:
// these captions mean that nothing has been calculated, while kFirstResults means that a
// calculation has run.
const QStringList kDesignCaptions = {"Panel1", "Panel2", "Panel3", "Panel4", "Panel5"};
// Tests compare with these after pressing a key without typing any input, so the boxes must open
// holding the first worked example's values.
const QStringList kFirstResults = ShownPanels(worked::First());
// Supplies the controls for the Esc rows. The tab order test spells out its own lists, so a change
// to the order has to be made there too.
const char* const kTabOrder[] = {"Button1", "BitBtn1", "SpinEdit1", "SpinEdit2", "Edit2", "Edit1"};

// Gives an empty name when nothing has the focus, so a lost focus appears as a failed comparison
// and not as a crash.
QString FocusName() {
    QWidget* focus = QApplication::focusWidget();
    return focus == nullptr ? QString() : focus->objectName();
}

}  // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

  private slots:
    void tabVisitsTheControlsInOrderAndRoundAgain() {
        CalculatorSession session;
        // The list starts with the focus before any key, so six presses give seven names and the
        // last must be Button1 again.
        QStringList forward{FocusName()};
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            forward << FocusName();
        }
        QCOMPARE(forward, (QStringList{"Button1", "BitBtn1", "SpinEdit1", "SpinEdit2", "Edit2",
                                       "Edit1", "Button1"}));
        QStringList backward{FocusName()};
        for (int i = 0; i < 6; ++i) {
            // Qt reports Shift+Tab as the key Backtab with Shift held, so the test sends it in
            // that form.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            backward << FocusName();
        }
        QCOMPARE(backward, (QStringList{"Button1", "Edit1", "Edit2", "SpinEdit2", "SpinEdit1",
                                        "BitBtn1", "Button1"}));
    }

    void enterRightAfterStartCalculates() {
        CalculatorSession session;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(session.PanelTexts(), kFirstResults);
    }

    void spaceOnCalculateCalculates() {
        CalculatorSession session;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(session.PanelTexts(), kFirstResults);
    }

    void enterOnCloseCloses() {
        CalculatorSession session;
        QVERIFY(session.TabTo("BitBtn1"));
        // Key_Enter is the one on the number pad; the other tests send Key_Return, the main one.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        QVERIFY(!session.Open());
    }

    void clickOnCloseCloses() {
        CalculatorSession session;
        session.Click("BitBtn1");
        QVERIFY(!session.Open());
    }

    void enterInAnXBoxDoesNothing() {
        CalculatorSession session;
        // The count is shared by all sessions, so tests compare it with a reading of their own and
        // not with zero.
        const int beeps = CalculatorSession::Beeps();
        for (const char* box : {"Edit1", "Edit2"}) {
            QVERIFY(session.TabTo(box));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(FocusName(), QString::fromLatin1(box));
        }
        QCOMPARE(session.PanelTexts(), kDesignCaptions);
        QCOMPARE(CalculatorSession::Beeps(), beeps);
        QVERIFY(session.Open());
    }

    void enterInAPercentageBoxIsRefusedWithABeep() {
        CalculatorSession session;
        const int beeps = CalculatorSession::Beeps();
        QVERIFY(session.TabTo("SpinEdit2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Exactly one more beep: the key is refused once, and the value in the box stays at 15.
        QCOMPARE(CalculatorSession::Beeps(), beeps + 1);
        QCOMPARE(session.Spin("SpinEdit2")->text(), QStringLiteral("15"));
        QCOMPARE(session.PanelTexts(), kDesignCaptions);
        QVERIFY(session.Open());
    }

    void escape_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("closes");
        for (const char* control : kTabOrder) {
            // Plain Esc closes from four of the six controls; SpinEdit1 and SpinEdit2 are the
            // exceptions.
            const bool percentageBox = QByteArray(control).startsWith("SpinEdit");
            QTest::addRow("%s", control) << control << Qt::KeyboardModifiers() << !percentageBox;
        }
        // The rows with a modifier use controls where plain Esc does close the window, so only the
        // modifier can explain that it stays open.
        QTest::newRow("Shift on Button1")
            << "Button1" << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
        QTest::newRow("Shift on Edit1")
            << "Edit1" << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
        QTest::newRow("Ctrl on BitBtn1")
            << "BitBtn1" << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
        QTest::newRow("Alt on Edit2") << "Edit2" << Qt::KeyboardModifiers(Qt::AltModifier) << false;
    }

    void escape() {
        QFETCH(QString, control);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, closes);
        CalculatorSession session;
        QVERIFY(session.TabTo(qPrintable(control)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape, modifiers);
        QCOMPARE(session.Open(), !closes);
        // Esc never runs a calculation.
        QCOMPARE(session.PanelTexts(), kDesignCaptions);
    }
};

std::unique_ptr<QObject> MakeKeyboardTest() {
    return std::make_unique<KeyboardTest>();
}

#include "KeyboardTest.moc"
