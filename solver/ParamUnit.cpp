/*
 * Builds the hidden form that both holds the solver's state and shows its diagnostics grid, then
 * gives the searches their working limits. The constructor creates the controls, and Solve and the
 * inner searches later write their peaks into three of them. FormCreate supplies the iteration
 * limit, tolerances and largest total, so it has to run before Solve, which reads them but does
 * not set them.
 */
#include "solver/ParamUnit.h"

#include <string>

TParamForm* ParamForm = nullptr;

using platform::BevelCut;
using platform::BevelShape;
using platform::Bounds;
using platform::Color;
using platform::Control;
using platform::ControlKind;
using platform::Font;

TParamForm::TParamForm() : platform::Form("ParamForm") {
    SetCaption("ParamForm");
    SetBounds({604, 193, 304, 370});
    font = Font{"MS Sans Serif", -10, Color::WindowText, false};

    // Labels and panels take the form's font, as the designer left them.
    const auto control = [this](ControlKind kind, const char* name, Bounds b, const char* caption) {
        Control* c = Add(kind, std::string(name), this);
        c->SetBounds(b);
        c->SetCaption(caption);
        c->parentFont = true;
        return c;
    };
    const auto label = [&control](const char* name, Bounds b, const char* caption) {
        return control(ControlKind::Label, name, b, caption);
    };
    const auto panel = [&control](const char* name, Bounds b, const char* caption) {
        Control* c = control(ControlKind::Panel, name, b, caption);
        c->bevelOuter = BevelCut::Lowered;
        return c;
    };

    Label1 = label("Label1", {13, 13, 35, 13}, "Median");
    Label2 = label("Label2", {13, 39, 39, 13}, "Quantile");
    Label3 = label("Label3", {13, 65, 51, 13}, "Q selected");
    Panel1 = panel("Panel1", {85, 7, 150, 20}, "Panel1");
    Panel2 = panel("Panel2", {85, 33, 150, 20}, "Panel2");
    Panel3 = panel("Panel3", {85, 59, 150, 20}, "Panel3");
    Panel4 = panel("Panel4", {13, 85, 222, 26}, "Panel4");
    // These follow the panel() call because it turns parentFont on; the banner needs it off to
    // keep its own larger white font.
    Panel4->color = Color::Red;
    Panel4->parentFont = false;
    Panel4->font = Font{"MS Sans Serif", -15, Color::White, true};

    Bevel1 = Add(ControlKind::Bevel, std::string("Bevel1"), this);
    Bevel1->SetBounds({7, 124, 228, 150});
    Bevel1->bevelShape = BevelShape::Frame;

    Label7 = label("Label7", {85, 130, 34, 13}, "Current");
    Label8 = label("Label8", {163, 130, 22, 13}, "High");
    // The designer captioned every cell of the iteration grid "Panel5".
    Label4 = label("Label4", {13, 163, 34, 13}, "Brack1");
    // From here on the caption no longer matches the name, so tell the cells apart by name or
    // member.
    Panel5 = panel("Panel5", {65, 150, 72, 26}, "Panel5");
    Panel6 = panel("Panel6", {150, 150, 72, 26}, "Panel5");
    Label5 = label("Label5", {13, 195, 34, 13}, "Brack2");
    Panel7 = panel("Panel7", {65, 189, 72, 26}, "Panel5");
    Panel8 = panel("Panel8", {150, 189, 72, 26}, "Panel5");
    Label6 = label("Label6", {13, 234, 34, 13}, "Brack3");
    Panel9 = panel("Panel9", {65, 228, 72, 26}, "Panel5");
    Panel10 = panel("Panel10", {150, 228, 72, 26}, "Panel5");
}

void TParamForm::FormCreate(platform::Form* /*sender*/) {
    Proceed = true;
    // Each bisection tests its count before raising it, so 1000 admits 1001 iterations.
    MaxIterations = 1000;
    Brack1Count = 0;
    Brack2Count = 0;
    Brack3Count = 0;
    // The two inner tolerances are distances in probability, whereas Brack3Tolerance is a distance
    // in x, between the lower quantile and LowerX.
    Brack1Tolerance = 1e-8L;
    Brack2Tolerance = 1e-8L;
    Brack3Tolerance = 0.0001L;
    // Compared with the doubled total: if the last total tried is 32768, 65536 is below the limit
    // and the bisection runs; after 65536, 131072 is not and it is skipped.
    MaxTotal = 100000;
    UpperX = 0;
    LowerX = 0;
    LowerQ = 0;
    AlphaOut = 0;
    BetaOut = 0;
    LowerQuantileOut = 0;
}
