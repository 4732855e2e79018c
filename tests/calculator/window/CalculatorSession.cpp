/*
 * Works the calculator's window as a user would, through simulated clicks and keys and not by
 * calling the program's handlers. The error reporter is a member and so is installed before the
 * constructor's body creates the forms, which lets it catch errors raised there too. Lookups by
 * name go through Widget, which ends the run on an unknown name, and the clicking, typing and
 * reading methods build on those lookups. The forms are process-wide variables and the beep count
 * is shared, so two sessions must not overlap; each starts by destroying the forms that are left.
 */
#include "CalculatorSession.h"

#include <QApplication>
#include <QTest>

#include "calculator/MainUnit.h"
#include "calculator/ResultActions.h"
#include "numerics/BetaUnit.h"
#include "platform/Form.h"
#include "platform/qt/Application.h"
#include "platform/qt/Beep.h"
#include "platform/qt/FormWindow.h"
#include "solver/ParamUnit.h"

namespace {

// Global because the hook is a plain function with no object to count in. A new session does not
// reset it.
int gBeeps = 0;

void CountBeep() {
    ++gBeeps;
}

}  // namespace

// Installing returns the reporter that was there before, which the destructor puts back; nested
// reporters therefore have to go in reverse order.
CapturingReporter::CapturingReporter()
    : previous_(CalculatorSession::App().SetErrorReporter(this)) {}

CapturingReporter::~CapturingReporter() {
    CalculatorSession::App().SetErrorReporter(previous_);
}

void CapturingReporter::Show(const platform::qt::ErrorBox& box, QWidget* owner) {
    // The two lists grow together: the owner at an index belongs to the box at the same index.
    boxes.push_back(box);
    owners.push_back(owner);
}

platform::qt::Application& CalculatorSession::App() {
    return *platform::qt::Application::Instance();
}

CalculatorSession::CalculatorSession() {
    platform::qt::SetBeepHook(&CountBeep);
    beepsAtStart_ = gBeeps;
    // Clears away forms from before, so their values and latest fit cannot leak into this test.
    platform::DestroyForms();
    platform::CreateForm(Vantrel);
    platform::CreateForm(BetaForm);
    platform::CreateForm(ParamForm);
    App().ShowForms();
    window_ = App().WindowOf(*Vantrel);
    // The result panels' menus and keys, as the program attaches them.
    actions_ = calculator::ResultActions::Attach(*window_);
    // Returns as soon as the window is active; the limit only stops a wait
    // that would never end, and is generous for a busy machine.
    if (!QTest::qWaitForWindowActive(window_, 60000))
        qWarning("the calculator window did not become active");
}

CalculatorSession::~CalculatorSession() {
    // Runs before the members are destroyed, so an error raised while the forms go down still
    // reaches reporter_.
    platform::DestroyForms();
}

bool CalculatorSession::Open() const {
    return window_->isVisible() && Vantrel->Visible();
}

QWidget* CalculatorSession::Widget(const char* name) const {
    auto* widget = window_->findChild<QWidget*>(QString::fromLatin1(name));
    // A mistyped name stops the whole run here with the name in the message, which is easier to
    // trace than a null pointer further on.
    if (widget == nullptr) qFatal("no widget %s", name);
    return widget;
}

QPushButton* CalculatorSession::Button(const char* name) const {
    return qobject_cast<QPushButton*>(Widget(name));
}

QLineEdit* CalculatorSession::Edit(const char* name) const {
    // Calculate reaches the percentage boxes this way as well, so a SpinEdit has to be a
    // QLineEdit; for another kind of widget the result is null.
    return qobject_cast<QLineEdit*>(Widget(name));
}

platform::qt::SpinEdit* CalculatorSession::Spin(const char* name) const {
    return dynamic_cast<platform::qt::SpinEdit*>(Widget(name));
}

QLabel* CalculatorSession::Label(const char* name) const {
    return qobject_cast<QLabel*>(Widget(name));
}

QStringList CalculatorSession::PanelTexts() const {
    QStringList texts;
    for (const char* name : {"Panel1", "Panel2", "Panel3", "Panel4", "Panel5"}) {
        texts << Label(name)->text();
    }
    return texts;
}

void CalculatorSession::Click(const char* button) {
    QTest::mouseClick(Button(button), Qt::LeftButton);
}

void CalculatorSession::Retype(const char* box, const QString& text) {
    QLineEdit* edit = Edit(box);
    // The click gives the box the focus. Selecting everything before Backspace empties it whatever
    // its length, and an empty text then leaves it empty.
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

void CalculatorSession::Calculate(const QString& lowerQ, const QString& lowerX,
                                  const QString& upperQ, const QString& upperX) {
    Retype("SpinEdit1", lowerQ);
    Retype("Edit1", lowerX);
    Retype("SpinEdit2", upperQ);
    Retype("Edit2", upperX);
    Click("Button1");
}

bool CalculatorSession::TabTo(const char* name) {
    QWidget* target = Widget(name);
    // The focus is read again after each press because Tab moves it. A control that already has it
    // gets no key at all.
    for (int i = 0; i < 8 && QApplication::focusWidget() != target; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    return QApplication::focusWidget() == target;
}

QStringList CalculatorSession::ErrorTexts() const {
    QStringList texts;
    for (const auto& box : reporter_.boxes) texts << box.text;
    return texts;
}

int CalculatorSession::Beeps() {
    return gBeeps;
}
