// The rectangle of a UI object inside its parent's rectangle, with the usual
// anchor semantics. Units are canvas units (1080 x 1920 for a screen canvas),
// y pointing up, origin at the bottom-left corner of the canvas:
//
//   anchor box  = parent.min + [anchorMin, anchorMax] * parent.size
//   size        = anchor box size + sizeDelta
//   pivot point = anchor box min + pivot * anchor box size + anchoredPosition
//   rect        = the box of that size whose `pivot` fraction sits on the pivot point
//
// An object under a canvas without a RectTransform fills its parent's rectangle.
//
// `rotation` (degrees, counter-clockwise as seen) turns the laid-out rectangle
// about its pivot point, and everything under it with it: children are laid out
// in their parent's unturned rectangle, then carried round. So the layout above
// never sees a rotation; drawing and hit testing apply the turns on the way down.
#pragma once

#include "engine/base/math.hpp"
#include "engine/objects/component.hpp"

#include <array>

namespace engine::ui {

/// A rectangle in canvas units, y up: (x, y) is the bottom-left corner.
struct UiRect {
    float x = 0, y = 0, w = 0, h = 0;
    [[nodiscard]] bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + w && p.y <= y + h; }
    [[nodiscard]] Vec2 center() const { return {x + w / 2, y + h / 2}; }
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

/// A rigid turn of the plane: rotate by `degrees` about the origin, then shift.
/// Multiples of 90 degrees have exact sines and cosines, so a strip turned half
/// round lands on whole canvas units again.
struct UiTurn {
    float degrees = 0;  ///< in [0, 360), counter-clockwise when y points up
    float cos = 1, sin = 0;
    Vec2 shift;

    /// A turn by `degrees` about `centre`.
    [[nodiscard]] static UiTurn about(Vec2 centre, float degrees);
    [[nodiscard]] bool identity() const { return degrees == 0 && shift.x == 0 && shift.y == 0; }
    [[nodiscard]] Vec2 apply(Vec2 p) const {
        return {cos * p.x - sin * p.y + shift.x, sin * p.x + cos * p.y + shift.y};
    }
    /// The point that `apply` takes to `p`.
    [[nodiscard]] Vec2 unapply(Vec2 p) const {
        const Vec2 q = p - shift;
        return {cos * q.x + sin * q.y, -sin * q.x + cos * q.y};
    }
    /// `inner` first, then this turn.
    [[nodiscard]] UiTurn then(const UiTurn& inner) const;
};

/// Which edge of the parent a rectangle docks to.
enum class Edge { Left, Right, Top, Bottom };

class RectTransform final : public Component {
public:
    void reflect(Reflector& r) override;

    [[nodiscard]] Vec2 anchorMin() const { return anchorMin_; }
    [[nodiscard]] Vec2 anchorMax() const { return anchorMax_; }
    [[nodiscard]] Vec2 pivot() const { return pivot_; }
    [[nodiscard]] Vec2 anchoredPosition() const { return anchoredPosition_; }
    [[nodiscard]] Vec2 sizeDelta() const { return sizeDelta_; }
    /// Degrees about the pivot, counter-clockwise as seen.
    [[nodiscard]] float rotation() const { return rotation_; }
    void setRotation(float degrees) { rotation_ = degrees; }
    void setAnchors(Vec2 min, Vec2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    void setAnchorMin(Vec2 v) { anchorMin_ = v; }
    void setAnchorMax(Vec2 v) { anchorMax_ = v; }
    void setPivot(Vec2 v) { pivot_ = v; }
    void setAnchoredPosition(Vec2 v) { anchoredPosition_ = v; }
    void setSizeDelta(Vec2 v) { sizeDelta_ = v; }

    /// Places the rectangle `inset` units inside one edge of its parent, `size`
    /// units deep across that edge. Only the axis across the edge changes: docking
    /// to the top keeps the horizontal anchors, pivot, position and width as they are.
    void setInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    /// Against the parent's top edge, `inset` below it, `height` high.
    void dockTop(float inset, float height) { setInsetAndSizeFromParentEdge(Edge::Top, inset, height); }
    /// Against the parent's bottom edge, `inset` above it, `height` high.
    void dockBottom(float inset, float height) { setInsetAndSizeFromParentEdge(Edge::Bottom, inset, height); }

    /// This rectangle inside `parent` (the pure arithmetic above).
    [[nodiscard]] UiRect resolve(const UiRect& parent) const;
    /// The turn `rotation` makes of `resolved` (this rectangle as resolved) about its pivot point.
    [[nodiscard]] UiTurn turnOf(const UiRect& resolved) const {
        return UiTurn::about({resolved.x + pivot_.x * resolved.w, resolved.y + pivot_.y * resolved.h}, rotation_);
    }
    /// This rectangle in its canvas's units (for a screen canvas: canvas units of
    /// the screen; for a world canvas: units of that canvas, see Canvas), as laid
    /// out: before its own and its ancestors' rotations.
    [[nodiscard]] UiRect rect() const;

private:
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{};
    Vec2 sizeDelta_{100, 100};
    float rotation_ = 0;
};

class Canvas;

/// The rectangle of a root canvas: the whole screen canvas, or for a world canvas
/// its RectTransform's size with its pivot at the origin.
[[nodiscard]] UiRect canvasRootRect(const GameObject& canvasObject, const Canvas& canvas);
/// Whether a canvas sits above `object` (a nested canvas is laid out by its parent's).
[[nodiscard]] bool hasCanvasAbove(const GameObject& object);

/// The rectangle of `object` inside its canvas (see RectTransform::rect); an object
/// without a RectTransform fills its parent. The canvas object's own rectangle is
/// the whole canvas (screen) or its RectTransform's size (world).
[[nodiscard]] UiRect rectOf(const GameObject& object);

/// An object's laid-out rectangle and the turn its own and its ancestors'
/// rotations make of it (canvas units, y up).
struct UiPlacement {
    UiRect rect;
    UiTurn turn;
};
[[nodiscard]] UiPlacement placementOf(const GameObject& object);

/// The corners of an object's rectangle where they land once turned, in canvas
/// units (y up): the laid-out bottom-left, top-left, top-right and bottom-right.
[[nodiscard]] std::array<Vec2, 4> cornersOf(const GameObject& object);

}  // namespace engine::ui
