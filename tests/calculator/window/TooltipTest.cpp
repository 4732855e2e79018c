// The hint on the two result panels: none before the first calculation; after
// one, the shape parameters and the fitted distribution's quantiles beside
// the x values asked for, and the verdict, with the two panels in a warning
// colour when it is not a fit. Working it out leaves the solver as the solve
// left it.

#include <QApplication>
#include <QHelpEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QToolTip>

#include "CalculatorSession.h"
#include "WindowTests.h"
#include "WorkedExampleTexts.h"
#include "numerics/BetaUnit.h"
#include "solver/ParamUnit.h"

namespace {

// The panel's background as drawn.
QColor Background(const QLabel* panel) {
    return panel->palette().color(QPalette::Window);
}

// Every line of a hint within the readable width.
bool LinesFit(const QString& hint) {
    for (const QString& line : hint.split('\n')) {
        if (line.size() > 60) return false;
    }
    return true;
}

// The number after "label" on its own line of the hint.
double NumberAfter(const QString& hint, const QString& label) {
    const QRegularExpression pattern(QRegularExpression::escape(label) +
                                     QStringLiteral("\\s*([-0-9.E]+)"));
    const QRegularExpressionMatch match = pattern.match(hint);
    return match.hasMatch() ? match.captured(1).toDouble() : -1.0;
}

bool Near(double value, double expected, double tolerance) {
    return std::abs(value - expected) <= tolerance;
}

// Everything of the solver and the evaluator a quantile search could touch.
struct SearchState {
    int brack1Count;
    int brack1Peak;
    int brack2Peak;
    int brack3Peak;
    std::string highCell;
    long double x;
    long double a;
    long double b;

    static SearchState Now() {
        return {ParamForm->Brack1Count,
                ParamForm->Brack1Peak,
                ParamForm->Brack2Peak,
                ParamForm->Brack3Peak,
                ParamForm->Panel6->Caption(),
                BetaForm->X,
                BetaForm->A,
                BetaForm->B};
    }
    bool operator==(const SearchState&) const = default;
};

}  // namespace

class TooltipTest : public QObject {
    Q_OBJECT

  private slots:
    void noHintBeforeTheFirstCalculation() {
        CalculatorSession session;
        QVERIFY(session.Label("Panel1")->toolTip().isEmpty());
        QVERIFY(session.Label("Panel2")->toolTip().isEmpty());
        session.Retype("Edit1", "abc");
        session.Click("Button1");
        QVERIFY(session.Label("Panel1")->toolTip().isEmpty());
    }

    // Reference values from mpmath (tests/reference/first_example.tsv) for
    // n = 0.53955078125 and m = 0.88611364: a, b and the 5 % and 15 %
    // quantiles (the searches stop within 1e-8 in probability, about 6e-8 in
    // x here).
    void hintAfterAFit() {
        const auto reference = FirstExampleReference();
        QCOMPARE(reference.size(), std::size_t{4});
        CalculatorSession session;
        session.Click("Button1");
        const QString hint = session.Label("Panel1")->toolTip();
        QCOMPARE(session.Label("Panel2")->toolTip(), hint);
        QVERIFY2(
            Near(NumberAfter(hint, QString::fromUtf8("a = n\u00B7m =")), reference.at("a"), 2e-8),
            qPrintable(hint));
        QVERIFY2(Near(NumberAfter(hint, QString::fromUtf8("b = n\u00B7(1 \u2212 m) =")),
                      reference.at("b"), 2e-9),
                 qPrintable(hint));
        // A percentage keeps its sign by a no-break space.
        QVERIFY2(Near(NumberAfter(hint, QString::fromUtf8("5\u00A0% quantile:")),
                      reference.at("quantile05"), 2e-7),
                 qPrintable(hint));
        QVERIFY2(Near(NumberAfter(hint, QString::fromUtf8("15\u00A0% quantile:")),
                      reference.at("quantile15"), 2e-7),
                 qPrintable(hint));
        QVERIFY(hint.contains(QStringLiteral("(asked 0.15)")));
        QVERIFY(hint.contains(QStringLiteral("(asked 0.75)")));
        QVERIFY2(hint.contains(QStringLiteral("\nfit: both statements met")), qPrintable(hint));
        QVERIFY2(hint.startsWith(QString::fromUtf8("a = n\u00B7m =")), qPrintable(hint));
        QVERIFY2(LinesFit(hint), qPrintable(hint));
    }

    void hintWarnsWhenTheResultMissesAStatement_data() {
        QTest::addColumn<QString>("lowerQ");
        QTest::addColumn<QString>("lowerX");
        QTest::addColumn<QString>("upperQ");
        QTest::addColumn<QString>("upperX");
        QTest::addColumn<QString>("reason");
        QTest::newRow("bisection skipped") << "5"
                                           << "0.5"
                                           << "95"
                                           << "0.5001"
                                           << "no-bracket: the lower statement";
        QTest::newRow("bisection at its limit") << "1"
                                                << "0.001"
                                                << "1"
                                                << "0.01"
                                                << "iteration-limit: the bisection";
        QTest::newRow("tolerance met, statement missed") << "5"
                                                         << "0.0001"
                                                         << "95"
                                                         << "0.001"
                                                         << "approximate: the solver met";
    }

