// SPDX-License-Identifier: GPL-3.0-or-later
// Painting every kind of shape, in both views and at any size, hands the
// paint engine finite coordinates only: a recording paint device checks
// every point, line, rectangle, path, text position and transform.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTest>
#include <QTextItem>
#include <cmath>
#include <vector>

#include "CalculatorSession.h"
#include "WindowTests.h"
#include "WorkedExampleTexts.h"
#include "calculator/MainUnit.h"
#include "plot/PlotGeometry.h"
#include "plot/PlotPainter.h"

namespace {

// Records what a QPainter sends to a device instead of drawing it. The painter reports state
// changes through updateState, which keeps the transform and the pen, and then calls the draw
// functions, which count the call, check its numbers and map outlines, marks and texts to device
// coordinates. The tests read the counts through PaintInto, or pass the collected geometry to
// Collisions, once the painter has ended.
class RecordingEngine : public QPaintEngine {
  public:
    // Claiming every feature makes QPainter hand over shapes in logical coordinates with the
    // transform as state, rather than mapping them itself. The mapping with transform_ below
    // relies on this.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    // A false here would leave the painter inactive, and nothing would be recorded.
    bool begin(QPaintDevice* /*device*/) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override {
        const QTransform t = state.transform();
        Check({t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()});
        // Kept for the draw calls that follow, whose points come unmapped. Without the flag the
        // transform and pen stored earlier stay in force.
        if (state.state() & QPaintEngine::DirtyTransform) transform_ = t;
        if (state.state() & QPaintEngine::DirtyPen) pen_ = state.pen();
        if (state.state() & QPaintEngine::DirtyClipRegion) {
            for (const QRect& r : state.clipRegion()) Check(QRectF(r));
        }
        if (state.state() & QPaintEngine::DirtyClipPath) Check(state.clipPath());
    }
    // One call counts as one primitive, however many subpaths the path has.
    void drawPath(const QPainterPath& path) override {
        ++primitives;
        Check(path);
        // Curves are flattened to short lines here, so a label can be tested against a curve
        // segment by segment. A closed subpath already ends on its first point, so no closing edge
        // is asked for, and the pen's colour decides whether the lines are kept.
        for (const QPolygonF& polygon : path.toSubpathPolygons()) Stroke(polygon, false);
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        ++primitives;
        for (int i = 0; i < count; ++i) Check(points[i]);
        // Every mode but the polyline is a closed shape: four points give three segments as a
        // polyline and four as a polygon.
        Stroke(QPolygonF(QList<QPointF>(points, points + count)), mode != PolylineMode);
    }
    void drawLines(const QLineF* lines, int count) override {
        ++primitives;
        for (int i = 0; i < count; ++i) {
            Check(lines[i].p1());
            Check(lines[i].p2());
            Stroke(QPolygonF({lines[i].p1(), lines[i].p2()}), false);
        }
    }
    // Rectangles are counted and checked but add nothing to lines or marks, so Collisions takes no
    // account of them.
    void drawRects(const QRectF* rects, int count) override {
        ++primitives;
        for (int i = 0; i < count; ++i) Check(rects[i]);
    }
    void drawEllipse(const QRectF& rect) override {
        ++primitives;
        Check(rect);
        // The bounds after the transform, without the width of the pen: an ellipse in a rectangle
        // of 8 by 8 at 0,0, moved by 10,5, gives the box from 10,5 to 18,13.
        const QRectF r = transform_.mapRect(rect);
        marks.push_back({r.left(), r.top(), r.right(), r.bottom()});
    }
    void drawPoints(const QPointF* points, int count) override {
        ++primitives;
        for (int i = 0; i < count; ++i) Check(points[i]);
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        ++texts;
        Check(p);
        // The point is on the baseline, so the box starts one ascent above it. At 100,50 with
        // ascent 12, descent 3 and width 40 it runs from 100,38 to 140,53. For rotated text,
        // mapRect gives the upright box around the turned one.
        const QRectF r = transform_.mapRect(
            QRectF(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent()));
        textBoxes.push_back({r.left(), r.top(), r.right(), r.bottom()});
    }
    void drawPixmap(const QRectF& r, const QPixmap& /*pm*/, const QRectF& sr) override {
        Check(r);
        Check(sr);
    }
    void drawImage(const QRectF& r, const QImage& /*image*/, const QRectF& sr,
                   Qt::ImageConversionFlags /*flags*/) override {
        Check(r);
        Check(sr);
    }

