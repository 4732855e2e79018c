#include "platform/Form.h"

namespace platform {
namespace {

std::vector<std::unique_ptr<Form>>& Forms() {
    static std::vector<std::unique_ptr<Form>> forms;
    return forms;
}

}  // namespace

Form::Form(std::string name) : Control(ControlKind::Panel, std::move(name), nullptr) {}

Form::~Form() {
    if (formObserver_ != nullptr) formObserver_->FormDestroyed(*this);
}

void Form::Close() {
    visible_ = false;
    if (formObserver_ != nullptr) formObserver_->CloseRequested(*this);
}

Form* MainForm() {
    auto& forms = Forms();
    return forms.empty() ? nullptr : forms.front().get();
}

void DestroyForms() {
    auto& forms = Forms();
    while (!forms.empty()) forms.pop_back();
}

namespace detail {
void Adopt(std::unique_ptr<Form> form) {
    Forms().push_back(std::move(form));
}
}  // namespace detail

}  // namespace platform
