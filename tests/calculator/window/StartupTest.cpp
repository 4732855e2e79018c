// The window as it comes up: caption, size, every control where the layout
// puts it with its caption and font, the hidden forms without widgets, the
// cancel glyph, and a layout that resizing does not move.

#include <QApplication>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <map>

#include "CalculatorSession.h"
#include "WindowTests.h"
#include "calculator/MainUnit.h"
#include "numerics/BetaUnit.h"
#include "platform/qt/Appearance.h"
#include "platform/qt/Application.h"
#include "platform/qt/FormWindow.h"
#include "solver/ParamUnit.h"

namespace {

// Checks the freshly opened calculator window against fixed expected values, and then how it
// closes and resizes. Each test opens its own CalculatorSession and looks widgets up by object
// name, so the names are part of what is tested. The largest part is a table with one row per
// control, whose row name doubles as the name to look up. Pictures are compared by rendering them
// and reading pixels, and the closing test runs the application's real message loop under a time
// limit.
const QColor kMaroon(0x80, 0x00, 0x00);
const QColor kBlack(0x00, 0x00, 0x00);

// Gives the visible text of a control whatever its class, so one table can cover labels, boxes,
// buttons and groups. The spin boxes are read through the QLineEdit branch. A widget of another
// kind gives an empty string, which matches no row of controlLayout.
QString TextOf(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->title();
    return {};
}

}  // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order they are
// declared. No state is kept in the class, so the tests do not depend on that order.
class StartupTest : public QObject {
    Q_OBJECT

  private slots:
    void windowCaptionPositionAndClientSize() {
        CalculatorSession session;
        QCOMPARE(session.Window()->windowTitle(), QStringLiteral("VANTREL"));
        // The widget's title and that of the underlying native window are stored separately; this
        // checks that the caption got through to the latter.
        QCOMPARE(session.Window()->windowHandle()->title(), QStringLiteral("VANTREL"));
        QCOMPARE(session.Window()->pos(), QPoint(385, 172));
        // The layout's margins inside the designed 438 x 360 outer size.
        QCOMPARE(session.Window()->size(), QSize(430, 333));
        QVERIFY(session.Window()->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(session.Window()->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    }

    // The shipped picture, drawn by Qt's SVG icon plugin: not an empty icon.
    void windowIconIsTheShippedPicture() {
        CalculatorSession session;
        const QIcon icon = session.Window()->windowIcon();
        QVERIFY(!icon.isNull());
        // Rendered at a fixed 48 x 48 so that both pictures go through the same scaling and can be
        // compared pixel by pixel.
        const QImage shown = icon.pixmap(QSize(48, 48)).toImage();
        QCOMPARE(shown.size(), QSize(48, 48));
        const QImage shipped =
            QIcon(QStringLiteral(VANTREL_SHIPPED_ICON)).pixmap(QSize(48, 48)).toImage();
        QCOMPARE(shown, shipped);
        // Two blank pictures would also be equal, so more than half of the pixels, over 1152 of
        // 2304, must be fully opaque. The comparison in the loop adds 1 for an opaque pixel and 0
        // otherwise.
        int opaque = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) opaque += shown.pixelColor(x, y).alpha() == 255;
        }
        QVERIFY2(opaque > 48 * 48 / 2, qPrintable(QString::number(opaque)));
    }