    int primitives = 0;
    int texts = 0;
    // Counts numbers, not shapes: a point with both coordinates NaN adds two. The tests compare
    // the sum with 0 after painting.
    int nonFinite = 0;
    // What a label must keep clear of: every line drawn except the grid's
    // and the central interval's (its label may sit on it, on a patch of
    // the background), and the marks; and where each text went.
    std::vector<plot::Segment> lines;
    // Lines, marks and text boxes are all held in device coordinates, so that items drawn under
    // different transforms can be compared.
    std::vector<plot::Box> marks;
    std::vector<plot::Box> textBoxes;
    // Both colours must be set before painting starts, because Stroke filters while it records.
    // Left unset they are invalid colours that equal no pen in use, and no line is left out.
    QColor grid;
    QColor interval;

  private:
    void Stroke(const QPolygonF& polygon, bool closed) {
        // Shading has no outline; the grid and the interval are left out.
        if (pen_.style() == Qt::NoPen) return;
        // Only open lines are left out by colour; the outline of a closed shape is kept even in
        // these colours. The comparison is exact, so the painter must use the same Colors the test
        // took these from.
        if (!closed && (pen_.color() == grid || pen_.color() == interval)) return;
        const QPolygonF mapped = transform_.map(polygon);
        // Starting at the second point means an empty polygon or a single point adds nothing.
        for (int i = 1; i < mapped.size(); ++i)
            lines.push_back(
                {{mapped[i - 1].x(), mapped[i - 1].y()}, {mapped[i].x(), mapped[i].y()}});
        // With two points the closing edge would repeat the one segment already added.
        if (closed && mapped.size() > 2)
            lines.push_back(
                {{mapped.back().x(), mapped.back().y()}, {mapped.front().x(), mapped.front().y()}});
    }

    void Check(std::initializer_list<qreal> values) {
        for (qreal v : values) {
            if (!std::isfinite(v)) ++nonFinite;
        }
    }
    // The braces select the overload for a list of numbers, which fits better than building
    // another QPointF, so this does not call itself. The overloads below work the same way.
    void Check(const QPointF& p) { Check({p.x(), p.y()}); }
    void Check(const QRectF& r) { Check({r.x(), r.y(), r.width(), r.height()}); }
    void Check(const QPainterPath& path) {
        // The elements include the control points of curves, which need not lie on the curve but
        // must be finite too.
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            Check({e.x, e.y});
        }
    }

    QTransform transform_;
    QPen pen_;
};

// Owns the engine and tells the painter the size and resolution. It must outlive the painter that
// draws on it, and its records last as long as it does.
class RecordingDevice : public QPaintDevice {
  public:
    explicit RecordingDevice(QSize size) : size_(size) {}
    ~RecordingDevice() override = default;
    QPaintEngine* paintEngine() const override { return &engine_; }
    RecordingEngine& Engine() const { return engine_; }

  protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth:
                return size_.width();
            case PdmHeight:
                return size_.height();
            case PdmWidthMM:
                // At 96 dots per inch a pixel is 25.4 / 96 mm, written in whole numbers as 254 /
                // 960. The division rounds down: 800 pixels give 211 mm and 1 pixel gives 0.
                return size_.width() * 254 / 960;
            case PdmHeightMM:
                return size_.height() * 254 / 960;
            case PdmNumColors:
                return 0x7fffffff;
            case PdmDepth:
                return 32;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return 96;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                // This metric is the ratio times Qt's fixed scale; for the ratio of 1 above it is
                // the scale itself.
                return static_cast<int>(devicePixelRatioFScale());
        }
        return 0;
    }

  private:
    QSize size_;
    // Mutable because paintEngine() is const in QPaintDevice yet has to return an engine that can
    // be written to.
    mutable RecordingEngine engine_;
};

