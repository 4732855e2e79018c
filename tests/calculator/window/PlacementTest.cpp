// The window opens whole on its screen: at the designed position when its
// frame fits in the available area there, else moved just enough. CTest runs
// this class on a desktop-sized screen, on a small one and at a scale factor
// of 2, and says through VANTREL_TEST_SCREEN which screen (in
// device-independent pixels) the run must see.

#include <QScreen>
#include <QTest>
#include <QWindow>

#include "CalculatorSession.h"
#include "WindowTests.h"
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
};

std::unique_ptr<QObject> MakePlacementTest() {
    return std::make_unique<PlacementTest>();
}

#include "PlacementTest.moc"