    void onlyTheCalculatorWindowExists() {
        CalculatorSession session;
        QVERIFY(ParamForm != nullptr);
        QVERIFY(BetaForm != nullptr);
        // The form objects exist because the calculation uses them, as with ParamForm->LowerQ, but
        // no window may have been made for them.
        QVERIFY(CalculatorSession::App().WindowOf(*ParamForm) == nullptr);
        QVERIFY(CalculatorSession::App().WindowOf(*BetaForm) == nullptr);
        QWidgetList shown;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // topLevelWidgets also lists hidden windows, so those are left out before counting.
            if (w->isVisible()) shown << w;
        }
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.front(), static_cast<QWidget*>(session.Window()));
        // The solver's diagnostics view has controls no other form has.
        for (QWidget* w : QApplication::allWidgets()) {
            // allWidgets includes widgets that were created but not shown, so this also catches a
            // hidden form that was given controls after all.
            for (const char* name :
                 {"ParamForm", "BetaForm", "Panel6", "Panel10", "Bevel1", "Label8"}) {
                QVERIFY2(w->objectName() != QLatin1String(name), name);
            }
        }
    }

    // Geometry is relative to the parent named in the row, not to the window: Lower at (21, 54)
    // lies inside GroupBox1, which itself starts at (8, 8). The pixel size is the designed one and
    // serves as an upper limit in the test.
    void controlLayout_data() {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QColor>("color");
        // Turns plain literals into the column types, in the order the columns were added above.
        // QTest matches the values to columns by position, so the order of the << chain matters.
        const auto row = [](const char* name, const char* parent, QRect r, const char* text, int px,
                            bool bold, QColor color) {
            QTest::newRow(name) << QString::fromLatin1(parent) << r << QString::fromUtf8(text) << px
                                << bold << color;
        };
        row("Button1", "Vantrel", {8, 288, 188, 27}, "Calculate Parameters", 11, true, kBlack);
        row("BitBtn1", "Vantrel", {232, 288, 177, 27}, "Close Calculator", 11, true, kBlack);
        row("GroupBox1", "Vantrel", {8, 8, 401, 137}, "INPUT", 19, false, kMaroon);
        row("Lower", "GroupBox1", {21, 54, 142, 24}, "Lower Quantile", 19, true, kBlack);
        row("Label1", "GroupBox1", {21, 93, 142, 24}, "Upper Quantile", 19, true, kBlack);
        row("q", "GroupBox1", {208, 16, 14, 29}, "q", 24, false, kBlack);
        row("Label7", "GroupBox1", {320, 16, 17, 29}, "X", 24, false, kBlack);
        row("Label2", "GroupBox1", {344, 24, 14, 29}, "q", 24, false, kBlack);
        row("SpinEdit1", "GroupBox1", {170, 55, 98, 34}, "5", 19, false, kMaroon);
        row("SpinEdit2", "GroupBox1", {170, 94, 98, 34}, "15", 19, false, kMaroon);
        row("Edit2", "GroupBox1", {287, 94, 98, 32}, "0.75", 19, false, kMaroon);
        row("Edit1", "GroupBox1", {287, 55, 98, 32}, "0.15", 19, false, kMaroon);
        row("GroupBox2", "Vantrel", {8, 152, 401, 129}, "Output", 19, false, kMaroon);
        row("Alpha", "GroupBox2", {16, 25, 49, 24}, "Alpha", 19, false, kBlack);
        row("Label3", "GroupBox2", {224, 25, 37, 24}, "Beta", 19, false, kBlack);
        row("Label4", "GroupBox2", {16, 68, 98, 13}, "Brack1 Iterations", 11, true, kBlack);
        row("Label5", "GroupBox2", {160, 68, 98, 13}, "Brack2 Iterations", 11, true, kBlack);
        row("Label6", "GroupBox2", {287, 68, 98, 13}, "Brack3 Iterations", 11, true, kBlack);
        // Before a calculation the five panels show their own names as text.
        row("Panel1", "GroupBox2", {88, 22, 113, 27}, "Panel1", 19, false, kMaroon);
        row("Panel2", "GroupBox2", {280, 22, 105, 27}, "Panel2", 19, false, kMaroon);
        row("Panel3", "GroupBox2", {32, 86, 65, 27}, "Panel3", 19, false, kMaroon);
        row("Panel4", "GroupBox2", {176, 86, 66, 27}, "Panel4", 19, false, kMaroon);
        row("Panel5", "GroupBox2", {304, 86, 65, 27}, "Panel5", 19, false, kMaroon);
    }

    void controlLayout() {
        QFETCH(QString, parent);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(int, pixelSize);
        QFETCH(bool, bold);
        QFETCH(QColor, color);
        CalculatorSession session;
        // The tag of the current row is the object name, so renaming a row makes the lookup search
        // for another widget.
        QWidget* widget = session.Widget(QTest::currentDataTag());
        QCOMPARE(widget->parentWidget()->objectName(), parent);
        QCOMPARE(widget->geometry(), geometry);
        QCOMPARE(TextOf(widget), text);
        // The face picked for the designed "MS Sans Serif"; the size the
        // designed one, or smaller where the text would not fit (TextFitTest).
        QCOMPARE(widget->font().family(), platform::qt::InterfaceFace("MS Sans Serif"));
        QVERIFY(widget->font().pixelSize() <= pixelSize);
        // Integer division, so the lower limits are 7 for 11 pixels, 12 for 19 and 16 for 24.
        QVERIFY(widget->font().pixelSize() >= pixelSize * 2 / 3);
        QCOMPARE(widget->font().bold(), bold);
        // Text boxes draw their text in the palette's Text colour, the other controls are checked
        // by WindowText. Asking for the wrong role would read a colour that does not belong to the
        // caption.
        const bool textBox = qobject_cast<QLineEdit*>(widget) != nullptr;
        QCOMPARE(widget->palette().color(textBox ? QPalette::Text : QPalette::WindowText), color);
    }

    void panelsAreLoweredBevelsWithCentredText() {
        CalculatorSession session;
        for (const char* name : {"Panel1", "Panel2", "Panel3", "Panel4", "Panel5"}) {
            QLabel* panel = session.Label(name);
            QCOMPARE(panel->frameShape(), QFrame::Panel);
            QCOMPARE(panel->frameShadow(), QFrame::Sunken);
            QCOMPARE(panel->alignment(), Qt::AlignCenter);
            // The panels only show results, so neither Tab nor a click may stop on them.
            QCOMPARE(panel->focusPolicy(), Qt::NoFocus);
        }
    }

    void focusStartsOnCalculate() {
        CalculatorSession session;
        // The closing test below relies on this button as the target for its Esc key.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(session.Button("Button1")));
    }

    void closeButtonShowsRedCrossLeftOfCaption() {
        CalculatorSession session;
        QPushButton* close = session.Button("BitBtn1");
        QCOMPARE(close->text(), QStringLiteral("Close Calculator"));
        QCOMPARE(close->iconSize(), QSize(18, 18));
        const QImage glyph = close->icon().pixmap(QSize(18, 18)).toImage();
        QCOMPARE(glyph.size(), QSize(18, 18));
        // Takes a fully opaque pixel with no green or blue and at least half-strength red, so a
        // dark red outline counts as well as a bright one.
        const auto isRed = [](QColor c) {
            return c.alpha() == 255 && c.red() >= 0x80 && c.green() == 0 && c.blue() == 0;
        };
        // Both diagonals are red, the middle of each edge is empty.
        for (int i = 4; i <= 13; ++i) {
            QVERIFY2(isRed(glyph.pixelColor(i, i)), qPrintable(QString::number(i)));
            // 17 - i mirrors the column in an 18 pixel wide picture: for i = 4 the two points are
            // (4, 4) and (13, 4).
            QVERIFY2(isRed(glyph.pixelColor(17 - i, i)), qPrintable(QString::number(i)));
        }
        for (const QPoint p : {QPoint(8, 0), QPoint(0, 8), QPoint(17, 9), QPoint(9, 17)}) {
            QCOMPARE(glyph.pixelColor(p).alpha(), 0);
        }
        // The glyph sits left of the caption: the button renders red pixels
        // only in its left half.
        const QImage shot = close->grab().toImage();
        // The whole button is rendered and strong red pixels are counted on either side of its
        // middle. The limit of 200 is stricter than isRed, so maroon, with a red of 128, is not
        // counted.
        int redLeft = 0;
        int redRight = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                    ++(x < shot.width() / 2 ? redLeft : redRight);
            }
        }
        // More than 20 red pixels show that the cross was really drawn; without this, a button
        // with no glyph would pass the check on the right half.
        QVERIFY(redLeft > 20);
        QCOMPARE(redRight, 0);
    }

    void closingTheMainWindowEndsTheMessageLoop_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("title bar close box") << 0;
        QTest::newRow("Esc") << 1;
        QTest::newRow("Close Calculator") << 2;
    }

    // The closing must happen while the loop runs, but Run blocks until the loop ends. So a
    // single-shot timer is armed first and does the closing from inside the loop, 50 ms after it
    // was started.
    void closingTheMainWindowEndsTheMessageLoop() {
        QFETCH(int, how);
        CalculatorSession session;
        QTimer close;
        close.setSingleShot(true);
        connect(&close, &QTimer::timeout, &close, [&session, how] {
            if (how == 0) session.Window()->close();
            if (how == 1) QTest::keyClick(session.Button("Button1"), Qt::Key_Escape);
            if (how == 2) session.Click("BitBtn1");
        });
        bool timedOut = false;
        // Ends the loop after 10 seconds if closing the window did not. quit() also makes the loop
        // return 0, so the exit code cannot tell the two endings apart; the timedOut flag does.
        QTimer safety;
        safety.setSingleShot(true);
        connect(&safety, &QTimer::timeout, &safety, [&timedOut] {
            timedOut = true;
            QCoreApplication::quit();
        });
        close.start(50);
        safety.start(10000);
        const int code = CalculatorSession::App().Run();
        QVERIFY(!timedOut);
        QCOMPARE(code, 0);
        // The loop's end is not enough: the window itself must be closed too.
        QVERIFY(!session.Open());
    }

    void resizingLeavesEveryControlInPlace() {
        CalculatorSession session;
        std::map<QWidget*, QRect> before;
        // findChildren searches all levels, so the controls inside the group boxes are recorded
        // too, each with its place in its own parent.
        for (QWidget* w : session.Window()->findChildren<QWidget*>()) before[w] = w->geometry();
        // The 23 controls listed in controlLayout must at least be there. With an empty map
        // unchanged() would hold without comparing anything.
        QVERIFY(before.size() >= 23);
        const auto unchanged = [&before] {
            for (const auto& [widget, rect] : before) {
                if (widget->geometry() != rect) return false;
            }
            return true;
        };
        session.Window()->resize(800, 600);
        // Lets the pending resize events and any layout work they cause run before the positions
        // are compared; checking at once could miss a later move.
        QCoreApplication::processEvents();
        QVERIFY(unchanged());
        // Smaller than the 430 x 333 the window opens with, so controls that no longer fit must be
        // cut off rather than moved or shrunk.
        session.Window()->resize(200, 150);
        QCoreApplication::processEvents();
        QVERIFY(unchanged());
        session.Window()->showMaximized();
        QCoreApplication::processEvents();
        QVERIFY(unchanged());
    }
};

// Hands the runner a new test object that it owns, typed as QObject because the class is not
// declared outside this source file.
std::unique_ptr<QObject> MakeStartupTest() {
    return std::make_unique<StartupTest>();
}

#include "StartupTest.moc"
