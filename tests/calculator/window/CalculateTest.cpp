// "Calculate Parameters" through the window: the results of worked examples,
// inputs that do not read, the evaluator's console error with standard
// output closed, and what a failed calculation leaves behind.

#include <unistd.h>
#include <QTest>
#include <cstdio>

#include "CalculatorSession.h"
#include "WindowTests.h"
#include "WorkedExampleTexts.h"
#include "platform/NumberText.h"
#include "solver/ParamUnit.h"

namespace {

// Compared as a list, so the order has to be that of PanelTexts, Panel1 to Panel5.
const QStringList kDesignCaptions = {"Panel1", "Panel2", "Panel3", "Panel4", "Panel5"};
// Computed during static initialization, so ShownPanels and worked::First have to work without an
// application object.
const QStringList kFirstResults = ShownPanels(worked::First());

// Standard output closed for the lifetime of the object, as for a program
// started without a console.
class ClosedStandardOutput {
  public:
    ClosedStandardOutput() {
        // Text still in the stdio buffer has to go out while the descriptor is open; flushed
        // later, it would meet a closed descriptor and be lost.
        std::fflush(stdout);
        // dup gives a second descriptor for the same open file, which keeps that file reachable
        // after number 1 is closed.
        saved_ = dup(STDOUT_FILENO);
        close(STDOUT_FILENO);
    }
    ~ClosedStandardOutput() {
        // Puts the saved file back under its old number, after which the spare descriptor is no
        // longer needed. Later writes to stdout work as before.
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }
    // A copy would restore and close the same saved descriptor a second time.
    ClosedStandardOutput(const ClosedStandardOutput&) = delete;
    ClosedStandardOutput& operator=(const ClosedStandardOutput&) = delete;

  private:
    int saved_;
};

}  // namespace

class CalculateTest : public QObject {
    Q_OBJECT

  private slots:
    void designCaptionsUntilFirstCalculation() {
        CalculatorSession session;
        QCOMPARE(session.PanelTexts(), kDesignCaptions);
    }

    void firstCalculationWithTheInitialInputs() {
        CalculatorSession session;
        session.Click("Button1");
        QCOMPARE(session.ErrorTexts(), QStringList());
        QCOMPARE(session.PanelTexts(), kFirstResults);
    }

    void workedExamples_data() {
        QTest::addColumn<QString>("lowerQ");
        QTest::addColumn<QString>("lowerX");
        QTest::addColumn<QString>("upperQ");
        QTest::addColumn<QString>("upperX");
        QTest::addColumn<QStringList>("panels");
        for (const worked::Example& example : worked::Solved()) {
            // Texts come in the order lower percentage, lower x, upper percentage, upper x, which
            // is also the order Calculate takes them in.
            const QStringList in = Texts(worked::Inputs(example));
            QTest::newRow(example.name)
                << in[0] << in[1] << in[2] << in[3] << ShownPanels(example);
        }
    }

    void workedExamples() {
        QFETCH(QString, lowerQ);
        QFETCH(QString, lowerX);
        QFETCH(QString, upperQ);
        QFETCH(QString, upperX);
        QFETCH(QStringList, panels);
        CalculatorSession session;
        session.Calculate(lowerQ, lowerX, upperQ, upperX);
        QCOMPARE(session.ErrorTexts(), QStringList());
        QCOMPARE(session.PanelTexts(), panels);
    }

