/*
 * Works out where a UI object lies in its canvas, and how it is turned there. rectOf and
 * placementOf climb the parents to a root canvas or a parentless object, then resolve each
 * RectTransform against its parent's rectangle on the way back. Rotations are gathered separately
 * as one UiTurn, so rectangles stay axis-aligned until cornersOf applies the turn. Nothing is
 * cached: each call walks the ancestors again and sees the current values.
 */
#include "engine/ui/rect_transform.hpp"

#include "engine/objects/engine.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/canvas.hpp"

#include <cmath>

namespace engine::ui {

namespace {

constexpr float kMaxSide = 100000;

/// Exact for the quarter turns; `degrees` already in [0, 360).
void sineAndCosine(float degrees, float& sin, float& cos) {
    if (degrees == 0) sin = 0, cos = 1;
    else if (degrees == 90) sin = 1, cos = 0;
    else if (degrees == 180) sin = 0, cos = -1;
    else if (degrees == 270) sin = -1, cos = 0;
    else sin = std::sin(degrees * kDegToRad), cos = std::cos(degrees * kDegToRad);
}

// std::fmod keeps the sign, so -90 comes out as -90 and becomes 270. A tiny negative angle can
// round to exactly 360 when 360 is added, which the last line folds to 0 to keep the range
// half-open.
float normalised(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360;
    return d >= 360 ? 0 : d;
}

}  // namespace

UiTurn UiTurn::about(Vec2 centre, float degrees) {
    UiTurn t;
    t.degrees = normalised(degrees);
    // With no angle the centre does not matter, and the default UiTurn is already the identity.
    if (t.degrees == 0) return t;
    sineAndCosine(t.degrees, t.sin, t.cos);
    // The centre stays where it is.
    t.shift = centre - Vec2{t.cos * centre.x - t.sin * centre.y, t.sin * centre.x + t.cos * centre.y};
    return t;
}

// Order matters: the shift of `inner` is itself carried through this turn. A result of 0 degrees
// may still hold a shift, as when two half turns have different centres, which is why identity()
// checks both.
UiTurn UiTurn::then(const UiTurn& inner) const {
    if (inner.identity()) return *this;
    if (identity()) return inner;
    UiTurn t;
    t.degrees = normalised(degrees + inner.degrees);
    t.cos = cos * inner.cos - sin * inner.sin;
    t.sin = sin * inner.cos + cos * inner.sin;
    t.shift = apply(inner.shift);
    if (t.degrees == 0) t.cos = 1, t.sin = 0;  // a full turn round, within rounding
    return t;
}

// The size check is written as a negated <= so that NaN, for which every comparison is false, is
// refused too. Negative sizes pass: with stretched anchors they inset the rectangle.
void RectTransform::reflect(Reflector& r) {
    r.field("anchorMin", anchorMin_);
    r.field("anchorMax", anchorMax_);
    r.field("pivot", pivot_);
    r.field("anchoredPosition", anchoredPosition_);
    r.field("sizeDelta", sizeDelta_);
    r.field("rotation", rotation_);
    // Finite and within reason: text and pictures are made at this size in pixels.
    if (r.reading() && !(std::fabs(sizeDelta_.x) <= kMaxSide && std::fabs(sizeDelta_.y) <= kMaxSide))
        r.fail("sizeDelta", "expected a width and height of at most 100000 canvas units");
}

void RectTransform::setInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const bool vertical = edge == Edge::Top || edge == Edge::Bottom;
    const bool farEnd = edge == Edge::Top || edge == Edge::Right;
    const float anchor = farEnd ? 1.0f : 0.0f;
    float& aMin = vertical ? anchorMin_.y : anchorMin_.x;
    float& aMax = vertical ? anchorMax_.y : anchorMax_.x;
    const float pivot = vertical ? pivot_.y : pivot_.x;
    // Both anchors go to the docked edge, so the anchor box has no depth on this axis and
    // sizeDelta is the size itself. Docked to the top with inset 20, size 100 and pivot 0.5, the
    // position is -20 - 50 = -70, which puts the top edge 20 below the parent's.
    aMin = anchor;
    aMax = anchor;
    (vertical ? sizeDelta_.y : sizeDelta_.x) = size;
    // The pivot stays; the position puts the docked edge `inset` from the parent's.
    (vertical ? anchoredPosition_.y : anchoredPosition_.x) = farEnd ? -inset - size * (1 - pivot)
                                                                    : inset + size * pivot;
}

