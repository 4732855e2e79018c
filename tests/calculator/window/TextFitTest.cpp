// Every caption, heading and value of the calculator whole inside its
// control: in the face picked for the layout's "MS Sans Serif", at the
// designed pixel size or one reduced just enough, for every text the result
// panels can show. CTest runs this class with the fonts the deps install and
// again with DejaVu Sans as the only face.

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTest>
#include <cstdlib>
#include <string>

#include "CalculatorSession.h"
#include "WindowTests.h"
#include "calculator/MainUnit.h"
#include "platform/NumberText.h"
#include "platform/qt/Appearance.h"
#include "platform/qt/FormWindow.h"

namespace {

// The faces that suit the layout, best first.
const QStringList kSuitableFaces = {"Liberation Sans", "DejaVu Sans Condensed", "DejaVu Sans"};

platform::Control* FindControl(platform::Control& parent, const QString& name) {
    for (platform::Control* child : parent.Children()) {
        if (QString::fromStdString(child->Name()) == name) return child;
        if (platform::Control* found = FindControl(*child, name)) return found;
    }
    return nullptr;
}

QString ShownText(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(widget)) return group->title();
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
    return {};
}

// The rectangle a widget's text is drawn in, as Qt itself lays it out.
QRect DrawnTextRect(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->contentsRect();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.rect = button->rect();
        QRect r = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        // The glyph and the push button's gap after it come off the left.
        if (!button->icon().isNull()) r.setLeft(r.left() + button->iconSize().width() + 4);
        return r;
    }
    if (qobject_cast<const QGroupBox*>(widget) != nullptr) {
        // The caption is drawn from 8 pixels in.
        return widget->rect().adjusted(8, 0, 0, 0);
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = edit->rect();
        option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
        QRect r = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
        const QMargins text = edit->textMargins();
        // The line edit keeps 2 pixels clear left and right, 1 above and below.
        return r.adjusted(text.left() + 2, text.top() + 1, -text.right() - 2, -text.bottom() - 1);
    }
    return {};
}

// The longest texts of each shape the display format writes (8 significant
// digits, fixed from 0.0001 to below 1E8, else d.dddddddEx with an exponent
// of up to four digits), made of the face's widest digits.
QStringList DisplayFormatShapes(const QFontMetrics& metrics, QChar separator) {
    QChar widest = '0';
    QChar widestLeading = '1';
    for (QChar d = '0'; d <= '9'; d = QChar(d.unicode() + 1)) {
        if (metrics.horizontalAdvance(d) > metrics.horizontalAdvance(widest)) widest = d;
        if (d != '0' && metrics.horizontalAdvance(d) > metrics.horizontalAdvance(widestLeading))
            widestLeading = d;
    }
    const auto digits = [&](int n) { return QString(n, widest); };
    QStringList shapes;
    // Fixed with 1 to 8 digits before the separator.
    for (int whole = 1; whole <= 8; ++whole) {
        QString text = QString(widestLeading) + digits(whole - 1);
        if (whole < 8) text += separator + digits(8 - whole);
        shapes << text;
    }
    // Fixed below 1: up to three zeros after the separator.
    for (int zeros = 0; zeros <= 3; ++zeros) {
        shapes << QString("0") + separator + QString(zeros, '0') + widestLeading + digits(7);
    }
    // Scientific, exponents of one to four digits either way.
    for (int length = 1; length <= 4; ++length) {
        const QString mantissa = QString(widestLeading) + separator + digits(7) + "E";
        shapes << mantissa + widestLeading + digits(length - 1);
        shapes << mantissa + "-" + widestLeading + digits(length - 1);
    }
    shapes << "NAN"
           << "INF";
    QStringList all = shapes;
    for (const QString& shape : shapes) all << "-" + shape;
    return all;
}

}  // namespace

class TextFitTest : public QObject {
    Q_OBJECT

  private:
    // The text fits where Qt draws it, and the font is the designed one,
    // made smaller only where the designed size would not fit.
    static void CheckFits(QWidget* widget, const char* context) {
        const QString what = widget->objectName() + " \"" + ShownText(widget) + "\" " + context;
        const QFont font = widget->font();
        const QFontMetrics metrics(font);
        const QRect room = DrawnTextRect(widget);
        const QString text = ShownText(widget);
        QVERIFY2(metrics.horizontalAdvance(text) <= room.width(),
                 qPrintable(what + ": " + QString::number(metrics.horizontalAdvance(text)) +
                            " px wide in " + QString::number(room.width())));
        QVERIFY2(metrics.height() <= room.height(),
                 qPrintable(what + ": " + QString::number(metrics.height()) + " px high in " +
                            QString::number(room.height())));
        QCOMPARE(QFontInfo(font).family(), platform::qt::InterfaceFace("MS Sans Serif"));

        const platform::Control* control = FindControl(*Vantrel, widget->objectName());
        QVERIFY2(control != nullptr, qPrintable(what));
        const int designed = std::abs(control->EffectiveFont().height);
        QVERIFY2(font.pixelSize() <= designed, qPrintable(what));
        if (font.pixelSize() < designed && qobject_cast<QLineEdit*>(widget) == nullptr) {
            QFont larger = font;
            larger.setPixelSize(font.pixelSize() + 1);
            const QSize extent = platform::qt::TextExtent(*widget, larger);
            const QSize limit = platform::qt::TextRoom(*widget);
            QVERIFY2(extent.width() > limit.width() || extent.height() > limit.height(),
                     qPrintable(what + ": reduced more than needed"));
        }
    }

