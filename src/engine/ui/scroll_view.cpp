/*
 * Scrolls content by moving its anchored y position, which is itself the stored offset; only the
 * glide speed is kept here. Drags, wheel notches and glides that use scrollBy() end in
 * setOffset(), which holds the offset in range.
 */
#include "engine/ui/scroll_view.hpp"

#include "engine/objects/object.hpp"
#include "engine/ui/rect_transform.hpp"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void ScrollView::reflect(Reflector& r) {
    r.field("content", content_);
    r.field("wheelStep", wheelStep_);
    r.field("dragThreshold", dragThreshold_);
    r.field("friction", friction_);
    if (r.reading()) {
        // At 0 a glide would never slow down, and at 1 it would lose all its speed in one frame.
        if (!(friction_ > 0 && friction_ < 1)) r.fail("friction", "expected a share above 0 and below 1");
        if (!(wheelStep_ > 0)) r.fail("wheelStep", "expected a step above 0");
        if (!(dragThreshold_ >= 0)) r.fail("dragThreshold", "expected 0 or more");
    }
}

GameObject* ScrollView::content() const {
    if (GameObject* o = content_.get()) return o;
    return gameObject().child(0);
}

float ScrollView::offset() const {
    const GameObject* c = content();
    const RectTransform* rt = c != nullptr ? c->getComponent<RectTransform>() : nullptr;
    return rt != nullptr ? rt->anchoredPosition().y : 0;
}

float ScrollView::maxOffset() const {
    const GameObject* c = content();
    if (c == nullptr) return 0;
    // Content 3000 high in a view of 1800 gives 1200. Shorter content gives 0, which also keeps
    // the bounds of the clamp in setOffset() in order.
    return std::max(0.0f, rectOf(*c).h - rectOf(gameObject()).h);
}

void ScrollView::setOffset(float offset) {
    GameObject* c = content();
    RectTransform* rt = c != nullptr ? c->getComponent<RectTransform>() : nullptr;
    if (rt == nullptr) return;
    const float clamped = std::clamp(offset, 0.0f, maxOffset());
    rt->setAnchoredPosition({rt->anchoredPosition().x, clamped});
}

}  // namespace engine::ui

namespace engine::ui {

void ScrollView::onFrame(float dt) {
    if (speed_ == 0) return;
    const float before = offset();
    scrollBy(speed_ * dt);
    // Keep (1 - friction) of the speed after one second, whatever the frame rate.
    speed_ *= std::pow(1 - friction_, dt);
    constexpr float kStopSpeed = 20;  // canvas units a second: slow enough to look still
    // At the default friction a fling of 1000 is down to 50 after a second and ends after about
    // 1.3. An unchanged offset means the content met an end.
    if (std::fabs(speed_) < kStopSpeed || offset() == before) speed_ = 0;
}

}  // namespace engine::ui
