/*
 * Checks a canvas's settings when they are read, and registers it with the UI system from creation
 * to destruction, keeping the number add() returns as its order.
 */
#include "engine/ui/canvas.hpp"

#include "engine/ui/ui_system.hpp"

namespace engine::ui {

void Canvas::reflect(Reflector& r) {
    r.field("sortingOrder", sortingOrder_);
    r.field("renderMode", renderMode_);
    r.field("pixelsPerUnit", pixelsPerUnit_);
    if (r.reading()) {
        if (renderMode_ != "screen" && renderMode_ != "world") r.fail("renderMode", "expected \"screen\" or \"world\"");
        // Negating the test makes NaN fail too.
        if (!(pixelsPerUnit_ > 0)) r.fail("pixelsPerUnit", "expected a number above 0");
    }
}

void Canvas::onCreate() {
    if (auto* ui = system<UiSystem>()) order_ = ui->add(this);
}

void Canvas::onDestroy() {
    if (auto* ui = system<UiSystem>()) ui->remove(this);
}

}  // namespace engine::ui
