/*
 * Builds the calculator window and runs a calculation when its button is clicked. The constructor
 * creates the controls, places them and wires the two buttons. A click reads the four input boxes
 * into the shared ParamForm, solves there, and copies the results into the five panels. The result
 * is then kept in latestFit_, shown as hint and colour on the first two panels, and passed to
 * OnFitChanged; an error goes to OnCalculationFailed and is thrown on. ParamForm must exist before
 * the first click.
 */
#include "calculator/MainUnit.h"

#include <exception>
#include <string>
#include <utility>

#include "fit/FitText.h"
#include "platform/NumberText.h"
#include "solver/ParamUnit.h"

// Null until it is assigned; the constructor does not set it.
TVantrel* Vantrel = nullptr;

namespace {

using platform::Color;
using platform::Control;
using platform::ControlKind;
using platform::Font;

using platform::Bounds;

Font SansSerif(int height, bool bold = false, Color color = Color::WindowText) {
    return Font{"MS Sans Serif", height, color, bold};
}

// Returns the pointer in its own type, so a special control such as the close button can be
// created, placed and stored in one expression. For edit and spin boxes the caption is the text in
// the box, which Calculate reads back.
template <class T>
T* Placed(T* control, const Bounds& b, const char* caption) {
    control->SetBounds(b);
    control->SetCaption(caption);
    return control;
}

}  // namespace

// The helper lambdas read GroupBox1 and GroupBox2 when they are called, so each group box has to
// be created before the controls inside it.
TVantrel::TVantrel() : platform::Form("Vantrel") {
    Placed(this, {385, 172, 438, 360}, "VANTREL");
    clientWidth = kClientWidth;
    clientHeight = kClientHeight;
    font = SansSerif(-10);

    const auto label = [this](const char* name, Control* parent, Bounds b, const char* caption,
                              Font labelFont) {
        Control* c = Placed(Add(ControlKind::Label, std::string(name), parent), b, caption);
        c->font = std::move(labelFont);
        return c;
    };
    // Boxes and panels take the group box's font: the inputs and results
    // appear in its maroon.
    const auto inGroup = [](Control* c, int tabOrder) {
        c->parentFont = true;
        c->tabOrder = tabOrder;
        return c;
    };
    // Both boxes share the same percentage limits. Calculate passes minValue on when it reads the
    // box, so it matters beyond the control itself.
    const auto spinEdit = [this, &inGroup](const char* name, Bounds b, int value, int tabOrder) {
        auto* c = Add<platform::SpinEditControl>(std::string(name), GroupBox1);
        c->minValue = platform::kLowestPercent;
        c->maxValue = platform::kHighestPercent;
        c->color = Color::Window;
        Placed(c, b, platform::IntToText(value).c_str());
        inGroup(c, tabOrder);
        return c;
    };
    const auto edit = [this, &inGroup](const char* name, Bounds b, const char* text, int tabOrder) {
        Control* c = Placed(Add(ControlKind::Edit, std::string(name), GroupBox1), b, text);
        c->color = Color::Window;
        return inGroup(c, tabOrder);
    };
    // The name doubles as the first caption, so a panel shows its own name until a calculation
    // replaces it.
    const auto panel = [this, &inGroup](const char* name, Bounds b, int tabOrder) {
        Control* c = Placed(Add(ControlKind::Panel, std::string(name), GroupBox2), b, name);
        c->bevelOuter = platform::BevelCut::Lowered;
        return inGroup(c, tabOrder);
    };
    // The font set here is the one that the boxes and panels inside take over through parentFont.
    const auto groupBox = [this](const char* name, Bounds b, const char* caption, int tabOrder) {
        Control* c = Placed(Add(ControlKind::GroupBox, std::string(name), this), b, caption);
        c->font = SansSerif(-19, false, Color::Maroon);
        c->tabOrder = tabOrder;
        return c;
    };

    Button1 = Placed(Add(ControlKind::Button, std::string("Button1"), this), {8, 288, 188, 27},
                     "Calculate Parameters");
    Button1->font = SansSerif(-11, true);
    Button1->tabOrder = 0;
    // The handler captures this, so it must not be called once the window is gone.
    Button1->OnClick = [this](Control* sender) { Button1Click(sender); };

    BitBtn1 = Placed(Add<platform::BitBtnControl>(std::string("BitBtn1"), this),
                     {232, 288, 177, 27}, "Close Calculator");
    BitBtn1->SetBitKind(platform::BitBtnKind::Cancel);
    BitBtn1->font = SansSerif(-11, true);
    BitBtn1->tabOrder = 1;
    BitBtn1->OnClick = [this](Control* sender) { BitBtn1Click(sender); };

    GroupBox1 = groupBox("GroupBox1", {8, 8, 401, 137}, "INPUT", 2);
    Lower = label("Lower", GroupBox1, {21, 54, 142, 24}, "Lower Quantile", SansSerif(-19, true));
    Label1 = label("Label1", GroupBox1, {21, 93, 142, 24}, "Upper Quantile", SansSerif(-19, true));
    q = label("q", GroupBox1, {208, 16, 14, 29}, "q", SansSerif(-24));
    Label7 = label("Label7", GroupBox1, {320, 16, 17, 29}, "X", SansSerif(-24));
    // Set lower than the "X" beside it: its subscript.
    Label2 = label("Label2", GroupBox1, {344, 24, 14, 29}, "q", SansSerif(-24));
    // With the x boxes below, the window opens on two complete statements: 5 percent at or below
    // 0.15 and 15 percent at or below 0.75.
    SpinEdit1 = spinEdit("SpinEdit1", {170, 55, 98, 34}, 5, 0);
    SpinEdit2 = spinEdit("SpinEdit2", {170, 94, 98, 34}, 15, 1);
    // Tab visits the upper x box before the lower one.
    Edit2 = edit("Edit2", {287, 94, 98, 32}, "0.75", 2);
    Edit1 = edit("Edit1", {287, 55, 98, 32}, "0.15", 3);

    GroupBox2 = groupBox("GroupBox2", {8, 152, 401, 129}, "Output", 3);
    Alpha = label("Alpha", GroupBox2, {16, 25, 49, 24}, "Alpha", SansSerif(-19));
    Label3 = label("Label3", GroupBox2, {224, 25, 37, 24}, "Beta", SansSerif(-19));
    Label4 =
        label("Label4", GroupBox2, {16, 68, 98, 13}, "Brack1 Iterations", SansSerif(-11, true));
    Label5 =
        label("Label5", GroupBox2, {160, 68, 98, 13}, "Brack2 Iterations", SansSerif(-11, true));
    Label6 =
        label("Label6", GroupBox2, {287, 68, 98, 13}, "Brack3 Iterations", SansSerif(-11, true));
    Panel1 = panel("Panel1", {88, 22, 113, 27}, 0);
    Panel2 = panel("Panel2", {280, 22, 105, 27}, 1);
    Panel3 = panel("Panel3", {32, 86, 65, 27}, 2);
    Panel4 = panel("Panel4", {176, 86, 66, 27}, 3);
    Panel5 = panel("Panel5", {304, 86, 65, 27}, 4);

    // What a screen reader says for each control; nothing of it is shown.
    const auto speak = [](Control* c, const char* name, const char* description) {
        c->accessibleName = name;
        c->accessibleDescription = description;
    };
    speak(q, "q: percentage column", "The percentages of the two statements are in this column.");
    speak(Label7, "X: x value column", "The x values of the two statements are in this column.");
    speak(Label2, "subscript q of X", "The x value at or below which q percent lies.");
    speak(SpinEdit1, "Lower quantile percentage",
          "Percent of the distribution at or below the lower x, 1 to 99.");
    speak(SpinEdit2, "Upper quantile percentage",
          "Percent of the distribution at or below the upper x, 1 to 99.");
    speak(Edit1, "Lower quantile x", "The lower statement's x value, between 0 and 1.");
    speak(Edit2, "Upper quantile x", "The upper statement's x value, between 0 and 1.");
    speak(Panel1, "Alpha: mean fraction m", "The fitted distribution's mean, m = a / (a + b).");
    speak(Panel2, "Beta: total n", "The fitted distribution's total, n = a + b.");
    speak(Panel3, "Brack1 iterations count", "Iterations of the first bisection search.");
    speak(Panel4, "Brack2 iterations count", "Iterations of the second bisection search.");
    speak(Panel5, "Brack3 iterations count", "Iterations of the third bisection search.");
}

