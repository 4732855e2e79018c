// Forms: FormCreate runs once when the form is made, and controls inherit the
// parent's font only when told to.

#include <gtest/gtest.h>

#include "platform/Form.h"

namespace {

class CountingForm : public platform::Form {
  public:
    CountingForm() : platform::Form("CountingForm") { value = 7; }
    void FormCreate(platform::Form* sender) override {
        ++creates;
        lastSender = sender;
        value = 42;
    }
    int creates = 0;
    int value = 0;
    platform::Form* lastSender = nullptr;
};

CountingForm* gCounting = nullptr;

TEST(Form, CreateFormRunsFormCreateOnceAfterConstruction) {
    CountingForm* made = platform::CreateForm(gCounting);
    EXPECT_EQ(made, gCounting);
    EXPECT_EQ(gCounting->creates, 1);
    EXPECT_EQ(gCounting->value, 42);
    EXPECT_EQ(gCounting->lastSender, gCounting);
    EXPECT_FALSE(gCounting->Visible());
    platform::DestroyForms();
}

TEST(Form, ParentFontIsFollowedThroughTheChain) {
    platform::Form form("F");
    form.font.height = -19;
    auto* box = form.Add<platform::Control>(platform::ControlKind::GroupBox, "Box", &form);
    box->font = platform::Font{"MS Sans Serif", -19, platform::Color::Maroon, false};
    auto* edit = form.Add<platform::Control>(platform::ControlKind::Edit, "Edit", box);
    edit->parentFont = true;
    auto* label = form.Add<platform::Control>(platform::ControlKind::Label, "Label", box);
    label->font.height = -24;
    EXPECT_EQ(edit->EffectiveFont().color, platform::Color::Maroon);
    EXPECT_EQ(label->EffectiveFont().height, -24);
    ASSERT_EQ(box->Children().size(), 2u);
    EXPECT_EQ(box->Children()[0], edit);
}

}  // namespace
