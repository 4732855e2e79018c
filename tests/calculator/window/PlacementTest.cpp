// The window opens whole on its screen: at the designed position when its
// frame fits in the available area there, else moved just enough. CTest runs
// this class on a desktop-sized screen, on a small one and at a scale factor
// of 2, and says through VANTREL_TEST_SCREEN which screen (in
// device-independent pixels) the run must see.

#include <QScreen>
#include <QTest>
#include <QWindow>

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>

#include "CalculatorSession.h"
#include "ResultsTestSupport.h"
#include "WindowTests.h"
#include "WorkedExampleTexts.h"
#include "platform/qt/FormWindow.h"

namespace {

const QPoint kDesigned(385, 172);

}  // namespace

class PlacementTest : public QObject {
    Q_OBJECT

  private slots:
    void screenIsTheOneAskedFor() {
        const QString asked = qEnvironmentVariable("VANTREL_TEST_SCREEN");
        if (asked.isEmpty()) QSKIP("no screen size given (VANTREL_TEST_SCREEN)");
        CalculatorSession session;
        const QSize size = session.Window()->screen()->geometry().size();
        QCOMPARE(QString("%1x%2").arg(size.width()).arg(size.height()), asked);
    }

    void wholeFrameOnTheScreen() {
        CalculatorSession session;
        QWidget* window = session.Window();
        const QRect area = window->screen()->availableGeometry();
        const QRect frame = window->frameGeometry();
        // The frame is more than the client area.
        QVERIFY(frame.width() >= window->width() && frame.height() >= window->height());
        QVERIFY2(area.contains(frame), qPrintable(QString("frame %1,%2 %3x%4 in %5x%6")
                                                      .arg(frame.x())
                                                      .arg(frame.y())
                                                      .arg(frame.width())
                                                      .arg(frame.height())
                                                      .arg(area.width())
                                                      .arg(area.height())));
        // Each way: the designed position where the frame fits from there,
        // else against the area's far edge, which is just enough.
        const int fitX = area.right() + 1 - frame.width();
        const int fitY = area.bottom() + 1 - frame.height();
        QCOMPARE(frame.x(), kDesigned.x() <= fitX ? kDesigned.x() : fitX);
        QCOMPARE(frame.y(), kDesigned.y() <= fitY ? kDesigned.y() : fitY);
        const bool moved = frame.topLeft() != kDesigned;
        QCOMPARE(moved, qEnvironmentVariableIntValue("VANTREL_TEST_MOVED") == 1);
        // Its size stays as designed.
        QCOMPARE(window->size(), QSize(430, 333));
    }

    void everyControlOnTheScreen() {
        CalculatorSession session;
        const QRect area = session.Window()->screen()->availableGeometry();
        for (const char* name : {"Button1", "BitBtn1", "Panel2", "Panel5", "Edit2"}) {
            QWidget* control = session.Widget(name);
            const QRect global(control->mapToGlobal(QPoint(0, 0)), control->size());
            QVERIFY2(area.contains(global), name);
        }
    }

    // The distribution window opens whole on the screen and at least at its
    // minimum size; beside the calculator (which stays whole) when the
    // screen is wide enough for both, over it only when it is not. Esc
    // closes it.
    void distributionWindowBesideTheCalculator() {
        CalculatorSession session;
        session.Click("Button1");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier);
        QTRY_VERIFY(ShownDistribution() != nullptr);
        calculator::DistributionWindow* window = ShownDistribution();
        const QRect area = session.Window()->screen()->availableGeometry();
        const QRect calculatorFrame = session.Window()->frameGeometry();
        const QRect frame = window->frameGeometry();
        const auto text = [](const QRect& r) {
            return QString("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
        };
        const QString where = QString("window %1, calculator %2, screen %3")
                                  .arg(text(frame), text(calculatorFrame), text(area));
        QVERIFY2(area.contains(frame), qPrintable(where));
        QVERIFY2(area.contains(calculatorFrame), qPrintable(where));
        const QSize least = window->minimumSizeHint();
        QVERIFY2(window->width() >= least.width() && window->height() >= least.height(),
                 qPrintable(where));
        const int leastOuter = least.width() + frame.width() - window->width();
        if (area.width() >= calculatorFrame.width() + leastOuter + 8) {
            QVERIFY2(!frame.intersects(calculatorFrame), qPrintable(where));
        } else if (area.width() < calculatorFrame.width() + leastOuter) {
            QVERIFY2(frame.intersects(calculatorFrame), qPrintable(where));
        }
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!window->isVisible());
        QVERIFY(session.Open());
    }

    // At its default size the numbers panel shows its widest lines whole.
    void numbersPanelWithoutScrollingAtTheDefaultSize_data() {
        QTest::addColumn<QStringList>("inputs");
        QTest::newRow("first example") << Texts(worked::Inputs(worked::First()));
        QTest::newRow("small x values") << QStringList{"5", "0.0001", "95", "0.001"};
        QTest::newRow("spike") << Texts(worked::Inputs(worked::Named("NeverMetSkipsBisection")));
    }

    void numbersPanelWithoutScrollingAtTheDefaultSize() {
        QFETCH(QStringList, inputs);
        CalculatorSession session;
        session.Calculate(inputs[0], inputs[1], inputs[2], inputs[3]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier);
        QTRY_VERIFY(ShownDistribution() != nullptr);
        calculator::DistributionWindow* window = ShownDistribution();
        if (window->width() < 1000) QSKIP("the screen is too small for the window's default size");
        auto* numbers = window->findChild<QPlainTextEdit*>(QStringLiteral("numbers"));
        QVERIFY(numbers != nullptr);
        QTRY_VERIFY(numbers->isVisible());
        QTRY_VERIFY2(
            !numbers->horizontalScrollBar()->isVisible(),
            qPrintable(QString("%1 px wide, the text %2 px:\n%3")
                           .arg(numbers->viewport()->width())
                           .arg([&] {
                               int w = 0;
                               for (const QString& line : window->NumbersText().split('\n'))
                                   w = std::max(w, numbers->fontMetrics().horizontalAdvance(line));
                               return w;
                           }())
                           .arg(window->NumbersText())));
    }
};

std::unique_ptr<QObject> MakePlacementTest() {
    return std::make_unique<PlacementTest>();
}

#include "PlacementTest.moc"
