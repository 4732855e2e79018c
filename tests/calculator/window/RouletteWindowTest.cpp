// SPDX-License-Identifier: GPL-3.0-or-later
// The roulette page of the judgements window through its real widgets:
// chips placed and taken off by mouse and by keyboard, each an undo step on
// the document, the fit of the chips read back per bin, and the grid's
// accessible description.

#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QUndoStack>

#include "WindowTests.h"
#include "fit/JudgementFit.h"
#include "judgements/JudgementsWindow.h"
#include "judgements/RoulettePage.h"

namespace {

using judgements::JudgementsWindow;
using judgements::RouletteGrid;
using judgements::RoulettePage;

void Click(RouletteGrid* grid, std::size_t bin, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(grid, button, modifiers, grid->ColumnCentre(bin).toPoint());
}

std::string RouletteText(const JudgementsWindow& w) {
    for (const fit::Judgement& j : w.Rows()) {
        if (j.kind == fit::JudgementKind::Roulette) return fit::JudgementText(j);
    }
    return {};
}

// A session of one expert with no judgements yet.
session::Session OneExpert(const char* name) {
    session::Session s;
    session::Expert expert;
    expert.name = name;
    s.experts = {expert};
    return s;
}

// The window shown with its roulette page current, the grid on screen.
RoulettePage* ShowRoulettePage(JudgementsWindow& w) {
    w.resize(1100, 760);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) return nullptr;
    RoulettePage* page = w.Roulette();
    auto* tabs = w.findChild<QTabWidget*>();
    if (tabs == nullptr) return nullptr;
    tabs->setCurrentWidget(page);
    return page;
}

}  // namespace

class RouletteWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void chipsByMouseAndKeyboardUndoAndTheFit() {
        JudgementsWindow w(OneExpert("Roulette"), QString());
        RoulettePage* page = ShowRoulettePage(w);
        QVERIFY(page != nullptr);
        RouletteGrid* grid = page->Grid();
        QTRY_VERIFY(grid->isVisible());
        // The default grid: ten bins over 0 to 1, twenty chips to place.
        QCOMPARE(page->Chips(), std::vector<int>(10, 0));
        QVERIFY(page->Status().startsWith("Chips left: 20 of 20."));
        const int steps = w.UndoStack()->count();

        // The mouse: three chips in bin 3, two in bin 4 and one taken off
        // again by Shift+click; a right-click on an empty bin does nothing.
        for (int i = 0; i < 3; ++i) Click(grid, 2);
        Click(grid, 3);
        Click(grid, 3);
        Click(grid, 3, Qt::LeftButton, Qt::ShiftModifier);
        Click(grid, 7, Qt::RightButton);
        QCOMPARE(page->Chips(), (std::vector<int>{0, 0, 3, 1, 0, 0, 0, 0, 0, 0}));
        QCOMPARE(w.UndoStack()->count(), steps + 6);

        // The keyboard: from bin 8 (the right-click chose it) Left three
        // times and Right once to bin 6, Left to bin 5 and five chips there
        // by Up and +; Left twice to bin 3, one off by Down.
        QCOMPARE(page->Chosen(), std::size_t{7});
        grid->setFocus();
        for (int i = 0; i < 3; ++i) QTest::keyClick(grid, Qt::Key_Left);
        QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(page->Chosen(), std::size_t{5});
        QTest::keyClick(grid, Qt::Key_Left);
        for (int i = 0; i < 4; ++i) QTest::keyClick(grid, Qt::Key_Up);
        QTest::keyClick(grid, Qt::Key_Plus);
        QTest::keyClick(grid, Qt::Key_Left);
        QTest::keyClick(grid, Qt::Key_Left);
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(page->Chips(), (std::vector<int>{0, 0, 2, 1, 5, 0, 0, 0, 0, 0}));
        QCOMPARE(RouletteText(w), std::string("bins 0 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1 "
                                              "chips 0 0 2 1 5 0 0 0 0 0"));
        QVERIFY(page->Status().startsWith("Chips left: 12 of 20."));