UiRect RectTransform::resolve(const UiRect& parent) const {
    const float boxMinX = parent.x + anchorMin_.x * parent.w;
    const float boxMinY = parent.y + anchorMin_.y * parent.h;
    const float boxW = (anchorMax_.x - anchorMin_.x) * parent.w;
    const float boxH = (anchorMax_.y - anchorMin_.y) * parent.h;
    // For example, a parent 1000 wide with anchors 0 to 1, sizeDelta -40, pivot 0.5 and position 0
    // gives w = 960 and pivotX = 500, so x = 500 - 480 = 20: a margin of 20 on either side.
    const float w = boxW + sizeDelta_.x;
    const float h = boxH + sizeDelta_.y;
    const float pivotX = boxMinX + pivot_.x * boxW + anchoredPosition_.x;
    const float pivotY = boxMinY + pivot_.y * boxH + anchoredPosition_.y;
    return {pivotX - pivot_.x * w, pivotY - pivot_.y * h, w, h};
}

UiRect RectTransform::rect() const { return rectOf(gameObject()); }

bool hasCanvasAbove(const GameObject& o) {
    for (const GameObject* p = o.parent(); p != nullptr; p = p->parent())
        if (p->getComponent<Canvas>() != nullptr) return true;
    return false;
}

namespace {

UiRect screenRect(const GameObject& o) {
    // Used as the screen size when there is no render system to ask.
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

// The canvas test comes first, so a root canvas ends the climb even when it has a parent. A nested
// canvas is resolved like any other object, and a parentless object gets the whole screen whatever
// its RectTransform says.
UiRect rectOf(const GameObject& object) {
    if (const Canvas* c = object.getComponent<Canvas>(); c != nullptr && !hasCanvasAbove(object))
        return canvasRootRect(object, *c);
    if (object.parent() == nullptr) return screenRect(object);
    const UiRect parent = rectOf(*object.parent());
    if (const RectTransform* rt = object.getComponent<RectTransform>()) return rt->resolve(parent);
    return parent;
}

UiPlacement placementOf(const GameObject& object) {
    const RectTransform* rt = object.getComponent<RectTransform>();
    UiPlacement p;
    if (const Canvas* c = object.getComponent<Canvas>(); c != nullptr && !hasCanvasAbove(object)) {
        p.rect = canvasRootRect(object, *c);
    } else if (object.parent() == nullptr) {
        return {screenRect(object), {}};
    } else {
        p = placementOf(*object.parent());
        if (rt != nullptr) p.rect = rt->resolve(p.rect);
    }
    // p.rect is still unturned here, so the object's own turn is made about its laid-out pivot and
    // applied first, with the ancestors' turn after it. The other order would swing the ancestors'
    // pivots round with the child.
    if (rt != nullptr && rt->rotation() != 0) p.turn = p.turn.then(rt->turnOf(p.rect));
    return p;
}

// The order follows the layout, not the screen: after a half turn the first corner is the
// top-right one as seen.
std::array<Vec2, 4> cornersOf(const GameObject& object) {
    const UiPlacement p = placementOf(object);
    const UiRect& r = p.rect;
    return {p.turn.apply({r.x, r.y}), p.turn.apply({r.x, r.y + r.h}), p.turn.apply({r.x + r.w, r.y + r.h}),
            p.turn.apply({r.x + r.w, r.y})};
}

}  // namespace engine::ui
