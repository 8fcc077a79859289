#include "engine/ui/scroll_view.hpp"

#include "engine/objects/object.hpp"
#include "engine/ui/rect_transform.hpp"

#include <algorithm>

namespace engine::ui {

void ScrollView::reflect(Reflector& r) {
    r.field("content", content_);
    r.field("wheelStep", wheelStep_);
    r.field("dragThreshold", dragThreshold_);
    if (r.reading()) {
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