    // a and b agree with the mean fraction and total on the panels; both
    // panels turn to the warning colour, and the next fit brings the normal
    // look back.
    void hintWarnsWhenTheResultMissesAStatement() {
        QFETCH(QString, lowerQ);
        QFETCH(QString, lowerX);
        QFETCH(QString, upperQ);
        QFETCH(QString, upperX);
        QFETCH(QString, reason);
        CalculatorSession session;
        const QColor normal = Background(session.Label("Panel1"));
        session.Calculate(lowerQ, lowerX, upperQ, upperX);
        QCOMPARE(session.ErrorTexts(), QStringList());
        const QString hint = session.Label("Panel2")->toolTip();
        QVERIFY2(hint.contains(reason), qPrintable(hint));
        QVERIFY2(LinesFit(hint), qPrintable(hint));
        const double mean = session.Label("Panel1")->text().toDouble();
        const double total = session.Label("Panel2")->text().toDouble();
        const double a = NumberAfter(hint, QString::fromUtf8("a = n\u00B7m ="));
        const double b = NumberAfter(hint, QString::fromUtf8("b = n\u00B7(1 \u2212 m) ="));
        QVERIFY2(Near((a + b) / total, 1, 1e-7), qPrintable(hint));
        QVERIFY2(Near(a / (a + b), mean, 1e-7), qPrintable(hint));
        QVERIFY(hint.contains(QStringLiteral("(asked %1)").arg(lowerX)));
        QVERIFY(hint.contains(QStringLiteral("(asked %1)").arg(upperX)));
        for (const char* name : {"Panel1", "Panel2"}) {
            QVERIFY(Background(session.Label(name)) != normal);
        }
        QCOMPARE(Background(session.Label("Panel3")), normal);

        CalculateExample(session, worked::First());
        for (const char* name : {"Panel1", "Panel2"}) {
            QCOMPARE(Background(session.Label(name)), normal);
        }
        QVERIFY(session.Label("Panel1")->toolTip().contains(QStringLiteral("\nfit: ")));
    }

    void hintStaysAfterAFailedCalculation() {
        CalculatorSession session;
        session.Click("Button1");
        const QString hint = session.Label("Panel1")->toolTip();
        session.Retype("Edit2", "");
        session.Click("Button1");
        QCOMPARE(session.ErrorTexts().size(), 1);
        QCOMPARE(session.Label("Panel1")->toolTip(), hint);
    }

    void hintShowsWhenThePointerRestsOnAPanel() {
        CalculatorSession session;
        session.Click("Button1");
        QLabel* panel = session.Label("Panel2");
        QHelpEvent help(QEvent::ToolTip, QPoint(10, 10), panel->mapToGlobal(QPoint(10, 10)));
        QCoreApplication::sendEvent(panel, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), panel->toolTip());
        QToolTip::hideText();
    }

    void hintAgreesWithTheTool_data() {
        QTest::addColumn<QStringList>("statements");
        QTest::newRow("fit") << Texts(worked::Inputs(worked::First()));
        QTest::newRow("approximate") << QStringList{"5", "0.0001", "95", "0.001"};
        QTest::newRow("no-bracket")
            << Texts(worked::Inputs(worked::Named("MetAt65536SkipsBisection")));
        QTest::newRow("reverse order")
            << Texts(worked::Inputs(worked::Named("ReverseOrderSkipsBisection")));
        QTest::newRow("iteration-limit") << QStringList{"1", "0.001", "1", "0.01"};
    }

    // The window and vantrel-solve describe the same solve in the same
    // words: outcome, note (with the fitted percentages), a and b.
    void hintAgreesWithTheTool() {
        QFETCH(QStringList, statements);
        QProcess tool;
        tool.start(QStringLiteral(VANTREL_SOLVE_PATH), statements);
        QVERIFY(tool.waitForFinished(60000));
        const QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).split('\n');
        QVERIFY2(lines.size() >= 2, qPrintable(lines.join('\n')));
        const QStringList row = lines[1].split('\t');
        QCOMPARE(row.size(), 13);

        CalculatorSession session;
        session.Calculate(statements[0], statements[1], statements[2], statements[3]);
        QCOMPARE(session.ErrorTexts(), QStringList());
        QString hint = session.Label("Panel1")->toolTip();
        QCOMPARE(NumberAfter(hint, QString::fromUtf8("a = n\u00B7m =")), row[6].toDouble());
        QCOMPARE(NumberAfter(hint, QString::fromUtf8("b = n\u00B7(1 \u2212 m) =")),
                 row[7].toDouble());
        const QString verdict = row[11] + QStringLiteral(": ") + row[12];
        const qsizetype at = hint.indexOf(row[11] + QStringLiteral(": "));
        QVERIFY2(at > 0 && hint[at - 1] == '\n', qPrintable(hint));
        // The same words; the hint keeps each percentage with its sign by a
        // no-break space, the tool writes a plain one.
        QCOMPARE(hint.mid(at).replace('\n', ' ').replace(QChar(0x00A0), ' '), verdict);
    }

    // The window's calculation leaves the same solver and evaluator state as
    // the bare solve with the same inputs.
    void hintLeavesTheSolverAsTheSolveLeftIt() {
        CalculatorSession session;
        session.Click("Button1");
        QVERIFY(!session.Label("Panel1")->toolTip().isEmpty());
        const SearchState afterWindow = SearchState::Now();
        ParamForm->Solve();
        QVERIFY(SearchState::Now() == afterWindow);
    }
};

std::unique_ptr<QObject> MakeTooltipTest() {
    return std::make_unique<TooltipTest>();
}

#include "TooltipTest.moc"