// The callback runs first, then the bare throw passes on the same exception object with its type
// intact. A callback that throws would put its own error in place of this one. Exceptions not
// derived from std::exception skip the callback.
void TVantrel::Button1Click(platform::Control* /*sender*/) {
    try {
        Calculate();
    } catch (const std::exception& e) {
        if (OnCalculationFailed) OnCalculationFailed(e.what());
        throw;
    }
}

// Each input is stored as soon as it is read. If the upper x does not read, the solver already
// holds the new lower x but still the old upper x and percentages. The panels are written after
// Solve has returned, so an error in reading or solving leaves the old results on show.
void TVantrel::Calculate() {
    ParamForm->LowerX = platform::TextToExtended(Edit1->Caption());
    ParamForm->UpperX = platform::TextToExtended(Edit2->Caption());
    ParamForm->LowerQ = platform::SpinEditValue(SpinEdit1->Caption(), SpinEdit1->minValue);
    ParamForm->UpperQ = platform::SpinEditValue(SpinEdit2->Caption(), SpinEdit2->minValue);
    ParamForm->Solve();
    Panel1->SetCaption(platform::ExtendedToText(ParamForm->AlphaOut));
    Panel2->SetCaption(platform::ExtendedToText(ParamForm->BetaOut));
    Panel3->SetCaption(platform::IntToText(ParamForm->Brack1Peak));
    Panel4->SetCaption(platform::IntToText(ParamForm->Brack2Peak));
    Panel5->SetCaption(platform::IntToText(ParamForm->Brack3Peak));
    // The x values as typed, for the notes: the reader skips the same spaces.
    latestFit_ = fit::ReadFit(*ParamForm, {{0, 0, platform::TrimSpaces(Edit1->Caption())},
                                           {0, 0, platform::TrimSpaces(Edit2->Caption())}});
    ShowVerdict(*latestFit_);
    // Comes last, so a listener finds the panels and LatestFit already up to date. It receives a
    // reference to latestFit_, which the next calculation overwrites, so a listener that wants to
    // keep the fit must copy it.
    if (OnFitChanged) OnFitChanged(*latestFit_);
}

void TVantrel::ShowVerdict(const fit::FitResult& result) {
    // The two result panels explain the fit when the pointer rests on them,
    // and stand out when it is not a fit.
    const std::string summary = fit::SummaryText(result, platform::DecimalSeparator());
    // Set on each calculation, so a good fit also clears the warning colour of the one before.
    const Color background = result.outcome == fit::Outcome::Fit ? Color::BtnFace : Color::Warning;
    for (Control* panel : {Panel1, Panel2}) {
        panel->SetHint(summary);
        panel->SetColor(background);
    }
}

void TVantrel::BitBtn1Click(platform::Control* /*sender*/) {
    Close();
}

// Rereads the settings and no more: numbers already in the panels keep their old separator until
// the next calculation writes them again.
void TVantrel::SettingsChanged() {
    platform::ReloadRegionalSettings();
}