    void unreadableXValue_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("abc lower") << "Edit1"
                                   << "abc"
                                   << "'abc' is not a valid floating point value.";
        QTest::newRow("empty upper") << "Edit2"
                                     << ""
                                     << "'' is not a valid floating point value.";
        // The comma is refused because the decimal separator in force is the point;
        // localeChangeRereadsTheDecimalSeparator shows the reverse case.
        QTest::newRow("comma") << "Edit1"
                               << "0,15"
                               << "'0,15' is not a valid floating point value.";
        // The message quotes the box's text as typed: the blanks on both sides of the x must still
        // be there.
        QTest::newRow("spaces kept") << "Edit2"
                                     << " x "
                                     << "' x ' is not a valid floating point value.";
    }

    // At start and after a calculation: the box, and the panels unchanged.
    void unreadableXValue() {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        CalculatorSession session;
        session.Retype(qPrintable(box), text);
        session.Click("Button1");
        QCOMPARE(session.ErrorTexts(), QStringList{message});
        QCOMPARE(session.PanelTexts(), kDesignCaptions);

        // Just one box was spoiled, so giving it back its initial value makes the inputs the first
        // example again.
        session.Retype(qPrintable(box), box == "Edit1" ? "0.15" : "0.75");
        session.Click("Button1");
        QCOMPARE(session.PanelTexts(), kFirstResults);
        session.Retype(qPrintable(box), text);
        session.Click("Button1");
        // The session's list of errors grows and is not cleared by a good calculation, so the
        // second failure adds its message to the first.
        QCOMPARE(session.ErrorTexts(), (QStringList{message, message}));
        QCOMPARE(session.PanelTexts(), kFirstResults);
    }

    void lowerXIsStoredBeforeTheUpperBoxFails() {
        CalculatorSession session;
        session.Retype("Edit1", "0.25");
        session.Retype("Edit2", "");
        session.Click("Button1");
        QCOMPARE(session.ErrorTexts(), QStringList{"'' is not a valid floating point value."});
        // 0.25 is exact in binary, so comparing with == is sound here. The lower x is read and
        // stored before the upper box is looked at.
        QVERIFY(ParamForm->LowerX == 0.25L);
        // Nothing after the failing read ran.
        QVERIFY(ParamForm->UpperX == 0);
        // Still zero, as in a new form, which shows that the percentages are read after both x
        // values.
        QCOMPARE(ParamForm->LowerQ, 0);
    }

    void upperXOutsideTheUnitIntervalWithStandardOutputClosed_data() {
        QTest::addColumn<QString>("upperX");
        QTest::newRow("1.5") << "1.5";
        QTest::newRow("-0.2") << "-0.2";
    }

    void upperXOutsideTheUnitIntervalWithStandardOutputClosed() {
        QFETCH(QString, upperX);
        CalculatorSession session;
        // A good calculation first, so that the panels hold results which the failing one must
        // leave alone.
        session.Click("Button1");
        session.Retype("Edit2", upperX);
        {
            // The inner block keeps the output closed for the click alone. It has to be open again
            // before the comparisons, because QTest may report on it.
            const ClosedStandardOutput closed;
            session.Click("Button1");
        }
        QCOMPARE(session.ErrorTexts(), QStringList{"I/O error 103."});
        QCOMPARE(session.PanelTexts(), kFirstResults);
        // All four inputs were stored before the solve failed.
        QVERIFY(ParamForm->UpperX == platform::TextToExtended(upperX.toStdString()));
        QCOMPARE(ParamForm->UpperQ, 15);
    }

    void localeChangeRereadsTheDecimalSeparator() {
        CalculatorSession session;
        // The box still holds 0.15 with a point, so changing the separator after the form was made
        // turns its text into one that does not read.
        platform::SetDecimalSeparator(',');
        session.Click("Button1");
        QCOMPARE(session.ErrorTexts(), QStringList{"'0.15' is not a valid floating point value."});
        // The test runs under the C locale, whose separator is the point.
        QEvent localeChange(QEvent::LocaleChange);
        // sendEvent delivers at once, so the separator has been read again when the call returns.
        QCoreApplication::sendEvent(QCoreApplication::instance(), &localeChange);
        QCOMPARE(platform::DecimalSeparator(), '.');
        session.Click("Button1");
        // Still the one error from before the locale change: the second click added none.
        QCOMPARE(session.ErrorTexts().size(), 1);
        QCOMPARE(session.PanelTexts(), kFirstResults);
    }
};

std::unique_ptr<QObject> MakeCalculateTest() {
    return std::make_unique<CalculateTest>();
}

#include "CalculateTest.moc"
