// SPDX-License-Identifier: GPL-3.0-or-later
// Painting every kind of shape, in both views and at any size, hands the
// paint engine finite coordinates only: a recording paint device checks
// every point, line, rectangle, path, text position and transform.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTest>
#include <cmath>

#include "CalculatorSession.h"
#include "WindowTests.h"
#include "calculator/MainUnit.h"
#include "plot/PlotPainter.h"

namespace {

class RecordingEngine : public QPaintEngine {
  public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice* /*device*/) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override {
        const QTransform t = state.transform();
        Check({t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()});
        if (state.state() & QPaintEngine::DirtyClipRegion) {
            for (const QRect& r : state.clipRegion()) Check(QRectF(r));
        }
        if (state.state() & QPaintEngine::DirtyClipPath) Check(state.clipPath());
    }
    void drawPath(const QPainterPath& path) override {
        ++primitives;
        Check(path);
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode /*mode*/) override {
        ++primitives;
        for (int i = 0; i < count; ++i) Check(points[i]);
    }
    void drawLines(const QLineF* lines, int count) override {
        ++primitives;
        for (int i = 0; i < count; ++i) {
            Check(lines[i].p1());
            Check(lines[i].p2());
        }
    }
    void drawRects(const QRectF* rects, int count) override {
        ++primitives;
        for (int i = 0; i < count; ++i) Check(rects[i]);
    }
    void drawEllipse(const QRectF& rect) override {
        ++primitives;
        Check(rect);
    }
    void drawPoints(const QPointF* points, int count) override {
        ++primitives;
        for (int i = 0; i < count; ++i) Check(points[i]);
    }
    void drawTextItem(const QPointF& p, const QTextItem& /*item*/) override {
        ++texts;
        Check(p);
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
    int nonFinite = 0;

  private:
    void Check(std::initializer_list<qreal> values) {
        for (qreal v : values) {
            if (!std::isfinite(v)) ++nonFinite;
        }
    }
    void Check(const QPointF& p) { Check({p.x(), p.y()}); }
    void Check(const QRectF& r) { Check({r.x(), r.y(), r.width(), r.height()}); }
    void Check(const QPainterPath& path) {
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            Check({e.x, e.y});
        }
    }
};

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
                return static_cast<int>(devicePixelRatioFScale());
        }
        return 0;
    }

  private:
    QSize size_;
    mutable RecordingEngine engine_;
};

struct Painted {
    int primitives;
    int texts;
    int nonFinite;
};

Painted PaintInto(const fit::FitResult& result, plot::View view, QSize size) {
    RecordingDevice device(size);
    {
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
        const QList<std::pair<const char*, QStringList>> shapes = {
            {"first example (a and b below 1)", {"5", "0.15", "15", "0.75"}},
            {"a below 1", {"50", "0.05", "90", "0.5"}},
            {"b below 1", {"10", "0.5", "50", "0.95"}},
            {"n = 262144", {"5", "0.5", "95", "0.5001"}},
            {"uniform", {"25", "0.25", "75", "0.75"}},
            {"approximate near 0", {"5", "0.0001", "95", "0.001"}},
            {"bell", {"5", "0.2", "95", "0.6"}},
        };
        for (const auto& [name, inputs] : shapes) {
            QTest::newRow(name) << inputs << false;
        }
        // The spike's statements moved far away from its mass: drawn at the
        // edges.
        QTest::newRow("statements outside the range")
            << QStringList{"5", "0.5", "95", "0.5001"} << true;
    }

    void everyShapePaintsFiniteCoordinates() {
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
        for (plot::View view : {plot::View::Density, plot::View::Cumulative}) {
            for (QSize size : {QSize(800, 500), QSize(1600, 1000), QSize(60, 40), QSize(1, 1)}) {
                const Painted painted = PaintInto(result, view, size);
                QCOMPARE(painted.nonFinite, 0);
                // The curve, the axes, the marks and their labels are there.
                QVERIFY(painted.primitives > 10);
                QVERIFY(painted.texts > 8);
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
        QTest::newRow("infinite b") << 0.5 << qInf() << true;
        QTest::newRow("NaN a") << qQNaN() << 2.0 << true;
        QTest::newRow("zero a") << 0.0 << 2.0 << true;
    }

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
        if (fitted) result.fitted = fit::FittedNumbers{};
        for (plot::View view : {plot::View::Density, plot::View::Cumulative}) {
            const Painted painted = PaintInto(result, view, QSize(400, 300));
            QCOMPARE(painted.nonFinite, 0);
            QCOMPARE(painted.texts > 0, true);
        }
    }
};

std::unique_ptr<QObject> MakePlotPaintTest() {
    return std::make_unique<PlotPaintTest>();
}

#include "PlotPaintTest.moc"
