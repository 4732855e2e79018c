/*
 * Setters store a control's new state before telling its observer, if one is set, so the observer
 * reads current values.
 */
#include "platform/Controls.h"

namespace platform {

Control::Control(ControlKind kind, std::string name, Control* parent)
    : kind_(kind), name_(std::move(name)), parent_(parent) {
    // Children are listed in construction order; the pointers do not own them.
    if (parent_ != nullptr) parent_->children_.push_back(this);
}

void Control::SetCaption(std::string_view caption) {
    // Rewriting the same text is still a write the observer may want to see.
    if (caption_ != caption) caption_.assign(caption);
    if (observer_ != nullptr) observer_->CaptionChanged(*this);
}

void Control::SetHint(std::string_view hint) {
    hint_.assign(hint);
    if (observer_ != nullptr) observer_->HintChanged(*this);
}

void Control::SetColor(Color newColor) {
    // Unlike captions and hints, an unchanged colour is not reported.
    if (color == newColor) return;
    color = newColor;
    if (observer_ != nullptr) observer_->ColorChanged(*this);
}

const Font& Control::EffectiveFont() const {
    // Climbs while parentFont is set; a control without a parent uses its own font even then.
    const Control* c = this;
    while (c->parentFont && c->parent_ != nullptr) c = c->parent_;
    return c->font;
}

}  // namespace platform