        // One undo takes back the last chip only; redo puts it back.
        w.UndoStack()->undo();
        QCOMPARE(page->Chips(), (std::vector<int>{0, 0, 3, 1, 5, 0, 0, 0, 0, 0}));
        w.UndoStack()->redo();
        QCOMPARE(page->Chips(), (std::vector<int>{0, 0, 2, 1, 5, 0, 0, 0, 0, 0}));

        // The fit of the chips, made off the GUI thread, is the fitter's for
        // the document's set, bin by bin.
        const fit::FitResult expected = fit::FitJudgementText(RouletteText(w));
        QVERIFY2(fit::HasSolution(expected.outcome), expected.note.c_str());
        QTRY_VERIFY(!page->Fitting() && page->Fit().has_value() &&
                    page->Fit()->judgements.size() == 1 &&
                    page->Fit()->judgements[0].bins.size() == 10 &&
                    page->Fit()->judgements[0].bins[2].chips == 2);
        const fit::JudgementResult& bins = page->Fit()->judgements[0];
        double total = 0;
        for (std::size_t i = 0; i < 10; ++i) {
            QCOMPARE(bins.bins[i].fitted, expected.judgements[0].bins[i].fitted);
            total += bins.bins[i].fitted;
        }
        QVERIFY(std::abs(total - 8) < 1e-6);
        QCOMPARE(grid->Shown().fitted.size(), std::size_t{10});
        // In the table the roulette is a row with no cell to fill in: its
        // note holds no complaint, and the window's fit is the page's, its
        // share at the edge that misses most in percent.
        const auto* table = w.findChild<QTableView*>(QStringLiteral("table"));
        QVERIFY(table != nullptr);
        const QAbstractItemModel* model = table->model();
        QCOMPARE(model->data(model->index(0, 7)).toString(), QString());
        QTRY_VERIFY2(model->data(model->index(0, 5)).toString().endsWith(QStringLiteral(" %")),
                     qPrintable(model->data(model->index(0, 5)).toString()));
        // Chips left, the Beta and its verdict in words; the description
        // lists every bin with its chips and the fit's.
        QVERIFY2(page->Status().contains("Fitted Beta("), qPrintable(page->Status()));
        const QString description = grid->accessibleDescription();
        QVERIFY2(description.contains("bin 5 (0.4 to 0.5): 5 chips, fitted "),
                 qPrintable(description));
        QVERIFY(description.contains("bin 1 (0 to 0.1): 0 chips, fitted 0."));
        // Once chips are placed the grid stays as it is.
        for (QSpinBox* box : page->findChildren<QSpinBox*>()) {
            if (box->accessibleName() == "Bins") QVERIFY(!box->isEnabled());
        }

        if (const QByteArray dir = qgetenv("VANTREL_ROULETTE_SCREENSHOT"); !dir.isEmpty()) {
            w.grab().save(QString::fromUtf8(dir) + "/roulette-page.png");
        }

