#include "engine/ui/rect_transform.hpp"

#include "engine/engine.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/canvas.hpp"

namespace engine::ui {

void RectTransform::reflect(Reflector& r) {
    r.field("anchorMin", anchorMin_);
    r.field("anchorMax", anchorMax_);
    r.field("pivot", pivot_);
    r.field("anchoredPosition", anchoredPosition_);
    r.field("sizeDelta", sizeDelta_);
}

void RectTransform::setInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const bool vertical = edge == Edge::Top || edge == Edge::Bottom;
    const bool farEnd = edge == Edge::Top || edge == Edge::Right;
    const float anchor = farEnd ? 1.0f : 0.0f;
    float& aMin = vertical ? anchorMin_.y : anchorMin_.x;
    float& aMax = vertical ? anchorMax_.y : anchorMax_.x;
    const float pivot = vertical ? pivot_.y : pivot_.x;
    aMin = anchor;
    aMax = anchor;
    (vertical ? sizeDelta_.y : sizeDelta_.x) = size;
    // The pivot stays; the position puts the docked edge `inset` from the parent's.
    (vertical ? anchoredPosition_.y : anchoredPosition_.x) =
        farEnd ? -inset - size * (1 - pivot) : inset + size * pivot;
}

UiRect RectTransform::resolve(const UiRect& parent) const {
    const float boxMinX = parent.x + anchorMin_.x * parent.w;
    const float boxMinY = parent.y + anchorMin_.y * parent.h;
    const float boxW = (anchorMax_.x - anchorMin_.x) * parent.w;
    const float boxH = (anchorMax_.y - anchorMin_.y) * parent.h;
    const float w = boxW + sizeDelta_.x;
    const float h = boxH + sizeDelta_.y;
    const float pivotX = boxMinX + pivot_.x * boxW + anchoredPosition_.x;
    const float pivotY = boxMinY + pivot_.y * boxH + anchoredPosition_.y;
    return {pivotX - pivot_.x * w, pivotY - pivot_.y * h, w, h};
}

UiRect RectTransform::rect() const { return rectOf(gameObject()); }

namespace {

bool hasCanvasAbove(const GameObject& o) {
    for (const GameObject* p = o.parent(); p != nullptr; p = p->parent())
        if (p->getComponent<Canvas>() != nullptr) return true;
    return false;
}

UiRect screenRect(const GameObject& o) {
    platform::Size s{1080, 1920};
    if (auto* rs = o.engine().system<render::RenderSystem>()) s = rs->canvasSize();
    return {0, 0, static_cast<float>(s.w), static_cast<float>(s.h)};
}

}  // namespace

UiRect canvasRootRect(const GameObject& canvasObject, const Canvas& canvas) {
    if (canvas.mode() == Canvas::Mode::World) {
        const RectTransform* rt = canvasObject.getComponent<RectTransform>();
        const Vec2 size = rt != nullptr ? rt->sizeDelta() : Vec2{100, 100};
        const Vec2 pivot = rt != nullptr ? rt->pivot() : Vec2{0.5f, 0.5f};
        return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    }
    return screenRect(canvasObject);
}

UiRect rectOf(const GameObject& object) {
    if (const Canvas* c = object.getComponent<Canvas>(); c != nullptr && !hasCanvasAbove(object))
        return canvasRootRect(object, *c);
    if (object.parent() == nullptr) return screenRect(object);
    const UiRect parent = rectOf(*object.parent());
    if (const RectTransform* rt = object.getComponent<RectTransform>()) return rt->resolve(parent);
    return parent;
}

}  // namespace engine::ui
