// SPDX-License-Identifier: GPL-3.0-or-later
// Copying the fit: "Copy as" on the result panels' menu and in the
// distribution window puts the latest fit in each format on the clipboard;
// Ctrl+C in the calculator copies it as plain text, except in an edit or
// percentage box, where it copies the box's selection. Nothing is copied
// before the first fit.

#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "ResultsTestSupport.h"
#include "WindowTests.h"
#include "WorkedExampleTexts.h"
#include "calculator/MainUnit.h"
#include "fit/FitFormats.h"
#include "platform/NumberText.h"
#include "plot/CopyAsMenu.h"

namespace {

// A marker put on the clipboard beforehand, so that "nothing was copied" can be told apart from
// "an empty text was copied".
const QString kUntouched = QStringLiteral("clipboard before the test");

QString Expected(fit::Format format) {
    // Formats the fit the form holds at the moment of the call, so it has to be called after the
    // calculation under test.
    return QString::fromStdString(fit::FormatFit(*Vantrel->LatestFit(), format));
}

QString Label(const fit::FormatInfo& info) {
    // The label is passed with its length, so it need not end in a zero byte.
    return QString::fromUtf8(info.label.data(), static_cast<qsizetype>(info.label.size()));
}

// Opens "Copy as" in the open menu; its submenu, or nullptr.
QMenu* OpenCopyAs() {
    QMenu* menu = OpenMenu();
    QAction* copyAs = Item(menu, QStringLiteral("Copy as"));
    if (copyAs == nullptr || copyAs->menu() == nullptr) return nullptr;
    ClickItem(menu, copyAs);
    QMenu* submenu = copyAs->menu();
    // The submenu may become visible only after events have run, so its visibility is polled; null
    // also stands for a submenu that did not open in time.
    return QTest::qWaitFor([submenu] { return submenu->isVisible(); }) ? submenu : nullptr;
}

}  // namespace

class CopyTest : public QObject {
    Q_OBJECT

  private slots:
    // QTest calls init before each test function and each data row, so no row sees what an earlier
    // one copied.
    void init() { QApplication::clipboard()->setText(kUntouched); }