        // Taking every chip off takes the roulette out of the expert's
        // judgements.
        for (const std::size_t bin : {2, 2, 3, 4, 4, 4, 4, 4}) Click(grid, bin, Qt::RightButton);
        QCOMPARE(page->Chips(), std::vector<int>(10, 0));
        QCOMPARE(RouletteText(w), std::string());
    }

    // The range and the number of bins typed into their boxes before any
    // chip: the grid follows them, the chips stop at the budget, and the
    // document holds the roulette on that grid, fitted as the fitter fits
    // its text.
    void aGridSetBeforeTheChips() {
        JudgementsWindow w(OneExpert("Grid"), QString());
        RoulettePage* page = ShowRoulettePage(w);
        QVERIFY(page != nullptr);
        RouletteGrid* grid = page->Grid();
        QTRY_VERIFY(grid->isVisible());
        const auto box = [&](const char* name) -> QAbstractSpinBox* {
            for (QAbstractSpinBox* b : page->findChildren<QAbstractSpinBox*>()) {
                if (b->accessibleName() == QLatin1String(name)) return b;
            }
            return nullptr;
        };
        const auto type = [](QAbstractSpinBox* b, const char* text) {
            b->setFocus();
            QTest::keyClick(b, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(b, QString::fromLatin1(text));
            QTest::keyClick(b, Qt::Key_Tab);
        };
        QAbstractSpinBox* from = box("Range from");
        QAbstractSpinBox* to = box("Range to");
        auto* bins = qobject_cast<QSpinBox*>(box("Bins"));
        auto* budget = qobject_cast<QSpinBox*>(box("Chips"));
        QVERIFY(from && to && bins && budget);
        type(from, "0.2");
        type(to, "0.6");
        type(bins, "4");
        type(budget, "7");
        QCOMPARE(bins->value(), 4);
        QCOMPARE(budget->value(), 7);
        QCOMPARE(grid->Shown().edges, (std::vector<double>{0.2, 0.3, 0.4, 0.5, 0.6}));
        QCOMPARE(page->Chips(), std::vector<int>(4, 0));
        QVERIFY2(page->Status().startsWith("Chips left: 7 of 7."), qPrintable(page->Status()));
        const int steps = w.UndoStack()->count();

        // Seven chips by mouse; an eighth click, and a + on the keyboard,
        // place none and make no step.
        for (const std::size_t bin : {0, 1, 1, 1, 2, 2, 3}) Click(grid, bin);
        QCOMPARE(page->Chips(), (std::vector<int>{1, 3, 2, 1}));
        QCOMPARE(w.UndoStack()->count(), steps + 7);
        Click(grid, 3);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Plus);
        QCOMPARE(page->Chips(), (std::vector<int>{1, 3, 2, 1}));
        QCOMPARE(w.UndoStack()->count(), steps + 7);
        QVERIFY2(page->Status().startsWith("Chips left: 0 of 7."), qPrintable(page->Status()));

        // The document's roulette: the grid's edges and the chips placed.
        const std::vector<fit::Judgement>& held = w.Document().ExpertAt(0).judgements;
        QCOMPARE(held.size(), std::size_t{1});
        QCOMPARE(fit::JudgementText(held[0]),
                 std::string("bins 0.2 0.3 0.4 0.5 0.6 chips 1 3 2 1"));
        // The grid stays as it is once chips are placed.
        for (QAbstractSpinBox* b : {from, to, static_cast<QAbstractSpinBox*>(bins)}) {
            QVERIFY(!b->isEnabled());
        }

        // The page's fit is the fitter's for that text.
        const fit::FitResult expected =
            fit::FitJudgementText("bins 0.2 0.3 0.4 0.5 0.6 chips 1 3 2 1");
        QVERIFY2(fit::HasSolution(expected.outcome), expected.note.c_str());
        QTRY_VERIFY(!page->Fitting() && page->Fit().has_value() &&
                    page->Fit()->judgements.size() == 1 &&
                    page->Fit()->judgements[0].bins.size() == 4 &&
                    page->Fit()->judgements[0].bins[3].chips == 1 &&
                    page->Fit()->judgements[0].bins[0].chips == 1);
        const fit::FitResult& got = *page->Fit();
        QCOMPARE(got.outcome, expected.outcome);
        QCOMPARE(static_cast<double>(got.a), static_cast<double>(expected.a));
        QCOMPARE(static_cast<double>(got.b), static_cast<double>(expected.b));
        for (std::size_t i = 0; i < 4; ++i) {
            QCOMPARE(got.judgements[0].bins[i].lo, expected.judgements[0].bins[i].lo);
            QCOMPARE(got.judgements[0].bins[i].fitted, expected.judgements[0].bins[i].fitted);
        }
        QCOMPARE(grid->Shown().fitted.size(), std::size_t{4});
    }
};

std::unique_ptr<QObject> MakeRouletteWindowTest() {
    return std::make_unique<RouletteWindowTest>();
}

#include "RouletteWindowTest.moc"
