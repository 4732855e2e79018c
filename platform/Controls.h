#pragma once
// Forms and controls as plain C++ objects: what the program's windows hold,
// with their captions, positions, sizes, colours and fonts. Nothing here
// touches a GUI toolkit; only a form that is shown is realized as widgets, by
// a separate layer that observes these objects.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Colours the program's windows use, as RGB.
enum class Color : std::uint32_t {
    WindowText = 0x000000,
    BtnFace = 0xF0F0F0,
    Window = 0xFFFFFF,
    Maroon = 0x800000,
    Red = 0xFF0000,
    White = 0xFFFFFF,
    // A light amber behind a result that needs a second look; the maroon
    // text stays readable on it, for colour-blind readers too.
    Warning = 0xFFE08A,
};

struct Font {
    std::string name = "MS Sans Serif";
    int height = -10;  // character height in pixels, negative as the designer writes it
    Color color = Color::WindowText;
    bool bold = false;

    bool operator==(const Font&) const = default;
};

enum class ControlKind { Label, Panel, Bevel, Button, BitBtn, GroupBox, Edit, SpinEdit };
enum class BevelCut { None, Lowered, Raised };
enum class BevelShape { Box, Frame };

class Control;

// Left, top, width and height in pixels, as a layout gives them.
struct Bounds {
    int left;
    int top;
    int width;
    int height;
};

// Told when a control's caption or text changes, so that a realized widget
// can follow.
class ControlObserver {
  public:
    virtual ~ControlObserver() = default;
    virtual void CaptionChanged(Control& control) = 0;
    virtual void HintChanged(Control& control) { (void)control; }
    virtual void ColorChanged(Control& control) { (void)control; }
};

// The event a button raises when it is clicked; sender is the button.
using NotifyEvent = std::function<void(Control* sender)>;

class Control {
  public:
    Control(ControlKind kind, std::string name, Control* parent);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    ControlKind Kind() const { return kind_; }
    const std::string& Name() const { return name_; }
    Control* Parent() const { return parent_; }
    const std::vector<Control*>& Children() const { return children_; }

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string_view caption);

    // The text shown when the pointer rests on the control; empty: none.
    const std::string& Hint() const { return hint_; }
    void SetHint(std::string_view hint);

    // Changes the background colour and tells the observer.
    void SetColor(Color newColor);

    // The font in effect: the parent's when parentFont is set.
    const Font& EffectiveFont() const;

    void SetObserver(ControlObserver* observer) { observer_ = observer; }

    // Position in the parent's client area and size, in one call.
    void SetBounds(const Bounds& b) { SetBounds(b.left, b.top, b.width, b.height); }
    void SetBounds(int newLeft, int newTop, int newWidth, int newHeight) {
        left = newLeft;
        top = newTop;
        width = newWidth;
        height = newHeight;
    }

    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    Font font;
    bool parentFont = false;
    Color color = Color::BtnFace;
    int tabOrder = -1;  // -1: takes no focus
    BevelCut bevelOuter = BevelCut::None;
    BevelShape bevelShape = BevelShape::Box;
    // A button that Esc clicks, from every control that does not keep Esc
    // for itself.
    bool cancel = false;
    // What a screen reader calls the control, when its caption does not say
    // it (a box's caption is its text); empty: the caption.
    std::string accessibleName;
    // What a screen reader tells about the control beside its name; the
    // hint, when there is one, follows it.
    std::string accessibleDescription;
    NotifyEvent OnClick;

  private:
    ControlKind kind_;
    std::string name_;
    Control* parent_;
    std::vector<Control*> children_;
    std::string caption_;
    std::string hint_;
    ControlObserver* observer_ = nullptr;
};

// The stock kinds of a bitmap button. Cancel brings the cancel glyph (a red
// diagonal cross) and makes the button the window's cancel button.
enum class BitBtnKind { Custom, Cancel };

class BitBtnControl : public Control {
  public:
    BitBtnControl(std::string name, Control* parent)
        : Control(ControlKind::BitBtn, std::move(name), parent) {}

    BitBtnKind BitKind() const { return bitKind_; }
    void SetBitKind(BitBtnKind kind) {
        bitKind_ = kind;
        cancel = kind == BitBtnKind::Cancel;
    }

  private:
    BitBtnKind bitKind_ = BitBtnKind::Custom;
};

// A spin edit: a text box for an integer with arrow buttons.
class SpinEditControl : public Control {
  public:
    SpinEditControl(std::string name, Control* parent)
        : Control(ControlKind::SpinEdit, std::move(name), parent) {}
    int minValue = 0;
    int maxValue = 0;
};

}  // namespace platform