    void nothingToCopyBeforeAFit() {
        CalculatorSession session;
        // The focus has to be outside the boxes, where Ctrl+C would mean the box's own selection.
        QCOMPARE(QApplication::focusWidget(), session.Widget("Button1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), kUntouched);

        QVERIFY(RightClick(session.Label("Panel1")));
        QMenu* copyAs = OpenCopyAs();
        QVERIFY(copyAs != nullptr);
        // Before a fit the menu is complete but disabled, not shortened.
        QCOMPARE(copyAs->actions().size(), static_cast<qsizetype>(fit::Formats().size()));
        for (QAction* action : copyAs->actions()) QVERIFY(!action->isEnabled());
        // Clicks a disabled item on purpose: the marker must survive the attempt as well as the
        // state.
        ClickItem(copyAs, copyAs->actions().front());
        CloseMenus();
        QCOMPARE(QApplication::clipboard()->text(), kUntouched);
    }

    void copyAsPutsEachFormatOnTheClipboard_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("where");
        for (const char* where : {"Panel1", "Panel3", "Panel5", "distribution window"}) {
            for (const fit::FormatInfo& info : fit::Formats()) {
                // The row's name joins place and format, for example "Panel1, " and a label, so a
                // failure tells which pair broke.
                QTest::addRow("%s, %s", where, qPrintable(Label(info)))
                    << static_cast<int>(info.format) << Label(info) << QString::fromLatin1(where);
            }
        }
    }

    void copyAsPutsEachFormatOnTheClipboard() {
        // The format travels through the data table as an int and is cast back for the comparison.
        QFETCH(int, format);
        QFETCH(QString, label);
        QFETCH(QString, where);
        CalculatorSession session;
        // Not the first example, so nothing is left over from an earlier fit.
        CalculateExample(session, worked::Named("BisectFrom32"));
        QMenu* menu = nullptr;
        if (where.startsWith(QStringLiteral("Panel"))) {
            QVERIFY(RightClick(session.Label(qPrintable(where))));
            menu = OpenCopyAs();
        } else {
            // The calculation ended with a click on the button, so the key goes to a control
            // outside the boxes.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier);
            QTRY_VERIFY(ShownDistribution() != nullptr);
            // This button opens the format menu directly, without the "Copy as" step that the
            // panels' menu has.
            QTest::mouseClick(
                ShownDistribution()->findChild<QPushButton*>(QStringLiteral("copyAsButton")),
                Qt::LeftButton);
            QTRY_VERIFY(OpenMenu() != nullptr);
            menu = OpenMenu();
        }
        QVERIFY(menu != nullptr);
        QAction* item = Item(menu, label);
        QVERIFY(item != nullptr);
        QVERIFY(item->isEnabled());
        ClickItem(menu, item);
        CloseMenus();
        QCOMPARE(QApplication::clipboard()->text(), Expected(static_cast<fit::Format>(format)));
        // Rules out that the expected text happens to equal the marker, in which case the
        // comparison above would prove nothing.
        QVERIFY(QApplication::clipboard()->text() != kUntouched);
    }

    void ctrlCCopiesThePlainText_data() {
        QTest::addColumn<QString>("focus");
        QTest::newRow("Calculate Parameters") << "Button1";
        QTest::newRow("Close Calculator") << "BitBtn1";
    }

    void ctrlCCopiesThePlainText() {
        QFETCH(QString, focus);
        CalculatorSession session;
        session.Click("Button1");
        // Moves the focus by keyboard, because a click on the Close button would end the
        // calculator.
        QVERIFY(session.TabTo(qPrintable(focus)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), Expected(fit::Format::Text));
        // The calculator is still there and unchanged.
        QVERIFY(session.Open());
        QCOMPARE(session.ErrorTexts(), QStringList());
    }

    // With a comma region the plain text uses the comma throughout (a, b,
    // m, n and the note's numbers alike); the model code keeps the point
    // its language needs.
    void plainTextTakesTheRegionsSeparator() {
        // The separator belongs to the whole process, not to the session, so it has to be put back
        // further down.
        platform::SetDecimalSeparator(',');
        CalculatorSession session;
        session.Calculate("5", "0,15", "15", "0,75");
        QCOMPARE(session.ErrorTexts(), QStringList());
        // Makes sure that no box has the focus; there Ctrl+C would copy a selection instead of the
        // fit.
        QVERIFY(session.TabTo("Button1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        const QString text = QApplication::clipboard()->text();
        // Put back before the text is checked: a failing QVERIFY leaves the function at once and
        // the comma would stay on for the tests that follow.
        platform::ReloadRegionalSettings();
        // A digit on both sides is required, so 0.15 is caught while a full stop at the end of a
        // sentence is not.
        static const QRegularExpression point(QStringLiteral("[0-9][.][0-9]"));
        QVERIFY2(!text.contains(point), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("a = 0,478103")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("5,0 %")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("0,15")), qPrintable(text));
        const std::string code = plot::CopiedText(*Vantrel->LatestFit(), fit::Format::R);
        QVERIFY2(code.find("0.478103") != std::string::npos, code.c_str());
        QVERIFY2(code.find("0,478103") == std::string::npos, code.c_str());
    }

    void ctrlCInABoxCopiesItsSelection_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::newRow("lower x") << "Edit1"
                                 << "0.125";
        QTest::newRow("upper x") << "Edit2"
                                 << "0.875";
        QTest::newRow("lower percentage") << "SpinEdit1"
                                          << "7";
        QTest::newRow("upper percentage") << "SpinEdit2"
                                          << "93";
    }

    void ctrlCInABoxCopiesItsSelection() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        CalculatorSession session;
        session.Click("Button1");
        session.Retype(qPrintable(box), typed);
        QLineEdit* edit = session.Edit(qPrintable(box));
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
        // A fit exists at this point, so the box's text on the clipboard shows that the box took
        // the key before the calculator's copy could.
        QCOMPARE(QApplication::clipboard()->text(), typed);
        // Part of it: the selection, not the box.
        QTest::keyClick(edit, Qt::Key_End);
        // End and then Shift+Left select the last character: 5 of 0.125, 3 of 93, and for 7 the
        // whole text.
        QTest::keyClick(edit, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), typed.right(1));
    }
};

std::unique_ptr<QObject> MakeCopyTest() {
    return std::make_unique<CopyTest>();
}

#include "CopyTest.moc"
