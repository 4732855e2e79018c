// SPDX-License-Identifier: GPL-3.0-or-later
// The Judgements window shows its session document and nothing else:
// Discard goes back to the session saved; a picked Beta is the expert's
// everywhere (Copy as, the pool, the saved file) and stays picked when the
// expert is shown again; a row's fitted value and miss go the moment the
// row changes; Copy as says which prior it copies, copies nothing while the
// fit is stale, and its JSON is the command-line tool's; the settings live
// under the program's name.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include "CalculatorSession.h"
#include "WindowTests.h"
#include "calculator/ResultActions.h"
#include "fit/FitFormats.h"
#include "judgements/JudgementsWindow.h"
#include "platform/NumberText.h"
#include "platform/qt/FormWindow.h"
#include "plot/CopyAsMenu.h"
#include "plot/JudgementPlotView.h"
#include "session/SessionFile.h"

namespace {

using judgements::JudgementsWindow;

const QString kThreeExperts =
    QStringLiteral(VANTREL_SOURCE_DIR "/docs/examples/three-experts.vantrel");

QString Cell(const JudgementsWindow& w, int row, int column) {
    return w.Table()->model()->index(row, column).data().toString();
}

bool Settled(const JudgementsWindow& w) {
    return !w.Fitting() && w.Fit().has_value() && !w.Pooling() &&
           (w.CurrentSession().experts.size() < 2 || w.Pooled().has_value());
}

// Opens Copy as and returns its menu, with the notice of what it copies.
QMenu* OpenCopyAs(JudgementsWindow& w) {
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("copyAsButton")), Qt::LeftButton);
    auto* menu = w.findChild<QMenu*>(QStringLiteral("copyAsMenu"));
    return menu != nullptr && QTest::qWaitFor([menu] { return menu->isVisible(); }) ? menu
                                                                                    : nullptr;
}

QAction* Action(QMenu& menu, const QString& text) {
    for (QAction* a : menu.actions())
        if (a->text() == text) return a;
    return nullptr;
}

QString Notice(QMenu& menu) {
    for (QAction* a : menu.actions())
        if (a->objectName() == QStringLiteral("copyNotice")) return a->text();
    return {};
}

// Copies the fit in the format through the menu; the clipboard's text.
QString CopyAs(JudgementsWindow& w, const QString& format) {
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QMenu* menu = OpenCopyAs(w);
    if (menu == nullptr) return {};
    QAction* action = Action(*menu, format);
    if (action != nullptr) action->trigger();
    menu->hide();
    return QApplication::clipboard()->text();
}

QString Short(double v) {
    return QString::fromStdString(platform::NumberText(v, '.', platform::kShortDigits));
}

}  // namespace

class WindowDocumentTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
    }

    // Open a session, change a weight, close, Discard, open the window
    // again: the session as saved, unmarked.
    void discardDiscards() {
        CalculatorSession calculator;
        calculator.Actions()->OpenJudgements();
        JudgementsWindow* w = calculator.Actions()->Judgements();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(w->OpenFile(kThreeExperts));
        const session::Session saved = w->CurrentSession();
        auto* weight = w->findChild<QDoubleSpinBox*>(QStringLiteral("weight"));
        weight->setValue(3);
        QVERIFY(w->isWindowModified());
        QTimer::singleShot(0, w, [w] {
            QMessageBox* box = nullptr;
            QTRY_VERIFY((box = w->findChild<QMessageBox*>(QStringLiteral("unsavedBox"))) !=
                            nullptr &&
                        box->isVisible());
            box->button(QMessageBox::Discard)->click();
        });
        QVERIFY(w->close());
        calculator.Window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(calculator.Window()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_J, Qt::ControlModifier);
        QTRY_VERIFY(w->isVisible());
        QCOMPARE(w->CurrentSession(), saved);
        QCOMPARE(weight->value(), 2.0);
        QVERIFY(!w->isWindowModified());
        QCOMPARE(w->FileName(), kThreeExperts);
        QTRY_VERIFY_WITH_TIMEOUT(Settled(*w), 60000);
    }

    // Mode 0.1 with 10 % at or below 0.05 has two Betas. The one picked is
    // the expert's: Copy as, the pool and the file use it, it stays picked
    // when the expert is shown again, and the verdict names the other.
    void pickedAlternativeIsTheExperts() {
        JudgementsWindow w(std::vector<session::Judgement>{fit::ModeJudgement("0.1"),
                                                           fit::QuantileJudgement("10", "0.05")});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_VERIFY(Settled(w));
        QCOMPARE(w.Fit()->alternatives.size(), std::size_t(1));
        const fit::Alternative alt = w.Fit()->alternatives[0];
        const fit::FitResult answer = *w.Fit();
        auto* list = w.findChild<QComboBox*>(QStringLiteral("alternatives"));
        list->setCurrentIndex(1);
        emit list->activated(1);
        QCOMPARE(static_cast<double>(w.ShownFit()->a), alt.a);
        const auto shape = [&w] { return w.findChild<QLabel*>(QStringLiteral("shape"))->text(); };
        const auto verdict = [&w] {
            return w.findChild<QLabel*>(QStringLiteral("verdict"))->text();
        };
        QVERIFY(shape().contains(Short(alt.a)));
        // The verdict never offers the Beta on screen as another one.
        QVERIFY2(!verdict().contains(Short(alt.a)), qPrintable(verdict()));
        QVERIFY2(verdict().contains(Short(static_cast<double>(answer.a))), qPrintable(verdict()));
        QVERIFY(CopyAs(w, QStringLiteral("R")).contains(Short(alt.a)));

        // Another expert and back: still picked.
        w.AddExpert();
        QTRY_VERIFY(Settled(w));
        w.SelectExpert(0);
        QTRY_VERIFY(Settled(w));
        QCOMPARE(list->currentIndex(), 1);
        QVERIFY(shape().contains(Short(alt.a)));
        QVERIFY2(!verdict().contains(Short(alt.a)), qPrintable(verdict()));

        // The pool and the prior take the expert's Beta as picked.
        QCOMPARE(static_cast<double>(w.Pooled()->experts[0].a), alt.a);
        auto* choice = w.findChild<QComboBox*>(QStringLiteral("priorChoice"));
        choice->setCurrentIndex(2);
        emit choice->activated(2);
        QCOMPARE(static_cast<double>(w.CopiedFit()->a), alt.a);
        const QString r = CopyAs(w, QStringLiteral("R"));
        QVERIFY2(r.startsWith(QStringLiteral("# the prior: Expert 1's fit\n")), qPrintable(r));
        QVERIFY(r.contains(Short(alt.a)));

        // And so does the file.
        QVERIFY(w.SaveTo(dir_.filePath(QStringLiteral("picked.vantrel"))));
        const session::Session read =
            session::LoadSession(dir_.filePath(QStringLiteral("picked.vantrel")).toStdString());
        QVERIFY(read.experts[0].picked.has_value());
        QCOMPARE(read.experts[0].picked->a, alt.a);
        QCOMPARE(read.experts[0].picked->b, alt.b);
    }

    // Insert in the example's first expert at row 1: the new row has no
    // result of its own, on the plot or in the table, until its fit comes.
    void insertedRowHasNoOldResult() {
        JudgementsWindow w(session::LoadSession(kThreeExperts.toStdString()), kThreeExperts);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_VERIFY_WITH_TIMEOUT(Settled(w), 60000);
        QVERIFY(!Cell(w, 1, judgements::kFitted).isEmpty());
        w.Table()->setFocus();
        w.Table()->setCurrentIndex(w.Table()->model()->index(1, judgements::kX));
        QTest::keyClick(w.Table(), Qt::Key_Insert);
        QCOMPARE(w.Table()->model()->rowCount(), 4);
        // Before any fit answers the new set.
        for (const fit::JudgementResult& r : w.Plot()->FitShown().judgements)
            QVERIFY2(r.index != 2, "the inserted row is labelled with another row's result");
        QVERIFY(Cell(w, 2, judgements::kFitted).isEmpty());
        QVERIFY(Cell(w, 2, judgements::kMiss).isEmpty());
        // The rows around it keep theirs, moved with them.
        QVERIFY(!Cell(w, 3, judgements::kFitted).isEmpty());
        // Once the fits are in, the row has a result exactly when a fit
        // answers it (here the new 50 % lies above the old one's x: stale).
        QTRY_VERIFY(!w.Fitting());
        bool labelled = false;
        for (const fit::JudgementResult& r : w.Plot()->FitShown().judgements)
            labelled = labelled || r.index == 2;
        QCOMPARE(labelled, !Cell(w, 2, judgements::kFitted).isEmpty());
        QCOMPARE(labelled, !w.Stale());
    }

    // A row's kind or value changed: its fitted value and miss go at once.
    void changedRowLosesItsResultAtOnce_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::newRow("value") << int(judgements::kX) << "0.55";
        QTest::newRow("kind") << int(judgements::kKind) << "sd";
    }
    void changedRowLosesItsResultAtOnce() {
        QFETCH(int, column);
        QFETCH(QString, text);
        JudgementsWindow w(std::vector<session::Judgement>{fit::MeanJudgement("0.3"),
                                                           fit::QuantileJudgement("90", "0.6")});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_VERIFY(Settled(w));
        QVERIFY(!Cell(w, 1, judgements::kMiss).isEmpty());
        QAbstractItemModel* model = w.Table()->model();
        QVERIFY(model->setData(model->index(1, column), text, Qt::EditRole));
        QVERIFY(Cell(w, 1, judgements::kFitted).isEmpty());
        QVERIFY(Cell(w, 1, judgements::kMiss).isEmpty());
        QTRY_VERIFY(Settled(w) && !Cell(w, 1, judgements::kFitted).isEmpty());
    }

    // Every row deleted: Copy as copies nothing and says why.
    void copyWhileStaleCopiesNothing() {
        JudgementsWindow w(judgements::StatementJudgements("10", "0.2", "90", "0.6"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_VERIFY(Settled(w));
        QVERIFY(CopyAs(w, QStringLiteral("R")).startsWith("# the prior: Expert 1's fit\n"));
        w.Table()->setFocus();
        w.Table()->setCurrentIndex(w.Table()->model()->index(0, judgements::kX));
        QTest::keyClick(w.Table(), Qt::Key_Delete);
        QTest::keyClick(w.Table(), Qt::Key_Delete);
        QCOMPARE(w.Table()->model()->rowCount(), 0);
        QTRY_VERIFY(w.Stale());
        QMenu* menu = OpenCopyAs(w);
        QVERIFY(menu != nullptr);
        const QString notice = Notice(*menu);
        QVERIFY2(notice.startsWith(QStringLiteral("Nothing to copy: ")) &&
                     notice.contains(QStringLiteral("no judgements")),
                 qPrintable(notice));
        QAction* r = Action(*menu, QStringLiteral("R"));
        QVERIFY(r != nullptr && !r->isEnabled());
        menu->hide();
        QVERIFY(!w.CopiedFit().has_value());
    }

    // Copy as JSON is the object vantrel-solve writes for the same set.
    void jsonIsTheToolsObject_data() {
        QTest::addColumn<QString>("judgements");
        QTest::newRow("quantiles") << "q 10 0.2 q 90 0.6";
        QTest::newRow("median with a weight and a mode") << "median 0.3 w 2 mode 0.25 q 90 0.5";
        QTest::newRow("mean and sd") << "mean 0.3 sd 0.1";
    }
    void jsonIsTheToolsObject() {
        QFETCH(QString, judgements);
        const fit::JudgementParse parse = fit::ParseJudgements(judgements.toStdString());
        QVERIFY2(parse.ok(), parse.error.c_str());
        JudgementsWindow w(parse.set.judgements);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_VERIFY(Settled(w));
        const QString copied = CopyAs(w, QStringLiteral("JSON"));
        QProcess tool;
        tool.start(QStringLiteral(VANTREL_SOLVE_PATH),
                   {QStringLiteral("--judgements"), judgements, QStringLiteral("--format"),
                    QStringLiteral("json")});
        QVERIFY(tool.waitForFinished(60000));
        const QString written = QString::fromUtf8(tool.readAllStandardOutput());
        QCOMPARE(copied.trimmed(), written.trimmed());
        QVERIFY(copied.contains(QStringLiteral("\"method\":")));
        QVERIFY(!copied.contains(QStringLiteral("\"brack1\"")));
    }

    // The settings are the program's own, and a list of recent sessions
    // kept where they were before is still offered.
    void settingsUnderTheProgramsName() {
        QVERIFY2(QSettings().fileName().endsWith(QStringLiteral("/vantrel/vantrel.conf")),
                 qPrintable(QSettings().fileName()));
        QSettings().remove(QStringLiteral("judgements/recentSessions"));
        QSettings before(QStringLiteral("Unknown Organization"), QStringLiteral("vantrel"));
        before.setValue(QStringLiteral("judgements/recentSessions"), QStringList{kThreeExperts});
        before.sync();
        QCOMPARE(JudgementsWindow::RecentFiles(), QStringList{kThreeExperts});
        QCOMPARE(QSettings().value(QStringLiteral("judgements/recentSessions")).toStringList(),
                 QStringList{kThreeExperts});
        before.clear();
    }

  private:
    QTemporaryDir dir_;
};

std::unique_ptr<QObject> MakeWindowDocumentTest() {
    return std::make_unique<WindowDocumentTest>();
}

#include "WindowDocumentTest.moc"