// The label boxes that cross a drawn line or mark, or overlap another text,
// described for the failure message.
QStringList Collisions(const RecordingEngine& engine) {
    QStringList found;
    // Gives a box as its left and top corner, then width by height, to one decimal.
    const auto name = [](const plot::Box& b) {
        return QStringLiteral("[%1,%2 %3x%4]")
            .arg(b.left, 0, 'f', 1)
            .arg(b.top, 0, 'f', 1)
            .arg(b.right - b.left, 0, 'f', 1)
            .arg(b.bottom - b.top, 0, 'f', 1);
    };
    const auto& texts = engine.textBoxes;
    // Each text is tested against every line and mark, so a label across three segments of a curve
    // is reported three times.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (const plot::Segment& line : engine.lines)
            if (plot::Crosses(line, texts[i]))
                found << name(texts[i]) + QStringLiteral(" crosses a line from %1,%2 to %3,%4")
                                              .arg(line.from.x)
                                              .arg(line.from.y)
                                              .arg(line.to.x)
                                              .arg(line.to.y);
        for (const plot::Box& mark : engine.marks)
            if (mark.Overlaps(texts[i])) found << name(texts[i]) + " covers a mark";
        // Starting after i reports a pair once and never compares a text with itself: three texts
        // give the pairs 0-1, 0-2 and 1-2.
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            if (texts[i].Overlaps(texts[j]))
                found << name(texts[i]) + " overlaps the text at " + name(texts[j]);
    }
    return found;
}

struct Painted {
    int primitives;
    int texts;
    int nonFinite;
};

// Paints once into a fresh device and returns the counts by value, since the device ends with the
// call. The grid and interval colours stay unset, as the recorded lines are not used here.
Painted PaintInto(const fit::FitResult& result, plot::View view, QSize size) {
    RecordingDevice device(size);
    {
        // The inner block ends the painter before the counts are read and before its device is
        // destroyed.
        QPainter painter(&device);
        plot::PaintFit(painter, QRectF(QPointF(0, 0), QSizeF(size)), result, view,
                       plot::ColorsFor(QPalette()));
    }
    return {device.Engine().primitives, device.Engine().texts, device.Engine().nonFinite};
}

}  // namespace

class PlotPaintTest : public QObject {
    Q_OBJECT

  private slots:
    void everyShapePaintsFiniteCoordinates_data() {
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<bool>("moveStatementsOut");
        // Each row holds the four texts in the order Calculate takes them: the lower statement's
        // percentage and value, then the upper one's. The uniform row is met by Beta(1, 1), with
        // 25 % below 0.25 and 75 % below 0.75.
        const QList<std::pair<const char*, QStringList>> shapes = {
            {"first example (a and b below 1)", Texts(worked::Inputs(worked::First()))},
            {"a below 1", {"50", "0.05", "90", "0.5"}},
            {"b below 1", {"10", "0.5", "50", "0.95"}},
            {"n = 262144", Texts(worked::Inputs(worked::Named("NeverMetSkipsBisection")))},
            {"uniform", {"25", "0.25", "75", "0.75"}},
            {"approximate near 0", {"5", "0.0001", "95", "0.001"}},
            {"bell", Texts(worked::Inputs(worked::Named("BisectFrom32")))},
        };
        for (const auto& [name, inputs] : shapes) {
            QTest::newRow(name) << inputs << false;
        }
        // The spike's statements moved far away from its mass: drawn at the
        // edges.
        QTest::newRow("statements outside the range")
            << Texts(worked::Inputs(worked::Named("NeverMetSkipsBisection"))) << true;
    }

    void everyShapePaintsFiniteCoordinates() {
        QFETCH(QStringList, inputs);
        QFETCH(bool, moveStatementsOut);
        CalculatorSession session;
        session.Calculate(inputs[0], inputs[1], inputs[2], inputs[3]);
        QCOMPARE(session.ErrorTexts(), QStringList());
        // A copy, so that moving the statements leaves the calculator's own result alone.
        fit::FitResult result = *Vantrel->LatestFit();
        if (moveStatementsOut) {
            // The value and its text change together so that they agree. The fitted a and b stay,
            // which is what puts the statements away from the mass.
            result.statements.lower.x = 0.2L;
            result.statements.lower.xText = "0.2";
            result.statements.upper.x = 0.9L;
            result.statements.upper.xText = "0.9";
        }
        for (plot::View view : {plot::View::Density, plot::View::Cumulative}) {
            // The two smallest sizes leave hardly any room for the plot area, where a scale worked
            // out from the remaining width or height is most likely to break down.
            for (QSize size : {QSize(800, 500), QSize(1600, 1000), QSize(60, 40), QSize(1, 1)}) {
                const Painted painted = PaintInto(result, view, size);
                QCOMPARE(painted.nonFinite, 0);
                // The curve, the axes, the marks and their labels are there.
                QVERIFY(painted.primitives > 10);
                // Both limits hold at 1 by 1 as well, so a painter that skipped tiny plots would
                // fail here.
                QVERIFY(painted.texts > 8);
            }
        }
    }

