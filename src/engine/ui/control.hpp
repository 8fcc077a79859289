// What buttons, dropdowns and input fields share: they take clicks and touches
// (the UI system gives each press to the topmost active control under it) and
// can be made non-interactable.
#pragma once

#include "engine/objects/component.hpp"

namespace engine::ui {

class Control : public Component {
public:
    [[nodiscard]] bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    /// Active, enabled and interactable: a press would act.
    [[nodiscard]] bool acceptsInput() const { return interactable_ && isActiveAndEnabled(); }
    /// Whether some pointer is held down on this control now (its pressed look).
    [[nodiscard]] bool pressed() const { return pressCount_ > 0; }

    /// A complete press and release on the control. Returns whether it acted.
    virtual bool click() = 0;

protected:
    void reflectControl(Reflector& r) { r.field("interactable", interactable_); }
    void onDisable() override { pressCount_ = 0; }

private:
    friend class UiSystem;
    bool interactable_ = true;
    int pressCount_ = 0;
};

}  // namespace engine::ui
