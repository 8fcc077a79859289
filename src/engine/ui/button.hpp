// A button: a press released over it calls every binding of "onClick" in order,
// each with the argument written in the scene, then the C++ listeners. While a
// pointer holds it, the image on its object is drawn darker (the pressed look);
// a non-interactable button is drawn faded and ignores presses.
#pragma once

#include "engine/objects/events.hpp"
#include "engine/objects/reflect.hpp"
#include "engine/ui/control.hpp"

#include <vector>

namespace engine::ui {

class Button final : public Control {
public:
    void reflect(Reflector& r) override;

    /// Fires the bindings and listeners once, as a tap would. Does nothing (and
    /// returns false) when the button is inactive, disabled or not interactable.
    bool click() override;

    [[nodiscard]] const std::vector<Binding>& onClick() const { return onClick_; }
    void addBinding(Binding binding) { onClick_.push_back(std::move(binding)); }
    /// Listeners added in code, after the scene's bindings; a listener whose owner
    /// object is gone is dropped.
    Event<> clicked;

private:
    std::vector<Binding> onClick_;
};

}  // namespace engine::ui