    // No text crosses a line, covers a mark or overlaps another text, over
    // the shapes above, in both views, from a large plot down to the
    // smallest the window allows; the statements' labels are always there.
    void labelsKeepClearOfLinesAndEachOther_data() { everyShapePaintsFiniteCoordinates_data(); }

    void labelsKeepClearOfLinesAndEachOther() {
        QFETCH(QStringList, inputs);
        QFETCH(bool, moveStatementsOut);
        CalculatorSession session;
        session.Calculate(inputs[0], inputs[1], inputs[2], inputs[3]);
        QCOMPARE(session.ErrorTexts(), QStringList());
        fit::FitResult result = *Vantrel->LatestFit();
        if (moveStatementsOut) {
            result.statements.lower.x = 0.2L;
            result.statements.lower.xText = "0.2";
            result.statements.upper.x = 0.9L;
            result.statements.upper.xText = "0.9";
        }
        // The same Colors value goes to the engine and to the painter, so the pens match the
        // colours to leave out.
        const plot::Colors colors = plot::ColorsFor(QPalette());
        for (plot::View view : {plot::View::Density, plot::View::Cumulative}) {
            for (QSize size : {QSize(1600, 1000), QSize(800, 500), QSize(640, 400), QSize(420, 300),
                               QSize(320, 220)}) {
                // A new device for each view and size starts with empty lists; otherwise labels
                // would be held against lines of an earlier plot.
                RecordingDevice device(size);
                device.Engine().grid = colors.grid;
                device.Engine().interval = colors.interval;
                {
                    QPainter painter(&device);
                    plot::PaintFit(painter, QRectF(QPointF(0, 0), QSizeF(size)), result, view,
                                   colors);
                }
                const QString where =
                    QStringLiteral("%1 view at %2x%3")
                        .arg(view == plot::View::Density ? "density" : "cumulative")
                        .arg(size.width())
                        .arg(size.height());
                const QStringList collisions = Collisions(device.Engine());
                QVERIFY2(collisions.isEmpty(),
                         qPrintable(where + ": " + collisions.join(QStringLiteral("; "))));
                // Tick labels, titles, the interval and both statements.
                QVERIFY2(device.Engine().textBoxes.size() >= 8, qPrintable(where));
            }
        }
    }

    // A result the distribution cannot be drawn from says so and draws no
    // curve from invalid numbers.
    void resultsWithoutADistribution_data() {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<bool>("fitted");
        QTest::newRow("not evaluated") << 0.5 << 0.5 << false;
        // Here m becomes 0.5 / inf = 0 and n becomes infinite. With a NaN both are NaN, and with a
        // of 0 they are 0 and 2.
        QTest::newRow("infinite b") << 0.5 << qInf() << true;
        QTest::newRow("NaN a") << qQNaN() << 2.0 << true;
        QTest::newRow("zero a") << 0.0 << 2.0 << true;
    }

    // Builds the result by hand, without the fitter, so that a and b can hold values chosen for
    // the test. Every row must still produce some text and no number that is not finite.
    void resultsWithoutADistribution() {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(bool, fitted);
        fit::FitResult result;
        result.outcome = fit::Outcome::Approximate;
        result.statements = {{5, 0.15L, "0.15"}, {15, 0.75L, "0.75"}};
        result.a = a;
        result.b = b;
        result.m = a / (a + b);
        result.n = a + b;
        // Without this the result counts as not evaluated, although a and b of 0.5 would make a
        // valid Beta.
        if (fitted) result.fitted = fit::FittedNumbers{};
        for (plot::View view : {plot::View::Density, plot::View::Cumulative}) {
            const Painted painted = PaintInto(result, view, QSize(400, 300));
            QCOMPARE(painted.nonFinite, 0);
            QCOMPARE(painted.texts > 0, true);
        }
    }
};

// The test class is local to this source file, so callers get it as a plain QObject that they own.
std::unique_ptr<QObject> MakePlotPaintTest() {
    return std::make_unique<PlotPaintTest>();
}

#include "PlotPaintTest.moc"
