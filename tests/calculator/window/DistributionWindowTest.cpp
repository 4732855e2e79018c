// SPDX-License-Identifier: GPL-3.0-or-later
// The distribution window: each way of opening it (nothing before the first
// fit), following the calculator, keeping the last fit after a failed
// calculation, the caption, verdict and numbers as the fit result has them,
// the view toggle and the exports.

#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <cmath>

#include "platform/qt/FormWindow.h"

#include "ResultsTestSupport.h"
#include "WindowTests.h"
#include "WorkedExampleTexts.h"
#include "calculator/MainUnit.h"
#include "calculator/ResultActions.h"
#include "fit/FitFormats.h"
#include "fit/FitText.h"
#include "platform/NumberText.h"
#include "plot/CopyAsMenu.h"
#include "plot/PlotExport.h"
#include "plot/PlotGeometry.h"

namespace {

// Used directly as a type of test data, so one test body can run over the ways of opening the
// window.
enum class Way { DoubleClickAlpha, DoubleClickBeta, PanelMenu, CtrlD };

// Opens the window the given way; false when a step of the way was not
// there (the menu did not open).
bool Open(CalculatorSession& session, Way way) {
    switch (way) {
        case Way::DoubleClickAlpha:
            // True says that the clicks were sent, not that a window opened; callers wait for
            // ShownDistribution to find that out.
            QTest::mouseDClick(session.Label("Panel1"), Qt::LeftButton);
            return true;
        case Way::DoubleClickBeta:
            QTest::mouseDClick(session.Label("Panel2"), Qt::LeftButton);
            return true;
        // The braces give menu and show a scope of their own; without them the jump to the next
        // case would cross their initialization, which C++ does not allow.
        case Way::PanelMenu: {
            if (!RightClick(session.Label("Panel4"))) return false;
            QMenu* menu = OpenMenu();
            QAction* show = Item(menu, QStringLiteral("Show fitted distribution"));
            if (show == nullptr) return false;
            // A disabled item can be clicked too and does nothing, which is what the test before
            // the first fit relies on.
            ClickItem(menu, show);
            CloseMenus();
            return true;
        }
        case Way::CtrlD:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier);
            return true;
    }
    // Reached just for a value outside the enumeration, since each case above returns.
    return false;
}

QString Text(const QWidget* window, const char* name) {
    // The label has to exist: the result of findChild is used without a check, so this is for
    // names the window is known to have.
    return window->findChild<QLabel*>(QString::fromLatin1(name))->text();
}

QImage PlotPicture(const QWidget* window) {
    // grab paints the widget into a pixmap, so two pictures can be compared pixel by pixel without
    // a screenshot.
    return window->findChild<QWidget*>(QStringLiteral("plot"))->grab().toImage();
}

// The value after "name" at the start of a line of the numbers panel.
double Value(const QString& numbers, const QString& name) {
    // The line anchor and the blanks required after the name keep m from matching the lines for
    // mean, median or mode. A line such as "a   0.478103" gives 0.478103.
    const QRegularExpression line(
        QStringLiteral("^") + QRegularExpression::escape(name) + QStringLiteral(" +([-0-9.e+]+)$"),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(numbers);
    // A missing line gives NaN. Comparisons with NaN are false, so SameAtSixDigits then fails
    // instead of passing on a default value.
    return match.hasMatch() ? match.captured(1).toDouble() : std::nan("");
}

// The left and right ends of the pixels in a colour (within a tolerance
// that keeps the tinted areas out): a statement's line with its label.
std::pair<int, int> ColumnsOf(const QImage& image, const QColor& color) {
    // The starting values cross over: if no pixel matches, left is the image's width and right is
    // -1, which the caller detects as right not being greater than left.
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Each channel may be off by up to 29, so a red of 200 accepts 171 to 229. That lets
            // in the softened edges of lines and letters.
            if (std::abs(c.red() - color.red()) < 30 && std::abs(c.green() - color.green()) < 30 &&
                std::abs(c.blue() - color.blue()) < 30) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return {left, right};
}

bool SameAtSixDigits(double shown, double exact) {
    // Rounding to six significant digits is off by at most 5e-6 of the value, the worst case being
    // a value just above 1.00000. For 0.478103 the bound is about 2.4e-6. NaN on either side
    // fails.
    return std::abs(shown - exact) <= 5e-6 * std::abs(exact);
}

// The first example's fit, to six significant digits, as mpmath gives it at
// n = 0.53955078125 and m = 0.88611364 (tests/reference/first_example.tsv).
const QString kFirstCaption =
    QString::fromUtf8("Beta(a = 0.478103, b = 0.0614475) \u00B7 m = 0.886114 \u00B7 n = 0.539551");

}  // namespace

class DistributionWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // A number reads the same in every place that shows it: the hint, the
    // plain-text and model-code copies, the window's caption and numbers.
    // Each place writes it in the general format, with the display digits or
    // the short ones.
    void numbersReadTheSameEverywhere_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("shortForm");
        // Below 0.0001 the general format turns to an exponent; with two significant digits the
        // display and short forms are the same.
        QTest::newRow("tiny") << 1.5e-7 << "1.5E-7"
                              << "1.5E-7";
        // Ten decimals shortened in two ways: eight significant digits give 0.061447512 and six
        // give 0.0614475. Zeros after the point do not count.
        QTest::newRow("small") << 0.0614475123 << "0.061447512"
                               << "0.0614475";
        QTest::newRow("below 10^-4") << 2.5e-5 << "2.5E-5"
                                     << "2.5E-5";
        // Exactly six digits, the most the short form can write out, so neither form needs an
        // exponent.
        QTest::newRow("whole") << 262144.0 << "262144"
                               << "262144";
        // Nine whole digits are too many for both forms. Eight digits round to 1.2345679E8 and six
        // to 1.23457E8.
        QTest::newRow("large") << 123456789.0 << "1.2345679E8"
                               << "1.23457E8";
        QTest::newRow("NaN") << std::nan("") << "NAN"
                             << "NAN";
    }

    void numbersReadTheSameEverywhere() {
        QFETCH(double, value);
        QFETCH(QString, display);
        QFETCH(QString, shortForm);
        // Filled in by hand, so no calculator has to run. The value of a deliberately does not
        // follow from the others, as n times m is 4 · 0.5 = 2; a place that worked a out again
        // would show the wrong number.
        fit::FitResult r;
        r.outcome = fit::Outcome::Approximate;
        r.note = "a note";
        r.a = value;
        r.b = 2;
        r.m = 0.5L;
        r.n = 4;
        const auto has = [](const std::string& text, const QString& part) {
            return QString::fromStdString(text).contains(part);
        };
        QVERIFY(has(fit::SummaryText(r, '.'), QStringLiteral("a = n\u00B7m = ") + display));
        // The line break after the number matters: without it a longer number starting with the
        // same digits would pass.
        QVERIFY(has(fit::FormatFit(r, fit::Format::Text, platform::kDisplayDigits),
                    QStringLiteral("a = ") + display + QStringLiteral("\n")));
        // NaN is left out for the model code; the other places are still checked with it.
        if (std::isfinite(value)) {
            QVERIFY(has(fit::FormatFit(r, fit::Format::R, platform::kShortDigits),
                        QStringLiteral("shape1 = ") + shortForm + QStringLiteral(",")));
        }
        QVERIFY(calculator::CaptionText(r).contains(QStringLiteral("a = ") + shortForm + ","));
        // Framed by a blank before and a line break after, so that the whole entry has to match
        // and not a part of a longer number.
        QVERIFY(calculator::NumbersText(r).contains(QStringLiteral(" ") + shortForm + "\n"));
    }

    void opensEachWayAfterAFit_data() {
        QTest::addColumn<Way>("way");
        QTest::newRow("double-click on Alpha") << Way::DoubleClickAlpha;
        QTest::newRow("double-click on Beta") << Way::DoubleClickBeta;
        QTest::newRow("result panel menu") << Way::PanelMenu;
        QTest::newRow("Ctrl+D") << Way::CtrlD;
    }

    void opensEachWayAfterAFit() {
        QFETCH(Way, way);
        CalculatorSession session;
        // Kept to show that trying to open the window before a fit leaves the panels as they were.
        const QStringList panels = session.PanelTexts();
        // Before the first fit nothing opens; the menu item is disabled.
        if (way == Way::PanelMenu) {
            // Looked at separately because Open clicks the item without telling whether it was
            // enabled.
            QVERIFY(RightClick(session.Label("Panel4")));
            QAction* show = Item(OpenMenu(), QStringLiteral("Show fitted distribution"));
            QVERIFY(show != nullptr);
            QVERIFY(!show->isEnabled());
            CloseMenus();
        }
        QVERIFY(Open(session, way));
        // Lets a window that was queued for showing appear, so that the check for none is not
        // passed just by being too early.
        QCoreApplication::processEvents();
        QVERIFY(ShownDistribution() == nullptr);
        QCOMPARE(session.PanelTexts(), panels);

        session.Click("Button1");
        QVERIFY(Open(session, way));
        QTRY_VERIFY(ShownDistribution() != nullptr);
        calculator::DistributionWindow* window = ShownDistribution();
        QVERIFY(window->windowTitle().startsWith(QStringLiteral("Fitted Beta")));
        QVERIFY(window->isWindow());
        QVERIFY(!window->isModal());
        // Whole on the calculator's screen, right of the calculator where
        // there is room.
        const QRect area = session.Window()->screen()->availableGeometry();
        QVERIFY2(area.contains(window->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(window->frameGeometry().x())
                                .arg(window->frameGeometry().y())
                                .arg(window->frameGeometry().width())
                                .arg(window->frameGeometry().height())));
        QCOMPARE(Text(window, "caption"), kFirstCaption);
        QCOMPARE(session.ErrorTexts(), QStringList());
        // The calculator goes on working beside it.
        QVERIFY(session.Open());
        // Clicks and keys must still reach the calculator with the other window open, which a
        // modal window would prevent.
        session.Calculate("25", "0.25", "75", "0.75");
        QCOMPARE(session.ErrorTexts(), QStringList());
    }

    // The right-click menu's "Keyboard shortcuts" lists the calculator's
    // keys, every Copy as entry, Esc and the keys the window's own buttons
    // underline.
    void rightClickListsTheKeyboardShortcuts() {
        CalculatorSession session;
        session.Click("Button1");
        QVERIFY(Open(session, Way::CtrlD));
        QTRY_VERIFY(ShownDistribution() != nullptr);
        calculator::DistributionWindow* window = ShownDistribution();
        QWidget* plot = window->findChild<QWidget*>(QStringLiteral("plot"));
        QVERIFY(plot != nullptr);
        const QPoint at = plot->rect().center();
        // The event carries the position twice, in the plot's coordinates and in the screen's,
        // since a menu is placed by the latter.
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, plot->mapToGlobal(at));
        QApplication::sendEvent(plot, &click);
        QMenu* menu = window->findChild<QMenu*>(QStringLiteral("contextMenu"));
        QVERIFY(menu != nullptr);
        QTRY_VERIFY(menu->isVisible());
        QAction* shortcuts = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("Keyboard shortcuts")) shortcuts = action;
        QVERIFY(shortcuts != nullptr);
        // trigger runs the action without a mouse click and so does not close the menu; the next
        // line does that.
        shortcuts->trigger();
        menu->close();
        QMessageBox* box = nullptr;
        // The assignment sits inside the polled condition, so the search is repeated until the box
        // exists and is visible, and box is set when the wait succeeds.
        QTRY_VERIFY((box = window->findChild<QMessageBox*>(QStringLiteral("shortcuts"))) !=
                        nullptr &&
                    box->isVisible());
        const QString text = box->text();
        QStringList wanted = {QStringLiteral("Ctrl+D"), QStringLiteral("Ctrl+C"),
                              QStringLiteral("Esc")};
        QMenu formats;
        // Filled by the program's own function, so a format added later is expected in the list of
        // shortcuts without a change here. No fit is needed, as just the items' texts are used.
        plot::AddFormatItems(formats, std::nullopt);
        // A separator has no text that the list of shortcuts could contain.
        for (const QAction* action : formats.actions())
            if (!action->isSeparator()) wanted << action->text();
        // Each button's underlined letter, as Alt+letter.
        const QList<QAbstractButton*> buttons = window->findChildren<QAbstractButton*>();
        // Guards the loop below, which would add no keys and still pass if no buttons were found.
        QVERIFY(buttons.size() >= 5);
        for (const QAbstractButton* button : buttons) {
            // The ampersand marks the letter after it: "&Save" would give Alt+S. A button without
            // one has no such key and is skipped.
            const qsizetype amp = button->text().indexOf(QLatin1Char('&'));
            if (amp < 0) continue;
            wanted << QStringLiteral("Alt+") + button->text().mid(amp + 1, 1).toUpper();
        }
        for (const QString& key : wanted)
            QVERIFY2(text.contains(key),
                     qPrintable(key + QStringLiteral(" missing from:\n") + text));
        box->close();
    }

    void redrawsAfterASecondCalculation() {
        CalculatorSession session;
        session.Click("Button1");
        QVERIFY(Open(session, Way::CtrlD));
        QTRY_VERIFY(ShownDistribution() != nullptr);
        calculator::DistributionWindow* window = ShownDistribution();
        // Taken before the second calculation; the numbers and the drawing are compared separately
        // because either could be left behind on its own.
        const QImage before = PlotPicture(window);
        const QString numbersBefore = window->NumbersText();

        // The uniform distribution: a = b = 1 exactly.
        session.Calculate("25", "0.25", "75", "0.75");
        QCOMPARE(Text(window, "caption"),
                 QString::fromUtf8("Beta(a = 1, b = 1) \u00B7 m = 0.5 \u00B7 n = 2"));
        QVERIFY(window->NumbersText() != numbersBefore);
        QVERIFY(PlotPicture(window) != before);
        // The same window is redrawn; a second one beside it or in its place would fail here.
        QCOMPARE(ShownDistribution(), window);
    }

    void failedCalculationKeepsTheLastFit() {
        CalculatorSession session;
        session.Click("Button1");
        QVERIFY(Open(session, Way::DoubleClickAlpha));
        QTRY_VERIFY(ShownDistribution() != nullptr);
        calculator::DistributionWindow* window = ShownDistribution();
        auto* notice = window->findChild<QLabel*>(QStringLiteral("failureNotice"));
        // isHidden asks about the label's own state, whereas isVisible, used below, also needs the
        // window around it to be on screen.
        QVERIFY(notice->isHidden());
        const QString numbersBefore = window->NumbersText();

        session.Retype("Edit2", "abc");
        session.Click("Button1");
        QCOMPARE(session.ErrorTexts().size(), 1);
        QCOMPARE(Text(window, "caption"), kFirstCaption);
        QCOMPARE(window->NumbersText(), numbersBefore);
        // Has to come before the next line, which reads through the optional.
        QVERIFY(window->Fit().has_value());
        // An exact comparison, with no rounding allowed: the window must hold the very value the
        // form still has as its latest fit.
        QCOMPARE(window->Fit()->a, Vantrel->LatestFit()->a);
        QVERIFY(notice->isVisible());
        QVERIFY2(notice->text().contains(QStringLiteral("failed")), qPrintable(notice->text()));
        QVERIFY2(notice->text().contains(QStringLiteral("fit before")), qPrintable(notice->text()));

        // The next fit is drawn and the note goes.
        session.Calculate("25", "0.25", "75", "0.75");
        // Checked without waiting, so the window has to be updated within the click on the button.
        QVERIFY(notice->isHidden());
        QVERIFY(Text(window, "caption") != kFirstCaption);
    }

    // Opened after a failed calculation, the window still says the fit is
    // the one before it.
    void failureBeforeOpeningIsShown() {
        CalculatorSession session;
        session.Click("Button1");
        // The failure comes while no distribution window is open, so the window has to learn of it
        // when it opens and not from a notification.
        session.Retype("Edit1", "");
        session.Click("Button1");
        QCOMPARE(session.ErrorTexts().size(), 1);
        QVERIFY(Open(session, Way::DoubleClickBeta));
        QTRY_VERIFY(ShownDistribution() != nullptr);
        QVERIFY(
            ShownDistribution()->findChild<QLabel*>(QStringLiteral("failureNotice"))->isVisible());
        QCOMPARE(Text(ShownDistribution(), "caption"), kFirstCaption);
    }

    void numbersPanelEqualsTheFitResult_data() {
        QTest::addColumn<QString>("lowerQ");
        QTest::addColumn<QString>("lowerX");
        QTest::addColumn<QString>("upperQ");
        QTest::addColumn<QString>("upperX");
        QTest::newRow("first example") << "5"
                                       << "0.15"
                                       << "15"
                                       << "0.75";
        QTest::newRow("bell") << "5"
                              << "0.2"
                              << "95"
                              << "0.6";
        // Two x values just 0.0001 apart with 90 % of the probability between them: an extremely
        // narrow distribution that puts the rounding of the numbers to the test.
        QTest::newRow("spike") << "5"
                               << "0.5"
                               << "95"
                               << "0.5001";
    }

    void numbersPanelEqualsTheFitResult() {
        QFETCH(QString, lowerQ);
        QFETCH(QString, lowerX);
        QFETCH(QString, upperQ);
        QFETCH(QString, upperX);
        CalculatorSession session;
        session.Calculate(lowerQ, lowerX, upperQ, upperX);
        QVERIFY(Open(session, Way::DoubleClickAlpha));
        QTRY_VERIFY(ShownDistribution() != nullptr);
        const QString numbers = ShownDistribution()->NumbersText();
        // A reference into the form's latest fit, good as long as no further calculation runs in
        // this test.
        const fit::FitResult& r = *Vantrel->LatestFit();
        // The derived numbers are optional, and f on the next line needs them to be there.
        QVERIFY(r.fitted.has_value());
        const fit::FittedNumbers& f = *r.fitted;
        // Pairs each label of the panel with its exact value. Converting a, b, m and n to double
        // costs far less than the six digits compared.
        const std::pair<const char*, double> rows[] = {
            {"a", static_cast<double>(r.a)},
            {"b", static_cast<double>(r.b)},
            {"m", static_cast<double>(r.m)},
            {"n", static_cast<double>(r.n)},
            {"mean", f.mean},
            {"sd", f.sd},
            {"median", f.median},
            {"5 % quantile", f.quantile05},
            {"95 % quantile", f.quantile95},
        };
        for (const auto& [name, exact] : rows) {
            // A label that is missing from the panel gives NaN here and so fails the check, with
            // the panel's whole text in the message.
            const double shown = Value(numbers, QString::fromLatin1(name));
            QVERIFY2(SameAtSixDigits(shown, exact),
                     qPrintable(QStringLiteral("%1: %2 shown, %3 in the fit\n%4")
                                    .arg(name)
                                    .arg(shown, 0, 'g', 17)
                                    .arg(exact, 0, 'g', 17)
                                    .arg(numbers)));
        }
        // A mode is not always there. In the first example a and b are both below 1, so the
        // density climbs towards both ends and the panel must say so in words.
        if (f.mode) {
            QVERIFY(SameAtSixDigits(Value(numbers, QStringLiteral("mode")), *f.mode));
        } else {
            QVERIFY(numbers.contains(QRegularExpression(QStringLiteral("^mode +no single peak$"),
                                                        QRegularExpression::MultilineOption)));
        }
        // Asked beside fitted for both statements.
        for (const auto& [name, x, q, fitted] :
             {std::tuple{QStringLiteral("lower"), lowerX, lowerQ, f.lowerPercent},
              std::tuple{QStringLiteral("upper"), upperX, upperQ, f.upperPercent}}) {
            // For the first example the lower row has to read lower, 0.15, 5 %, then the fitted
            // percentage. The x value is escaped since its point would otherwise match any
            // character. Passing the four texts to one arg call keeps a percent sign in a value
            // from being taken for a placeholder.
            const QRegularExpression row(QStringLiteral("^%1 +%2 +%3 % +%4 %")
                                             .arg(name, QRegularExpression::escape(x), q,
                                                  QRegularExpression::escape(QString::fromStdString(
                                                      fit::PercentText(fitted)))),
                                         QRegularExpression::MultilineOption);
            QVERIFY2(numbers.contains(row), qPrintable(numbers));
        }
        // The panel's text can be selected and copied, not edited.
        auto* panel = ShownDistribution()->findChild<QPlainTextEdit*>(QStringLiteral("numbers"));
        QVERIFY(panel->isReadOnly());
        // A read-only text box can still forbid selecting, so this is checked apart from the line
        // above.
        QVERIFY(panel->textInteractionFlags() & Qt::TextSelectableByMouse);
    }

    // The first example against mpmath's a and b (tests/reference), not the
    // program's own.
    void numbersAgreeWithReferenceValues() {
        CalculatorSession session;
        session.Click("Button1");
        QVERIFY(Open(session, Way::CtrlD));
        QTRY_VERIFY(ShownDistribution() != nullptr);
        const QString numbers = ShownDistribution()->NumbersText();
        // The expected a and b come from the reference data and not from LatestFit, so an error
        // shared by the solver and the window would show here.
        const auto reference = FirstExampleReference();
        QVERIFY(SameAtSixDigits(Value(numbers, QStringLiteral("a")), reference.at("a")));
        QVERIFY(SameAtSixDigits(Value(numbers, QStringLiteral("b")), reference.at("b")));
    }

    void verdictInTheTooltipsWords_data() {
        QTest::addColumn<QString>("lowerQ");
        QTest::addColumn<QString>("lowerX");
        QTest::addColumn<QString>("upperQ");
        QTest::addColumn<QString>("upperX");
        // Says whether the verdict should come with the warning icon: not for a good fit, but for
        // the other two outcomes.
        QTest::addColumn<bool>("warning");
        QTest::newRow("fit") << "5"
                             << "0.15"
                             << "15"
                             << "0.75" << false;
        QTest::newRow("approximate") << "5"
                                     << "0.0001"
                                     << "95"
                                     << "0.001" << true;
        QTest::newRow("no-bracket") << "5"
                                    << "0.5"
                                    << "95"
                                    << "0.5001" << true;
    }

    void verdictInTheTooltipsWords() {
        QFETCH(QString, lowerQ);
        QFETCH(QString, lowerX);
        QFETCH(QString, upperQ);
        QFETCH(QString, upperX);
        QFETCH(bool, warning);
        CalculatorSession session;
        session.Calculate(lowerQ, lowerX, upperQ, upperX);
        QVERIFY(Open(session, Way::DoubleClickBeta));
        QTRY_VERIFY(ShownDistribution() != nullptr);
        calculator::DistributionWindow* window = ShownDistribution();
        const QString verdict = Text(window, "verdict");
        QCOMPARE(verdict, QString::fromStdString(fit::VerdictText(*Vantrel->LatestFit())));
        // The tooltip's last lines are the same words.
        QVERIFY(session.Label("Panel1")->toolTip().endsWith(verdict));
        // Compared with the expected flag, so an icon that shows for a good fit fails just as one
        // that is missing for a poor fit.
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("verdictIcon"))->isVisible(), warning);
    }

    void toggleShowsTheDistributionFunction() {
        CalculatorSession session;
        session.Click("Button1");
        QVERIFY(Open(session, Way::CtrlD));
        QTRY_VERIFY(ShownDistribution() != nullptr);
        calculator::DistributionWindow* window = ShownDistribution();
        QCOMPARE(window->View(), plot::View::Density);
        // Kept for two checks: the other view has to differ from it, and coming back has to
        // reproduce it pixel for pixel.
        const QImage density = PlotPicture(window);
        auto* cumulative = window->findChild<QRadioButton*>(QStringLiteral("cumulativeButton"));
        QTest::mouseClick(cumulative, Qt::LeftButton);
        QCOMPARE(window->View(), plot::View::Cumulative);
        QVERIFY(PlotPicture(window) != density);
        QTest::mouseClick(window->findChild<QRadioButton*>(QStringLiteral("densityButton")),
                          Qt::LeftButton);
        QCOMPARE(window->View(), plot::View::Density);
        QVERIFY(PlotPicture(window) == density);
    }

    void exportsLoadWithTheExpectedSize_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("png") << "fitted.png";
        QTest::newRow("svg") << "fitted.svg";
        // The kind of file must be recognised whatever the case of its suffix. In the test body
        // this row lands in the last branch, with the other SVG.
        QTest::newRow("svg, upper-case suffix") << "fitted.SVG";
        QTest::newRow("pdf") << "fitted.pdf";
    }

    void exportsLoadWithTheExpectedSize() {
        QFETCH(QString, file);
        CalculatorSession session;
        session.Click("Button1");
        QVERIFY(Open(session, Way::CtrlD));
        QTRY_VERIFY(ShownDistribution() != nullptr);
        // Deleted with its contents at the end of the row, so exports do not pile up.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(file);
        QVERIFY(ShownDistribution()->SaveImage(path));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // Eight bytes are enough for both signatures looked for below, which are five and four
        // bytes long.
        const QByteArray head = written.read(8);
        if (file.endsWith(QStringLiteral("pdf"))) {
            QVERIFY2(head.startsWith("%PDF-"), head.constData());
        } else if (file.endsWith(QStringLiteral("png"))) {
            // The escape ends after 89 because P is not a hexadecimal digit, so the string is that
            // one byte followed by the letters PNG.
            QVERIFY(head.startsWith("\x89PNG"));
            const QImage image(path, "PNG");
            QVERIFY(!image.isNull());
            // The PNG has more pixels than the drawing has units, by kPngScale in each direction;
            // the SVG below keeps the plain size.
            QCOMPARE(image.size(), plot::kExportSize * plot::kPngScale);
        } else {
            QSvgRenderer svg(path);
            QVERIFY(svg.isValid());
            QCOMPARE(svg.defaultSize(), plot::kExportSize);
            // With the view box equal to the default size, one unit of the drawing is one pixel
            // when the file is shown unscaled.
            QCOMPARE(svg.viewBox().size(), plot::kExportSize);
            // The drawing is there, not an empty page.
            QFile saved(path);
            QVERIFY(saved.open(QIODevice::ReadOnly));
            // A valid SVG of the right size could still be blank; a path element shows that
            // something was drawn.
            QVERIFY(saved.readAll().contains("<path"));
        }
        // A folder that is not there cannot take it, and the window says
        // why, until a later save succeeds.
        auto* notice = ShownDistribution()->findChild<QLabel*>(QStringLiteral("saveNotice"));
        // The subfolder "none" is not created, so opening the file for writing fails whatever the
        // format.
        QVERIFY(!ShownDistribution()->SaveImage(dir.filePath(QStringLiteral("none/") + file)));
        QVERIFY(notice->isVisible());
        QVERIFY2(notice->text().contains(QStringLiteral("No such file or directory")),
                 qPrintable(notice->text()));
        // The same path as the first export, so saving over an existing file has to work too.
        QVERIFY(ShownDistribution()->SaveImage(path));
        QVERIFY(notice->isHidden());
    }

    // A name whose suffix is no kind of image the window writes is refused
    // with a message, and nothing is written.
    void unknownSuffixIsRefused_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("jpg") << "plot.jpg";
        QTest::newRow("no suffix") << "plot";
    }

    void unknownSuffixIsRefused() {
        QFETCH(QString, file);
        CalculatorSession session;
        session.Click("Button1");
        QVERIFY(Open(session, Way::CtrlD));
        QTRY_VERIFY(ShownDistribution() != nullptr);
        QTemporaryDir dir;
        const QString path = dir.filePath(file);
        QVERIFY(!ShownDistribution()->SaveImage(path));
        // Not even an empty file may remain, so the suffix has to be checked before the file is
        // opened.
        QVERIFY(!QFile::exists(path));
        auto* notice = ShownDistribution()->findChild<QLabel*>(QStringLiteral("saveNotice"));
        QVERIFY(notice->isVisible());
        // The message has to name the suffixes that are accepted, so the user knows what to type
        // instead.
        QVERIFY2(notice->text().contains(QStringLiteral(".png, .svg or .pdf")),
                 qPrintable(notice->text()));
    }

    // The PNG is the SVG's drawing at twice the pixels: its labels as wide
    // as the SVG's drawn at the PNG's size.
    void pngLooksLikeTheSvg() {
        CalculatorSession session;
        session.Click("Button1");
        QVERIFY(Open(session, Way::CtrlD));
        QTRY_VERIFY(ShownDistribution() != nullptr);
        // One picture goes through both renderers, so a difference found below comes from the
        // drawing and not from the data or the colours.
        const plot::Picture picture = ShownDistribution()->Picture();
        // Both images use the same format without transparency, so their pixel colours can be
        // compared directly.
        const QImage png = plot::RenderImage(picture).convertToFormat(QImage::Format_RGB32);
        QSvgRenderer svg(plot::RenderSvg(picture));
        QVERIFY(svg.isValid());
        QImage drawn(png.size(), QImage::Format_RGB32);
        // A new QImage has undefined contents, and stray pixels could pass for one of the colours
        // searched for.
        drawn.fill(picture.colors.background);
        {
            // The painter has to be finished before the image is saved or read, which the end of
            // this block sees to.
            QPainter painter(&drawn);
            // The target rectangle is the PNG's full size, so the vector drawing is scaled up to
            // it and columns can be compared one to one.
            svg.render(&painter, QRectF(QPointF(0, 0), QSizeF(png.size())));
        }
        // With this variable set, both pictures are kept in the working directory for looking at
        // by eye.
        if (qEnvironmentVariableIsSet("VANTREL_TEST_KEEP_PICTURES")) {
            png.save(QStringLiteral("png-export.png"));
            drawn.save(QStringLiteral("svg-export.png"));
        }
        for (const QColor& color : {picture.colors.lower, picture.colors.upper}) {
            const auto [pngLeft, pngRight] = ColumnsOf(png, color);
            const auto [svgLeft, svgRight] = ColumnsOf(drawn, color);
            // Fails when a colour was not found at all; otherwise two empty ranges could agree
            // with each other.
            QVERIFY(pngRight > pngLeft && svgRight > svgLeft);
            const QString where = QStringLiteral("%1: png %2-%3, svg %4-%5")
                                      .arg(color.name())
                                      .arg(pngLeft)
                                      .arg(pngRight)
                                      .arg(svgLeft)
                                      .arg(svgRight);
            // The left ends get a fixed slack of 6 pixels, while the right ends get 5 % of the
            // width on top, as small differences in letter widths add up. For a width of 200
            // pixels that is 0.05 · 200 + 6 = 16.
            QVERIFY2(std::abs(pngLeft - svgLeft) <= 6, qPrintable(where));
            QVERIFY2(std::abs(pngRight - svgRight) <= 0.05 * (svgRight - svgLeft) + 6,
                     qPrintable(where));
        }
        // The file says 192 pixels per inch: the drawing's size on paper.
        QCOMPARE(qRound(png.dotsPerMeterX() * 0.0254), 96 * plot::kPngScale);
    }

    void copyImagePutsPngAndSvgOnTheClipboard() {
        CalculatorSession session;
        session.Click("Button1");
        QVERIFY(Open(session, Way::CtrlD));
        QTRY_VERIFY(ShownDistribution() != nullptr);
        // Emptied first, so that an image found afterwards can come only from the button.
        QApplication::clipboard()->clear();
        QTest::mouseClick(
            ShownDistribution()->findChild<QPushButton*>(QStringLiteral("copyImageButton")),
            Qt::LeftButton);
        // The data belongs to the clipboard: it must not be deleted, and the pointer is good just
        // until the contents change.
        const QMimeData* data = QApplication::clipboard()->mimeData();
        QVERIFY(data != nullptr);
        QVERIFY(data->hasImage());
        // The cast gives a null image of size 0 by 0 if the data is of another type, which the
        // comparison then catches.
        QCOMPARE(qvariant_cast<QImage>(data->imageData()).size(),
                 plot::kExportSize * plot::kPngScale);
        // The vector drawing travels beside the bitmap under its own type, so the receiving
        // program can choose between them.
        QVERIFY(data->hasFormat(QString::fromLatin1(plot::kSvgMimeType)));
        QSvgRenderer svg(data->data(QString::fromLatin1(plot::kSvgMimeType)));
        QVERIFY(svg.isValid());
        QCOMPARE(svg.defaultSize(), plot::kExportSize);
    }
};

std::unique_ptr<QObject> MakeDistributionWindowTest() {
    return std::make_unique<DistributionWindowTest>();
}

#include "DistributionWindowTest.moc"
