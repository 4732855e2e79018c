// The application's default error handler: the box's caption, text, icon
// and button, the period rule, the title taken from the program file, the
// real modal box, and the focus given back when it closes.

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "CalculatorSession.h"
#include "WindowTests.h"
#include "WorkedExampleTexts.h"
#include "platform/Errors.h"
#include "platform/qt/Application.h"
#include "platform/qt/FormWindow.h"
#include "platform/qt/ProgramTitle.h"

namespace {

// How long a wait for the window system may take on a busy machine; each
// wait ends as soon as its condition holds.
constexpr int kPatience = 60000;

// What the test saw of the real box before it closed it.
struct SeenBox {
    // Stays false when the poll never finds the box ready, even if the guard closed it, so the
    // check on it comes before those on the copied values.
    bool found = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::WindowModality modality = Qt::NonModal;
    // Points into the box, which may be gone by the time the test reads this, so it is only
    // compared by address and not followed.
    QWidget* focusedWhileOpen = nullptr;
};

}  // namespace

// Qt Test runs each slot once for every row of the slot with the same name plus _data, or just
// once where there is none.
class ErrorBoxTest : public QObject {
    Q_OBJECT

  private slots:
    // The rows fit one split in ASCII order: a last character up to '.' (apostrophe, closing
    // parenthesis, comma, hyphen, period) leaves the message alone, and one after '.' gets a
    // period. '/' comes directly after '.', which makes the slash row the edge of the rule.
    void periodRule_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "abc"
                                << "abc.";
        QTest::newRow("digit") << "I/O error 103"
                               << "I/O error 103.";
        QTest::newRow("apostrophe") << "'x'"
                                    << "'x'";
        QTest::newRow("period") << "Done."
                                << "Done.";
        QTest::newRow("hyphen") << "a-"
                                << "a-";
        QTest::newRow("comma") << "a,"
                               << "a,";
        QTest::newRow("closing parenthesis") << "(a)"
                                             << "(a)";
        QTest::newRow("slash") << "a/"
                               << "a/.";
        QTest::newRow("colon") << "a:"
                               << "a:.";
        // In UTF-8 the last byte of this message is 0xA9, which is negative where char is signed,
        // so a plain char comparison would put it before '.' and add nothing.
        QTest::newRow("non-ASCII")
            << QString::fromUtf8("caf\u00e9") << QString::fromUtf8("caf\u00e9.");
        // There is no last character to look at, and no lone period may appear.
        QTest::newRow("empty") << ""
                               << "";
    }

    void periodRule() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(QString::fromStdString(platform::qt::WithClosingPeriod(message.toStdString())),
                 shown);
    }

    // Expected rule: drop the folders, cut at the first period, keep the first character as it is
    // and put the rest in lower case. "/opt/VanTrel.exe" goes to "VanTrel.exe", "VanTrel", then
    // "Vantrel"; "vantrel-Solve" keeps its small v.
    void titleFromProgramFile_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("installed") << "/usr/bin/vantrel"
                                   << "vantrel";
        QTest::newRow("build folder") << "/work/build/app/vantrel"
                                      << "vantrel";
        QTest::newRow("upper case") << "VANTREL"
                                    << "Vantrel";
        QTest::newRow("extension") << "/opt/VanTrel.exe"
                                   << "Vantrel";
        QTest::newRow("first period") << "/x/My.Tool.v2"
                                      << "My";
        // Folders have to go before the cut at the period; the other way round would leave "/a"
        // here.
        QTest::newRow("period in folder") << "/a.b/calc"
                                          << "calc";
        QTest::newRow("dash kept") << "vantrel-Solve"
                                   << "vantrel-solve";
        // The capital kept at the front takes two bytes in UTF-8, so the first character is more
        // than the first byte.
        QTest::newRow("non-ASCII")
            << QString::fromUtf8("/bin/\u00c9TUDE") << QString::fromUtf8("\u00c9tude");
    }

    void titleFromProgramFile() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(QString::fromStdString(platform::qt::TitleFromProgramPath(path.toStdString())),
                 title);
    }

    // This program's file is window_tests.
    void applicationTitleComesFromTheRunningFile() {
        QCOMPARE(QString::fromStdString(CalculatorSession::App().Title()),
                 QStringLiteral("window_tests"));
    }

    void boxForAnUnreadableValue() {
        CalculatorSession session;
        session.Retype("Edit1", "abc");
        session.Click("Button1");
        QCOMPARE(session.Errors().size(), std::size_t{1});
        // The size check above returns from the test when it fails, so front() is not called on an
        // empty list.
        const platform::qt::ErrorBox& box = session.Errors().front();
        QCOMPARE(box.caption, QString::fromStdString(CalculatorSession::App().Title()));
        QCOMPARE(box.text, QStringLiteral("'abc' is not a valid floating point value."));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    // The last row throws a standard exception with no closing period in its text, so it also
    // shows that the period rule applies to such messages.
    void everyErrorEscapingAHandlerIsShown_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("division by zero") << 0 << "Floating point division by zero.";
        QTest::newRow("I/O error") << 1 << "I/O error 5.";
        QTest::newRow("other exception") << 2 << "out of range.";
    }

    void everyErrorEscapingAHandlerIsShown() {
        QFETCH(int, kind);
        QFETCH(QString, shown);
        CalculatorSession session;
        // Invoke has to catch what the lambda throws; an exception that got through would fail the
        // test before the texts are compared. The list compared below has one entry, so a second
        // report for the same error would fail too.
        CalculatorSession::App().Invoke([kind] {
            if (kind == 0) throw platform::ZeroDivideError();
            if (kind == 1) throw platform::InOutError(5);
            throw std::out_of_range("out of range");
        });
        QCOMPARE(session.ErrorTexts(), QStringList{shown});
    }

    // The real box: looked at once it is open, active and holding the focus,
    // then closed with its button; the test waits on conditions only. A
    // guard closes any box left after a minute, so a failure cannot hang.
    void realMessageBoxAndFocusAfterIt() {
        CalculatorSession session;
        // A null reporter brings in the real box. The one that was capturing is kept, because the
        // application object is reached through a static call and the reporter has to be put back
        // on it.
        platform::qt::ErrorReporter* capturing = CalculatorSession::App().SetErrorReporter(nullptr);
        session.Retype("Edit1", "abc");
        // Tab from the last control of the order comes round to the first.
        QTest::keyClick(session.Edit("Edit1"), Qt::Key_Tab);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(),
                                  static_cast<QWidget*>(session.Button("Button1")), kPatience);

        SeenBox seen;
        QTimer poll;
        poll.setInterval(10);
        // Runs inside the box's own event loop. A tick that finds the box not yet modal, active or
        // holding the focus just returns, and the next one looks again 10 ms later.
        connect(&poll, &QTimer::timeout, &poll, [&seen, &poll] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isActiveWindow()) return;
            QWidget* focused = QApplication::focusWidget();
            if (focused == nullptr || !box->isAncestorOf(focused)) return;
            // Stopped before the click, since the click closes the box and a later tick would have
            // nothing to look at. For the same reason everything is copied first.
            poll.stop();
            seen.found = true;
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.icon = box->icon();
            seen.buttons = box->standardButtons();
            seen.modality = box->windowModality();
            seen.focusedWhileOpen = focused;
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, &guard, [] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(w)) box->reject();
            }
        });
        // Both timers must be running before the key press: the handler opens a modal box, so
        // keyClick returns only once that box has closed.
        poll.start();
        guard.start(kPatience);
        QTest::keyClick(session.Button("Button1"), Qt::Key_Return);
        guard.stop();
        // Put back ahead of the checks, because a failing check leaves the function at once.
        CalculatorSession::App().SetErrorReporter(capturing);

        QVERIFY(seen.found);
        QCOMPARE(seen.title, QString::fromStdString(CalculatorSession::App().Title()));
        QCOMPARE(seen.text, QStringLiteral("'abc' is not a valid floating point value."));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(seen.modality, Qt::ApplicationModal);
        QVERIFY(seen.focusedWhileOpen != static_cast<QWidget*>(session.Button("Button1")));

        // The window is active again with the focus where it was, and works.
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(),
                                  static_cast<QWidget*>(session.Window()), kPatience);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(),
                                  static_cast<QWidget*>(session.Button("Button1")), kPatience);
        // The failed calculation has written no result. The worked example after it shows that the
        // same window still calculates.
        QCOMPARE(session.Label("Panel1")->text(), QStringLiteral("Panel1"));
        session.Retype("Edit1", QString::fromStdString(worked::First().in.lower.xText));
        session.Click("Button1");
        QCOMPARE(session.Label("Panel1")->text(), QString(worked::First().shownMean));
    }
};

// Hands the test out as a plain QObject, so the class can stay local to this source, where the moc
// include has to follow it.
std::unique_ptr<QObject> MakeErrorBoxTest() {
    return std::make_unique<ErrorBoxTest>();
}

#include "ErrorBoxTest.moc"
