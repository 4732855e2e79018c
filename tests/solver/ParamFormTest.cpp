// The solver form as created at start-up: its settings and start values, and
// the diagnostics view with its design captions.

#include <string>

#include "SolverFixture.h"

namespace {

using platform::BevelCut;
using platform::Color;
using platform::ControlKind;

using ParamFormTest = SolverTest;

// Nothing is assigned or solved beforehand, so these are the values a test finds in the form the
// fixture hands it.
TEST_F(ParamFormTest, StartsWithSettingsAndZeroResults) {
    const TParamForm& f = *ParamForm;
    EXPECT_TRUE(f.Proceed);
    EXPECT_EQ(f.MaxIterations, 1000);
    // The comparison is exact, so the L suffix matters: 1e-8 written as a double rounds to a
    // different value than the nearest extended one, and the check would fail.
    EXPECT_EQ(f.Brack1Tolerance, 1e-8L);
    EXPECT_EQ(f.Brack2Tolerance, 1e-8L);
    EXPECT_EQ(f.Brack3Tolerance, 0.0001L);
    EXPECT_EQ(f.MaxTotal, 100000);
    for (const int v : {f.Brack1Count, f.Brack2Count, f.Brack3Count, f.LowerQ, f.UpperQ,
                        f.Brack1Peak, f.Brack2Peak, f.Brack3Peak}) {
        EXPECT_EQ(v, 0);
    }
    // The extended fields need a list of their own, because a braced list in a range-for deduces a
    // single element type and cannot mix them with the int fields.
    for (const long double v : {f.UpperX, f.LowerX, f.AlphaOut, f.BetaOut}) {
        EXPECT_EQ(v, 0);
    }
    EXPECT_FALSE(f.Visible());
}

// UpperQ and the peaks are zero from construction only; the start-up
// handler leaves them alone.
TEST_F(ParamFormTest, CreateHandlerLeavesUpperPercentageAndPeaks) {
    // Nonzero and distinct values, so that a field that was reset or overwritten from another one
    // shows up below.
    ParamForm->UpperQ = 95;
    ParamForm->Brack1Peak = 7;
    ParamForm->Brack2Peak = 8;
    ParamForm->Brack3Peak = 9;
    // The counterpart: this field does go from 5 back to 0, which shows that the handler really
    // ran.
    ParamForm->LowerQ = 5;
    ParamForm->FormCreate(ParamForm);
    EXPECT_EQ(ParamForm->UpperQ, 95);
    EXPECT_EQ(ParamForm->Brack1Peak, 7);
    EXPECT_EQ(ParamForm->Brack2Peak, 8);
    EXPECT_EQ(ParamForm->Brack3Peak, 9);
    EXPECT_EQ(ParamForm->LowerQ, 0);
}

struct ViewRow {
    const char* name;
    ControlKind kind;
    int left, top, width, height;
    const char* caption;
};

// Row order is part of the expectation, since row i is compared with child i; Label7 and Label8
// therefore stand before Label4. Panel5 to Panel10 all carry the caption "Panel5", which a "High"
// cell keeps until its first write.
const ViewRow kView[] = {
    {"Label1", ControlKind::Label, 13, 13, 35, 13, "Median"},
    {"Label2", ControlKind::Label, 13, 39, 39, 13, "Quantile"},
    {"Label3", ControlKind::Label, 13, 65, 51, 13, "Q selected"},
    {"Panel1", ControlKind::Panel, 85, 7, 150, 20, "Panel1"},
    {"Panel2", ControlKind::Panel, 85, 33, 150, 20, "Panel2"},
    {"Panel3", ControlKind::Panel, 85, 59, 150, 20, "Panel3"},
    {"Panel4", ControlKind::Panel, 13, 85, 222, 26, "Panel4"},
    {"Bevel1", ControlKind::Bevel, 7, 124, 228, 150, ""},
    {"Label7", ControlKind::Label, 85, 130, 34, 13, "Current"},
    {"Label8", ControlKind::Label, 163, 130, 22, 13, "High"},
    {"Label4", ControlKind::Label, 13, 163, 34, 13, "Brack1"},
    {"Panel5", ControlKind::Panel, 65, 150, 72, 26, "Panel5"},
    {"Panel6", ControlKind::Panel, 150, 150, 72, 26, "Panel5"},
    {"Label5", ControlKind::Label, 13, 195, 34, 13, "Brack2"},
    {"Panel7", ControlKind::Panel, 65, 189, 72, 26, "Panel5"},
    {"Panel8", ControlKind::Panel, 150, 189, 72, 26, "Panel5"},
    {"Label6", ControlKind::Label, 13, 234, 34, 13, "Brack3"},
    {"Panel9", ControlKind::Panel, 65, 228, 72, 26, "Panel5"},
    {"Panel10", ControlKind::Panel, 150, 228, 72, 26, "Panel5"},
};

TEST_F(ParamFormTest, DiagnosticsViewHasItsDesignLayout) {
    EXPECT_EQ(ParamForm->Caption(), "ParamForm");
    EXPECT_EQ(ParamForm->left, 604);
    EXPECT_EQ(ParamForm->top, 193);
    EXPECT_EQ(ParamForm->width, 304);
    EXPECT_EQ(ParamForm->height, 370);
    // The outer parentheses keep the macro from splitting the braced initializer at its commas.
    EXPECT_EQ(ParamForm->font, (platform::Font{"MS Sans Serif", -10, Color::WindowText, false}));

    const auto& children = ParamForm->Children();
    // Must stop the test on a mismatch: with more children than rows, the loop would read past the
    // end of kView.
    ASSERT_EQ(children.size(), std::size(kView));
    for (std::size_t i = 0; i < children.size(); ++i) {
        const platform::Control& c = *children[i];
        const ViewRow& row = kView[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(c.Name(), row.name);
        EXPECT_EQ(c.Kind(), row.kind);
        EXPECT_EQ(c.left, row.left);
        EXPECT_EQ(c.top, row.top);
        EXPECT_EQ(c.width, row.width);
        EXPECT_EQ(c.height, row.height);
        EXPECT_EQ(c.Caption(), row.caption);
        if (row.kind == ControlKind::Panel) {
            EXPECT_EQ(c.bevelOuter, BevelCut::Lowered);
        }
        // Panel4 is left out because it has a font of its own, checked after the loop; the others
        // must resolve to the form's font.
        if (c.Name() != "Panel4") {
            EXPECT_EQ(c.EffectiveFont(), ParamForm->font);
        }
    }

    EXPECT_EQ(ParamForm->Panel4->color, Color::Red);
    EXPECT_EQ(ParamForm->Panel4->EffectiveFont(),
              (platform::Font{"MS Sans Serif", -15, Color::White, true}));
    EXPECT_EQ(ParamForm->Bevel1->bevelShape, platform::BevelShape::Frame);
}

}  // namespace