    static void CheckEveryControl(const CalculatorSession& session, const char* context) {
        const auto widgets = session.Window()->findChildren<QWidget*>();
        int checked = 0;
        for (QWidget* widget : widgets) {
            // The percentage boxes' arrow buttons belong to their box.
            if (FindControl(*Vantrel, widget->objectName()) == nullptr) continue;
            CheckFits(widget, context);
            if (QTest::currentTestFailed()) return;
            ++checked;
        }
        QCOMPARE(checked, 23);
    }

  private slots:
    void initTestCase() {
        const QString only = qEnvironmentVariable("VANTREL_TEST_ONLY_FACE");
        if (!only.isEmpty() && !QFontDatabase::families().contains(only)) {
            QSKIP(qPrintable(only + " is not installed (Debian package fonts-dejavu-core, "
                                    "which scripts/deps.sh installs)"));
        }
    }

    void faceIsPickedFromTheInstalledOnes() {
        const QStringList installed = QFontDatabase::families();
        QString expected = "MS Sans Serif";
        for (const QString& face : kSuitableFaces) {
            if (installed.contains(face, Qt::CaseInsensitive)) {
                expected = face;
                break;
            }
        }
        QCOMPARE(platform::qt::InterfaceFace("MS Sans Serif"), expected);
        // The run with a single face says which one it must be.
        const QString only = qEnvironmentVariable("VANTREL_TEST_ONLY_FACE");
        if (!only.isEmpty()) {
            QCOMPARE(installed.filter(QRegularExpression("^(Liberation|DejaVu)")),
                     QStringList{only});
            QCOMPARE(expected, only);
        }
        CalculatorSession session;
        QCOMPARE(QFontInfo(session.Widget("Lower")->font()).family(), expected);
    }

    void everyControlFitsAtStart() {
        CalculatorSession session;
        CheckEveryControl(session, "at start");
    }

    void everyControlFitsAfterCalculating_data() {
        QTest::addColumn<QString>("lowerQ");
        QTest::addColumn<QString>("lowerX");
        QTest::addColumn<QString>("upperQ");
        QTest::addColumn<QString>("upperX");
        QTest::newRow("first example") << "5"
                                       << "0.15"
                                       << "15"
                                       << "0.75";
        QTest::newRow("1/0.01, 99/0.05") << "1"
                                         << "0.01"
                                         << "99"
                                         << "0.05";
        QTest::newRow("5/0.0001, 95/0.001") << "5"
                                            << "0.0001"
                                            << "95"
                                            << "0.001";
        QTest::newRow("5/0.2, 95/0.6") << "5"
                                       << "0.2"
                                       << "95"
                                       << "0.6";
    }

    void everyControlFitsAfterCalculating() {
        QFETCH(QString, lowerQ);
        QFETCH(QString, lowerX);
        QFETCH(QString, upperQ);
        QFETCH(QString, upperX);
        CalculatorSession session;
        const QStringList before = session.PanelTexts();
        session.Calculate(lowerQ, lowerX, upperQ, upperX);
        QVERIFY(session.PanelTexts() != before);
        QVERIFY(session.Errors().empty());
        CheckEveryControl(session, "after calculating");
    }

    // Every shape of m and n, in both separators, on the panels that show
    // them; the counts on theirs. The font follows each new text, down as
    // well as up.
    void resultPanelsFitEveryText() {
        CalculatorSession session;
        const QFontMetrics designed(session.Label("Panel1")->font());
        QStringList values;
        for (const QChar separator : {QChar('.'), QChar(',')})
            values << DisplayFormatShapes(designed, separator);
        values << "0.025893047"
               << "0.00052618049"
               << "2.4209727E-5"
               << "2.9996561E-13"
               << "-1.2345678E-10"
               << QString::fromStdString(platform::FormatGeneral(1.0e-4931L, 8, '.'))
               << QString::fromStdString(platform::FormatGeneral(-1.1e4932L, 8, '.'));
        for (const char* name : {"Panel1", "Panel2"}) {
            platform::Control* panel = FindControl(*Vantrel, name);
            for (const QString& value : values) {
                panel->SetCaption(value.toStdString());
                QCOMPARE(session.Label(name)->text(), value);
                CheckFits(session.Label(name), "as a result");
                if (QTest::currentTestFailed()) return;
            }
            // A short text comes back at the designed size.
            panel->SetCaption("1");
            QCOMPARE(session.Label(name)->font().pixelSize(), 19);
        }
        for (const char* name : {"Panel3", "Panel4", "Panel5"}) {
            platform::Control* panel = FindControl(*Vantrel, name);
            for (const std::int32_t count : {0, 7, 99, 12345, 2147483647}) {
                panel->SetCaption(platform::IntToText(count));
                CheckFits(session.Label(name), "as a count");
                if (QTest::currentTestFailed()) return;
            }
        }
    }
};

std::unique_ptr<QObject> MakeTextFitTest() {
    return std::make_unique<TextFitTest>();
}

#include "TextFitTest.moc"
