#pragma once
// The form base class: a top-level window held as plain data. A form's
// FormCreate runs once, right after construction, through CreateForm.

#include <memory>
#include <string>
#include <vector>

#include "platform/Controls.h"

namespace platform {

class Form;

// Told what happens to a form as a whole, so that a realized window can
// follow.
class FormObserver {
  public:
    virtual ~FormObserver() = default;
    virtual void CloseRequested(Form& form) = 0;
    // The form is being destroyed; its controls still exist during the call.
    virtual void FormDestroyed(Form& form) = 0;
};

class Form : public Control {
  public:
    explicit Form(std::string name);
    ~Form() override;

    // The OnCreate handler: sets the form's start values.
    virtual void FormCreate(Form* sender) { (void)sender; }

    // The user's regional settings (the decimal separator among them) have
    // changed while the program runs.
    virtual void SettingsChanged() {}

    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }

    // Closes the window. Closing the main form ends the program.
    void Close();

    void SetFormObserver(FormObserver* observer) { formObserver_ = observer; }

    // The client area a realized window gets (left, top, width and height
    // above are the outer frame's); 0 takes the outer size.
    int clientWidth = 0;
    int clientHeight = 0;

    // Makes a control owned by this form; parent is the form or one of its
    // controls.
    template <class T = Control, class... Args>
    T* Add(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        owned_.push_back(std::move(owned));
        return raw;
    }

  private:
    bool visible_ = false;
    FormObserver* formObserver_ = nullptr;
    std::vector<std::unique_ptr<Control>> owned_;
};

// The first form CreateForm made and has not destroyed: the program's main
// window. nullptr when there is none.
Form* MainForm();

// Creates a form of type T, points ref at it and runs its FormCreate.
// The form lives until DestroyForms().
template <class T>
T* CreateForm(T*& ref);

// Destroys every form made by CreateForm, newest first, and clears nothing
// else; for the end of the program and for tests that start afresh.
void DestroyForms();

namespace detail {
void Adopt(std::unique_ptr<Form> form);
}

template <class T>
T* CreateForm(T*& ref) {
    auto form = std::make_unique<T>();
    T* raw = form.get();
    ref = raw;
    detail::Adopt(std::move(form));
    raw->FormCreate(raw);
    return raw;
}

}  // namespace platform
