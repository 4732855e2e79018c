// The calculator window under a few thousand random clicks, keys and texts,
// with "Calculate Parameters" pressed often. Every error box it meets is
// closed (most through the session's capturing reporter, some as the real
// modal box) and must carry one of the runtime's messages; after each one
// the window must compute the first worked example correctly again. When a
// random Esc or click closes the window, a fresh calculator takes over.

#include <QApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <memory>
#include <random>

#include "CalculatorSession.h"
#include "WorkedExampleTexts.h"
#include "platform/Console.h"
#include "platform/qt/Application.h"
#include "platform/qt/FormWindow.h"

namespace {

constexpr int kActions = 5000;
constexpr std::uint64_t kSeed = 20261216;
// Every this many presses of "Calculate Parameters" goes through the real box.
constexpr int kRealBoxEvery = 10;

const QStringList kFirstExampleResults = ShownPanels(worked::First());

// Texts a user might type or paste into a box.
const QStringList kTexts = {"0.15",
                            "0.75",
                            "0.5",
                            "0.2",
                            "0.6",
                            "0.9",
                            "0.0001",
                            "1",
                            "0",
                            "-0.1",
                            "1.5",
                            "-0.2",
                            "2",
                            "1e-1",
                            ".",
                            "-.",
                            "1e",
                            "1e500",
                            "1e5000",
                            "abc",
                            "",
                            " ",
                            "0,15",
                            "5",
                            "15",
                            "95",
                            "99",
                            "150",
                            "5.5",
                            "$1F",
                            "+7",
                            "-3",
                            "1e-4999",
                            "0.99999999999999999999",
                            "12345678901234567890123"};

// The console diagnostic of the special functions goes nowhere and never
// waits: the test process's own standard streams are not the user's.
class QuietConsole : public platform::ConsoleStreams {
  public:
    void WriteLine(std::string_view) override {}
    void ReadLine() override {}
};

// The box texts the default handler can show: a runtime message with its
// period.
bool IsRuntimeMessage(const QString& text) {
    static const QRegularExpression kPattern(
        "^('.*' is not a valid floating point value\\.|Invalid floating point operation\\.|"
        "Floating point division by zero\\.|Floating point overflow\\.|I/O error [0-9]+\\.)$",
        QRegularExpression::DotMatchesEverythingOption);
    return kPattern.match(text).hasMatch();
}

}  // namespace

class MonkeyTest : public QObject {
    Q_OBJECT

  private slots:
    void randomInputNeverBreaksTheCalculator() {
        QuietConsole console;
        platform::ConsoleStreams* previousConsole = platform::SetConsole(&console);
        std::mt19937_64 engine(kSeed);
        auto uniform = [&engine](int lo, int hi) {
            return std::uniform_int_distribution<int>(lo, hi)(engine);
        };

        session_ = std::make_unique<CalculatorSession>();
        int actions = 0;
        for (; actions < kActions; ++actions) {
            const int kind = uniform(0, 99);
            if (kind < 25) {
                PressCalculate();
            } else if (kind < 50) {
                ClickSomewhere(uniform);
            } else if (kind < 80) {
                PressKey(uniform);
            } else {
                EnterText(uniform);
            }
            CheckNewErrors();
            if (!session_->Open()) {
                ++reopened_;
                // The old calculator's forms go before the new one makes its own.
                session_.reset();
                session_ = std::make_unique<CalculatorSession>();
                checkedErrors_ = 0;
            }
            if (QTest::currentTestFailed()) break;
        }
        qInfo(
            "%d actions, %d presses of Calculate Parameters, %d error boxes closed (%d real), "
            "%d reopenings, %d successful calculations",
            kActions, presses_, boxes_, realBoxes_, reopened_, successes_);
        session_.reset();
        platform::SetConsole(previousConsole);
        QVERIFY(boxes_ > 0);
        QVERIFY(realBoxes_ > 0);
    }

