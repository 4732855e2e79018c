// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader finds: every control of the calculator, the arrows of
// its percentage boxes included, has a name of its own; the results describe
// the fit with its verdict; the distribution window's plot describes the fit
// it shows.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QTest>

#include "ResultsTestSupport.h"
#include "WindowTests.h"
#include "WorkedExampleTexts.h"
#include "calculator/MainUnit.h"
#include "fit/FitText.h"
#include "platform/NumberText.h"
#include "platform/qt/FormWindow.h"

namespace {

// One element as the accessibility tree reports it, copied out so that a test can search after the
// walk. The object pointer is borrowed and may be null, because an accessible element need not
// have a QObject behind it.
struct Node {
    QString name;
    QString description;
    QAccessible::Role role;
    QObject* object;
};

// Walks depth first and lists an element before its own children. The node passed in is not listed
// itself, so the window's own title does not count among the names.
void Collect(QAccessibleInterface* node, QList<Node>& into) {
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        // Qt may return null for a child index, and the recursion would dereference it.
        if (child == nullptr) continue;
        into << Node{child->text(QAccessible::Name), child->text(QAccessible::Description),
                     child->role(), child->object()};
        Collect(child, into);
    }
}

QList<Node> Tree(QWidget* window) {
    QList<Node> nodes;
    Collect(QAccessible::queryAccessibleInterface(window), nodes);
    return nodes;
}

// Returns the first match, or null when there is none. The pointer leads into the list's own
// storage, so the list must outlive it and stay unchanged.
const Node* Named(const QList<Node>& nodes, const QString& name) {
    for (const Node& node : nodes) {
        if (node.name == name) return &node;
    }
    return nullptr;
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

  private slots:
    void everyControlHasItsOwnName() {
        CalculatorSession session;
        session.Click("Button1");
        const QList<Node> nodes = Tree(session.Window());
        // The loop below would pass on an empty tree; this lower bound makes sure there is
        // something to check.
        QVERIFY(nodes.size() >= 27);  // 23 controls and 4 spin arrows
        QStringList names;
        for (const Node& node : nodes) {
            // Trimming makes a name of nothing but blanks fail as well. The message falls back to
            // an empty text for an element without an object.
            QVERIFY2(!node.name.trimmed().isEmpty(),
                     qPrintable(node.object != nullptr ? node.object->objectName() : QString()));
            // The list holds the names of the nodes before this one; the search comes before the
            // append, or each name would be found as its own duplicate.
            QVERIFY2(!names.contains(node.name), qPrintable(node.name));
            names << node.name;
        }
        // The loop above shows that names exist and differ; these are checked word for word, with
        // one arrow of each percentage box among them.
        for (const char* name :
             {"Lower quantile percentage", "Upper quantile percentage", "Lower quantile x",
              "Upper quantile x", "Alpha: mean fraction m", "Beta: total n",
              "Increase lower quantile percentage", "Decrease upper quantile percentage"}) {
            QVERIFY2(Named(nodes, QString::fromLatin1(name)) != nullptr, name);
        }
        // Nothing of it shows: the boxes keep their captions and texts.
        QCOMPARE(session.Edit("Edit1")->text(), QStringLiteral("0.15"));
        // Counts the labels inside the group box, so a label added merely to carry an accessible
        // name would raise the number above 5 and fail here.
        QCOMPARE(session.Widget("GroupBox1")->findChildren<QLabel*>().size(), 5);
    }

    // The verdict, which the panels show by their colour alone, is in their
    // description, with a and b.
    void resultsDescribeTheVerdict_data() {
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QString>("verdict");
        // The verdict column holds just the opening word of the verdict; the full text is taken
        // from the fit when the test runs.
        QTest::newRow("fit") << Texts(worked::Inputs(worked::First())) << "fit";
        QTest::newRow("approximate") << QStringList{"5", "0.0001", "95", "0.001"} << "approximate";
    }

    void resultsDescribeTheVerdict() {
        QFETCH(QStringList, inputs);
        QFETCH(QString, verdict);
        CalculatorSession session;
        session.Calculate(inputs[0], inputs[1], inputs[2], inputs[3]);
        const QList<Node> nodes = Tree(session.Window());
        const QString verdictText = QString::fromStdString(fit::VerdictText(*Vantrel->LatestFit()));
        // Both the description and verdictText come from the latest fit, so they could agree on a
        // wrong verdict; the opening word from the data row ties them to the outcome expected for
        // these inputs.
        QVERIFY(verdictText.startsWith(verdict));
        for (const char* name : {"Alpha: mean fraction m", "Beta: total n"}) {
            const Node* panel = Named(nodes, QString::fromLatin1(name));
            QVERIFY2(panel != nullptr, name);
            QVERIFY2(panel->description.contains(verdictText), qPrintable(panel->description));
            QVERIFY2(panel->description.contains(QStringLiteral("a = ")),
                     qPrintable(panel->description));
            QVERIFY2(panel->description.contains(QStringLiteral("b = ")),
                     qPrintable(panel->description));
        }
    }

    void plotDescribesTheFit() {
        CalculatorSession session;
        session.Click("Button1");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier);
        // The window may appear only after events have been processed, hence the polling instead
        // of a single check.
        QTRY_VERIFY(ShownDistribution() != nullptr);
        const QList<Node> nodes = Tree(ShownDistribution());
        const Node* plot = Named(nodes, QStringLiteral("Plot of the fitted distribution"));
        QVERIFY(plot != nullptr);
        // Compared whole, unlike the panels' descriptions, and written with the decimal separator
        // in force, since the plot's text follows it.
        QCOMPARE(plot->description, QString::fromStdString(fit::SummaryText(
                                        *Vantrel->LatestFit(), platform::DecimalSeparator())));
        // The window's controls have names too.
        for (const Node& node : nodes) {
            // Limited to the roles a user operates; a container or a separator in the window may
            // go without a name.
            if (node.role == QAccessible::PushButton || node.role == QAccessible::RadioButton ||
                node.role == QAccessible::EditableText)
                QVERIFY2(!node.name.isEmpty(), qPrintable(node.object->objectName()));
        }
    }
};

std::unique_ptr<QObject> MakeAccessibilityTest() {
    return std::make_unique<AccessibilityTest>();
}

#include "AccessibilityTest.moc"
