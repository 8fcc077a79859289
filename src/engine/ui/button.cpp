#include "engine/ui/button.hpp"

#include "engine/objects/engine.hpp"

namespace engine::ui {

void Button::reflect(Reflector& r) {
    r.field("onClick", onClick_);
    reflectControl(r);
}

bool Button::click() {
    if (!acceptsInput()) return false;
    // A handler may change the list (or load a scene): call the bindings as they were.
    const std::vector<Binding> bindings = onClick_;
    for (const Binding& b : bindings) engine().invoke(b);
    clicked.emit();
    return true;
}

}  // namespace engine::ui
