// SPDX-License-Identifier: GPL-3.0-or-later
// The judgements window as it opens on each screen: whole, with no scroll
// bar, the table's every column, the plot and the pool's chooser in sight;
// the table and the plot on pages of their own on a small screen. And
// steady: nothing above the plot changes height while a marker is dragged
// or another expert is shown, and the marker stays under the pointer. CTest
// runs this class on the common screens and on a laptop at twice the scale,
// and says through VANTREL_TEST_SCREEN which screen the run must see.

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <limits>

#include "CalculatorSession.h"
#include "ResultsTestSupport.h"
#include "WindowTests.h"
#include "calculator/ResultActions.h"
#include "fit/FitText.h"
#include "judgements/FittedLabel.h"
#include "judgements/JudgementsWindow.h"
#include "judgements/WindowLayout.h"
#include "platform/qt/FormWindow.h"
#include "plot/JudgementPlot.h"
#include "plot/JudgementPlotView.h"

namespace {

using judgements::Arrangement;
using judgements::JudgementsWindow;

bool Settled(const JudgementsWindow& w) {
    return !w.Fitting() && w.Fit().has_value() && !w.Pooling() &&
           (w.CurrentSession().experts.size() < 2 || w.Pooled().has_value());
}

// Two experts with long names, the first with judgements that have
// alternatives, the second with none.
session::Session TwoExperts() {
    session::Session s;
    session::Expert first;
    first.name = "Ingrid S\u00F8rensen-Halvorsen of the northern survey";
    first.judgements = {fit::ModeJudgement("0.2"), fit::QuantileJudgement("20", "0.15")};
    session::Expert second;
    second.name = "Bartholomew Okonkwo-Fairweather, field epidemiologist";
    second.judgements = judgements::StatementJudgements("10", "0.1", "90", "0.35");
    s.experts = {first, second};
    return s;
}

QString Where(const QRect& r) {
    return QString("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// The widget's rect in the window's coordinates.
QRect InWindow(const QWidget* widget, const QWidget* window) {
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// A scroll bar's owner, for the message.
QString Owner(const QScrollBar* bar) {
    QString chain;
    for (const QObject* o = bar->parent(); o != nullptr; o = o->parent())
        chain += QString("%1(%2) ").arg(o->metaObject()->className(), o->objectName());
    return chain;
}

// With VANTREL_LOOK_DIR set, the window as it shows now goes to a picture
// there, to look at.
void Look(JudgementsWindow& w, const QString& what) {
    const QString dir = qEnvironmentVariable("VANTREL_LOOK_DIR");
    if (dir.isEmpty()) return;
    w.grab().save(
        QString("%1/%2-%3.png").arg(dir, qEnvironmentVariable("VANTREL_TEST_SCREEN"), what));
}

QTabWidget* Pages(const JudgementsWindow& w) {
    return w.findChild<QTabWidget*>(QStringLiteral("pages"));
}

// Where each part above the plot and the plot itself stand.
QList<QRect> Steadies(const JudgementsWindow& w) {
    return {InWindow(Pages(w), &w), InWindow(w.Plot(), &w), InWindow(w.Table(), &w)};
}

}  // namespace

class JudgementsLayoutTest : public QObject {
    Q_OBJECT

  private slots:
    void cleanup() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (dynamic_cast<JudgementsWindow*>(widget) != nullptr) widget->close();
    }

    // The one decision, at each screen size in device-independent pixels,
    // alone and beside the calculator at its designed place and size.
    void planForEachScreen_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("beside");
        QTest::addColumn<bool>("sideBySide");
        QTest::addColumn<bool>("overTheCalculator");
        QTest::newRow("1366x768 alone") << QSize(1366, 768) << false << true << false;
        QTest::newRow("1366x768 beside") << QSize(1366, 768) << true << true << false;
        QTest::newRow("1920x1080 alone") << QSize(1920, 1080) << false << true << false;
        QTest::newRow("1920x1080 beside") << QSize(1920, 1080) << true << true << false;
        QTest::newRow("1280x900 beside") << QSize(1280, 900) << true << true << true;
        QTest::newRow("640x450 alone") << QSize(640, 450) << false << false << false;
        QTest::newRow("640x450 beside") << QSize(640, 450) << true << false << true;
    }
    void planForEachScreen() {
        QFETCH(QSize, screen);
        QFETCH(bool, beside);
        QFETCH(bool, sideBySide);
        QFETCH(bool, overTheCalculator);
        QWidget calculator;
        calculator.setGeometry(385, 172, 430, 333);
        const QRect area(QPoint(0, 0), screen);
        const QSize room = judgements::RoomOnScreen(area, beside ? &calculator : nullptr);
        const judgements::WindowPlan plan = judgements::PlanWindow(room);
        QCOMPARE(plan.arrangement == Arrangement::SideBySide, sideBySide);
        QVERIFY2(plan.size.width() <= screen.width() && plan.size.height() <= screen.height(),
                 qPrintable(QString("%1x%2").arg(plan.size.width()).arg(plan.size.height())));
        // The room the screen offers is taken (up to a size that holds
        // nothing more).
        QVERIFY(plan.size.width() >= std::min(room.width(), 1600));
        QVERIFY(plan.size.height() >= std::min(room.height(), 1000));
        if (beside && !overTheCalculator)
            QVERIFY(plan.size.width() + calculator.width() <= screen.width());
    }

    // Opened alone on this run's screen: whole, no scroll bar, and every
    // part in sight.
    void wholeAtTheDefaultSize() {
        JudgementsWindow w(TwoExperts(), QString());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_VERIFY(Settled(w));
        Look(w, "open");
        const QRect area = w.screen()->availableGeometry();
        const QString where = QString("window %1 on %2").arg(Where(w.frameGeometry()), Where(area));
        QVERIFY2(area.contains(w.frameGeometry()), qPrintable(where));
        QCOMPARE(w.Plan().arrangement,
                 judgements::PlanWindow(judgements::RoomOnScreen(area, nullptr)).arrangement);
        QVERIFY2(w.width() >= std::min(area.width() - 16, 1600) - 1, qPrintable(where));
        const bool sideBySide = w.Plan().arrangement == Arrangement::SideBySide;
        // The common screens hold the table beside the plot; a laptop at
        // twice the scale does not.
        const QString screen = qEnvironmentVariable("VANTREL_TEST_SCREEN");
        if (screen == "640x450") QVERIFY(!sideBySide);
        if (screen == "1366x768" || screen == "1920x1080") QVERIFY(sideBySide);

        QTabWidget* pages = Pages(w);
        QTableView* table = w.Table();
        if (!sideBySide) pages->setCurrentWidget(table);
        QTRY_VERIFY(table->isVisible());
        Look(w, "table");
        QVERIFY2(w.rect().contains(InWindow(table, &w)), qPrintable(Where(InWindow(table, &w))));
        for (int c = 0; c < table->model()->columnCount(); ++c) {
            const int left = table->columnViewportPosition(c);
            QVERIFY2(left >= 0 && left + table->columnWidth(c) <= table->viewport()->width(),
                     qPrintable(QString("column %1 at %2 + %3 in %4")
                                    .arg(c)
                                    .arg(left)
                                    .arg(table->columnWidth(c))
                                    .arg(table->viewport()->width())));
        }
        // The note column takes the rest, at least its heading.
        QVERIFY(table->columnWidth(judgements::kNote) >=
                table->horizontalHeader()->sectionSizeHint(judgements::kNote));

        pages->setCurrentWidget(w.Plot());
        QTRY_VERIFY(w.Plot()->isVisible());
        w.Plot()->SetSensitivityBand(true);
        Look(w, "plot");
        // The plot draws both axes and their labels inside its own rect; the
        // rect is whole in the window and of a useful size.
        const QRect plot = InWindow(w.Plot(), &w);
        QVERIFY2(w.rect().contains(plot), qPrintable(Where(plot)));
        QVERIFY2(plot.height() >= (sideBySide ? 160 : 140) && plot.width() >= 320,
                 qPrintable(Where(plot)));
        if (sideBySide) QVERIFY(table->isVisible());

        auto* choice = w.findChild<QComboBox*>(QStringLiteral("priorChoice"));
        pages->setCurrentWidget(choice->parentWidget());
        QTRY_VERIFY(choice->isVisible());
        Look(w, "pool");
        for (const char* name : {"poolPlot", "poolText", "priorChoice"}) {
            auto* part = w.findChild<QWidget*>(QString::fromLatin1(name));
            QVERIFY2(w.rect().contains(InWindow(part, &w)),
                     qPrintable(QString("%1 at %2").arg(name, Where(InWindow(part, &w)))));
        }
        // A plot of a useful size: on a small screen what is left beside
        // the pool's numbers.
        const int poolHeight = w.findChild<QWidget*>(QStringLiteral("poolPlot"))->height();
        QVERIFY2(poolHeight >= (sideBySide ? 200 : 100), qPrintable(QString::number(poolHeight)));
        // Every expert's whole name is there to read.
        const QString legend = w.findChild<QWidget*>(QStringLiteral("poolPlot"))->toolTip();
        for (const session::Expert& e : w.CurrentSession().experts)
            QVERIFY2(legend.contains(QString::fromStdString(e.name)), qPrintable(legend));
        QVERIFY(legend.contains("closest Beta") && legend.contains("log pool"));

        for (QScrollBar* bar : w.findChildren<QScrollBar*>())
            QVERIFY2(!bar->isVisible(), qPrintable(Owner(bar)));
    }

    // Beside the calculator: both whole on the screen, side by side where
    // the plan says the window is beside it.
    void besideTheCalculator() {
        CalculatorSession session;
        session.Actions()->OpenJudgements();
        JudgementsWindow* w = nullptr;
        QTRY_VERIFY((w = [] {
                        for (QWidget* widget : QApplication::topLevelWidgets())
                            if (auto* j = dynamic_cast<JudgementsWindow*>(widget);
                                j != nullptr && j->isVisible())
                                return j;
                        return static_cast<JudgementsWindow*>(nullptr);
                    }()) != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTRY_VERIFY(Settled(*w));
        Look(*w, "beside");
        const QRect area = w->screen()->availableGeometry();
        const QRect calculator = session.Window()->frameGeometry();
        const QString where = QString("window %1, calculator %2, screen %3")
                                  .arg(Where(w->frameGeometry()), Where(calculator), Where(area));
        QVERIFY2(area.contains(w->frameGeometry()), qPrintable(where));
        QVERIFY2(area.contains(calculator), qPrintable(where));
        if (area.width() - calculator.width() - 24 >= judgements::kSideBySideRoom.width() &&
            area.height() - 8 >= judgements::kSideBySideRoom.height())
            QVERIFY2(!w->frameGeometry().intersects(calculator), qPrintable(where));
        for (QScrollBar* bar : w->findChildren<QScrollBar*>())
            QTRY_VERIFY2(!bar->isVisible(), qPrintable(Owner(bar)));
        // Every column inside the table, and each fitted value whole in its
        // cell, however little room the window got beside the calculator.
        QTableView* table = w->Table();
        QHeaderView* header = table->horizontalHeader();
        QVERIFY2(header->length() <= table->viewport()->width(),
                 qPrintable(QString("columns %1 px in %2 px; %3")
                                .arg(header->length())
                                .arg(table->viewport()->width())
                                .arg(where)));
        const QFontMetrics metrics(table->font());
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            const QString fitted =
                table->model()->index(row, judgements::kFitted).data().toString();
            QVERIFY(!fitted.isEmpty());
            QVERIFY2(metrics.horizontalAdvance(fitted) < header->sectionSize(judgements::kFitted),
                     qPrintable(fitted));
        }
    }

    // Another expert, with and without alternatives, a shorter or a longer
    // verdict: the pages and the table stay where they were. The verdict's
    // whole text is in its tooltip and its accessible description.
    void steadyWhenTheExpertChanges() {
        JudgementsWindow w(TwoExperts(), QString());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_VERIFY(Settled(w));
        QVERIFY(!w.Fit()->alternatives.empty());
        const QList<QRect> before = Steadies(w);
        w.SelectExpert(1);
        QTRY_VERIFY(Settled(w) && w.CurrentExpert() == 1);
        QVERIFY(w.Fit()->alternatives.empty());
        QCOMPARE(Steadies(w), before);
        auto* verdict = w.findChild<judgements::FittedLabel*>(QStringLiteral("verdict"));
        const QString whole = QString::fromStdString(fit::VerdictLine(*w.ShownFit()));
        QCOMPARE(verdict->Whole(), whole);
        QCOMPARE(verdict->toolTip(), whole);
        QCOMPARE(verdict->accessibleDescription(), whole);
        // No hard line breaks: the lines are the label's own.
        QVERIFY(!whole.contains('\n'));
        w.SelectExpert(0);
        QTRY_VERIFY(Settled(w) && w.CurrentExpert() == 0);
        QCOMPARE(Steadies(w), before);
    }

    // The sensitivity band is never cut: the density's y range reaches above
    // every fit of the band, away from the ends where a density may have no
    // bound; without the band the range is the fit's own.
    void bandInsideTheYRange() {
        JudgementsWindow w(std::vector<session::Judgement>{fit::ModeJudgement("0.2"),
                                                           fit::QuantileJudgement("20", "0.15")});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_VERIFY(Settled(w) && w.Fit()->sensitivity.has_value());
        const fit::FitResult& shown = w.Plot()->FitShown();
        QVERIFY(plot::BandShapes(shown).size() >= 3);
        const QRectF rect(w.Plot()->rect());
        plot::JudgementMarks marks;
        const plot::JudgementFrame plain(rect, w.Plot()->font(), shown, {}, plot::View::Density,
                                         marks);
        marks.sensitivityBand = true;
        const plot::JudgementFrame framed(rect, w.Plot()->font(), shown, {}, plot::View::Density,
                                          marks);
        const plot::Interval x = framed.Range().x;
        const plot::Interval inner{x.lo + 0.05 * x.Width(), x.hi - 0.05 * x.Width()};
        const plot::BandEdges edges = plot::SensitivityEdges(
            shown, plot::View::Density, inner, 200, std::numeric_limits<double>::infinity());
        double highest = 0;
        for (double h : edges.high) highest = std::max(highest, h);
        QVERIFY2(highest <= framed.YRange().hi * (1 + 1e-9),
                 qPrintable(QString("%1 above %2").arg(highest).arg(framed.YRange().hi)));
        // The band reaches above the fit here, so the range grew for it.
        QVERIFY(highest > plain.YRange().hi);
        QVERIFY(framed.YRange().hi > plain.YRange().hi);
    }

    // The marker stays under the pointer at every step of a drag, with the
    // fits arriving and the results above changing meanwhile, and the
    // release leaves the judgement where it was aimed; in both views.
    void markerStaysUnderThePointer_data() {
        QTest::addColumn<bool>("cumulative");
        QTest::newRow("density") << false;
        QTest::newRow("cumulative") << true;
    }
    void markerStaysUnderThePointer() {
        QFETCH(bool, cumulative);
        JudgementsWindow w(std::vector<session::Judgement>{fit::QuantileJudgement("10", "0.2"),
                                                           fit::QuantileJudgement("50", "0.3"),
                                                           fit::QuantileJudgement("90", "0.5")});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        if (cumulative) w.SetView(plot::View::Cumulative);
        QTRY_VERIFY(Settled(w) && w.Fit()->sensitivity.has_value());
        auto* depends = w.findChild<judgements::FittedLabel*>(QStringLiteral("sensitivity"));
        QVERIFY(!depends->Whole().isEmpty());
        plot::JudgementPlotView* plot = w.Plot();
        // On a small screen the plot is a page of its own: shown, as the
        // user would show it before dragging on it.
        if (!plot->isVisible()) {
            auto* pages = qobject_cast<QTabWidget*>(plot->parentWidget()->parentWidget());
            QVERIFY(pages != nullptr);
            pages->setCurrentWidget(plot);
            QTRY_VERIFY(plot->isVisible());
        }
        const QList<QRect> before = Steadies(w);
        const QPoint from = *plot->MarkerPosition(2);
        // Down by less than the plot area's height on the smallest screen:
        // the marker stops at 0 % where the pointer goes further.
        const QPoint to = from + QPoint(-50, cumulative ? std::min(45, plot->height() / 6) : 0);
        QTest::mousePress(plot, Qt::LeftButton, {}, from);
        const int steps = 12;
        QString shape;
        int changes = 0;
        for (int i = 1; i <= steps; ++i) {
            const QPoint pointer = from + (to - from) * i / steps;
            QTest::mouseMove(plot, pointer);
            // The fit of the judgements where the marker is now arrives, and
            // the results above the plot show it.
            QTRY_VERIFY(!w.Fitting());
            QCoreApplication::processEvents();
            const QString now = w.findChild<QLabel*>(QStringLiteral("shape"))->text();
            if (now != shape) ++changes;
            shape = now;
            QCOMPARE(Steadies(w), before);
            const QPoint off = *plot->MarkerPosition(2) - pointer;
            QVERIFY2(off.manhattanLength() <= 2,
                     qPrintable(QString("step %1: %2, %3").arg(i).arg(off.x()).arg(off.y())));
        }
        QVERIFY(changes >= steps / 2);
        const QString aimedX = w.Table()->model()->index(2, judgements::kX).data().toString();
        const QString aimedP = w.Table()->model()->index(2, judgements::kPercent).data().toString();
        QTest::mouseRelease(plot, Qt::LeftButton, {}, to);
        QTRY_VERIFY(Settled(w) && w.Fit()->sensitivity.has_value());
        QCOMPARE(Steadies(w), before);
        QCOMPARE(w.Table()->model()->index(2, judgements::kX).data().toString(), aimedX);
        QCOMPARE(w.Table()->model()->index(2, judgements::kPercent).data().toString(), aimedP);
        if (cumulative) {
            // The percentage is the one under the pointer: the plot's y
            // range stays [0, 1], so the marker is where the release was.
            const QPoint off = *plot->MarkerPosition(2) - to;
            QVERIFY2(std::abs(off.y()) <= 2, qPrintable(QString::number(off.y())));
            QVERIFY(aimedP.toDouble() < 90);
        } else {
            QCOMPARE(aimedP, QStringLiteral("90"));
        }
        QVERIFY(aimedX.toDouble() < 0.5);
    }
};

std::unique_ptr<QObject> MakeJudgementsLayoutTest() {
    return std::make_unique<JudgementsLayoutTest>();
}

#include "JudgementsLayoutTest.moc"
