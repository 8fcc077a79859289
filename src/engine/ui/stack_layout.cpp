/*
 * Walks the active children with a running y, pinning each to the top edge and stretching it
 * across the width, then, with fitHeight_, gives the object's own rectangle the height that came
 * out.
 */
#include "engine/ui/stack_layout.hpp"

#include "engine/objects/object.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine::ui {

void StackLayout::reflect(Reflector& r) {
    r.field("spacing", spacing_);
    r.field("padding", padding_);
    r.field("fitHeight", fitHeight_);
    if (r.reading()) {
        // Written as a negation so that NaN is refused too.
        if (!(spacing_ >= 0)) r.fail("spacing", "expected 0 or more");
        if (!(padding_ >= 0)) r.fail("padding", "expected 0 or more");
    }
}

void StackLayout::layout() {
    // With padding 20, spacing 20 and heights 50 and 30, the children land at -20 and -90, y ends
    // at 120 and the fitted height is 140.
    float y = padding_;
    bool first = true;
    for (GameObject* child : gameObject().children()) {
        if (!child->activeSelf()) continue;
        auto* rt = child->getComponent<RectTransform>();
        if (rt == nullptr) continue;
        if (!first) y += spacing_;
        first = false;
        const float height = rt->sizeDelta().y;
        rt->setAnchors({0, 1}, {1, 1});
        rt->setPivot({0.5f, 1});
        rt->setAnchoredPosition({0, -y});
        rt->setSizeDelta({-2 * padding_, height});
        y += height;
    }
    if (!fitHeight_) return;
    auto* own = gameObject().getComponent<RectTransform>();
    if (own == nullptr) return;
    // Against the parent's top edge; the vertical position is left alone, since a
    // scroll view keeps its offset there.
    own->setAnchors({own->anchorMin().x, 1}, {own->anchorMax().x, 1});
    own->setPivot({own->pivot().x, 1});
    own->setSizeDelta({own->sizeDelta().x, y + padding_});
}

}  // namespace engine::ui