  private:
    void PressCalculate() {
        ++presses_;
        const QStringList before = session_->PanelTexts();
        const std::size_t errorsBefore = session_->Errors().size();
        if (presses_ % kRealBoxEvery == 0) {
            ClickThroughRealBox();
        } else {
            session_->Click("Button1");
        }
        if (session_->Errors().size() == errorsBefore && session_->PanelTexts() != before) {
            ++successes_;
        }
    }

    // The real modal box: a timer finds it while it is open and presses OK.
    void ClickThroughRealBox() {
        platform::qt::ErrorReporter* capturing = CalculatorSession::App().SetErrorReporter(nullptr);
        QString seen;
        bool found = false;
        QTimer poll;
        poll.setInterval(5);
        connect(&poll, &QTimer::timeout, &poll, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            found = true;
            seen = box->text();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        poll.start();
        session_->Click("Button1");
        poll.stop();
        CalculatorSession::App().SetErrorReporter(capturing);
        if (found) {
            ++realBoxes_;
            CheckBox(seen);
        }
    }

    void ClickSomewhere(const std::function<int(int, int)>& uniform) {
        QWidget* window = session_->Window();
        const QPoint at(uniform(0, window->width() - 1), uniform(0, window->height() - 1));
        QWidget* target = window->childAt(at);
        if (target == nullptr) target = window;
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(window, at));
    }

    void PressKey(const std::function<int(int, int)>& uniform) {
        static const Qt::Key kKeys[] = {
            Qt::Key_0,      Qt::Key_1,      Qt::Key_5,       Qt::Key_9,      Qt::Key_Period,
            Qt::Key_Comma,  Qt::Key_Minus,  Qt::Key_Plus,    Qt::Key_E,      Qt::Key_A,
            Qt::Key_Space,  Qt::Key_Tab,    Qt::Key_Backtab, Qt::Key_Up,     Qt::Key_Down,
            Qt::Key_Left,   Qt::Key_Right,  Qt::Key_Home,    Qt::Key_End,    Qt::Key_Backspace,
            Qt::Key_Delete, Qt::Key_Return, Qt::Key_Enter,   Qt::Key_Escape,
        };
        static const Qt::KeyboardModifiers kModifiers[] = {
            Qt::NoModifier, Qt::NoModifier, Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier};
        const Qt::Key key = kKeys[uniform(0, std::size(kKeys) - 1)];
        const Qt::KeyboardModifiers modifiers = kModifiers[uniform(0, std::size(kModifiers) - 1)];
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : session_->Window(), key, modifiers);
    }

    // Types a text into a box after clearing it, or sets it whole as a paste
    // would (pasting is not filtered).
    void EnterText(const std::function<int(int, int)>& uniform) {
        static const char* const kBoxes[] = {"Edit1", "Edit2", "SpinEdit1", "SpinEdit2"};
        const char* box = kBoxes[uniform(0, 3)];
        const QString& text = kTexts[uniform(0, kTexts.size() - 1)];
        if (uniform(0, 3) == 0) {
            session_->Edit(box)->setText(text);
        } else {
            session_->Retype(box, text);
        }
    }

    void CheckNewErrors() {
        const auto& errors = session_->Errors();
        for (; checkedErrors_ < errors.size(); ++checkedErrors_) {
            CheckBox(errors[checkedErrors_].text);
        }
    }

    // One closed box: its message, then the window still calculates.
    void CheckBox(const QString& text) {
        ++boxes_;
        QVERIFY2(IsRuntimeMessage(text), qPrintable("unexpected box text: " + text));
        if (!session_->Open()) return;  // a new calculator takes over anyway
        const std::size_t errorsBefore = session_->Errors().size();
        CalculateExample(*session_, worked::First());
        QCOMPARE(session_->Errors().size(), errorsBefore);
        QCOMPARE(session_->PanelTexts(), kFirstExampleResults);
        checkedErrors_ = session_->Errors().size();
    }

    std::unique_ptr<CalculatorSession> session_;
    std::size_t checkedErrors_ = 0;
    int presses_ = 0;
    int boxes_ = 0;
    int realBoxes_ = 0;
    int reopened_ = 0;
    int successes_ = 0;
};

int main(int argc, char** argv) {
    platform::qt::Application application(argc, argv);
    MonkeyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MonkeyTest.moc"
