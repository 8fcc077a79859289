// What the UI system's two halves (input in ui_system.cpp, drawing in
// ui_drawing.cpp) share: how a canvas's units land on the screen, and two
// rectangle helpers. Internal to the UI toolkit.
#pragma once

#include "engine/render/camera.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_system.hpp"

#include <algorithm>

namespace engine::ui {

/// The part both rectangles cover (empty, at a's corner, when they do not meet).
inline platform::RectF intersect(const platform::RectF& a, const platform::RectF& b) {
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w);
    const float y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return {a.x, a.y, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

/// The upright screen box around `area` (laid out unturned) once `turn` has turned
/// it: exact for quarter turns.
inline platform::RectF uprightBox(const UiTurn& turn, const platform::RectF& a) {
    if (turn.identity()) return a;
    const Vec2 p = turn.apply({a.x, a.y});
    const Vec2 q = turn.apply({a.x + a.w, a.y + a.h});
    const Vec2 r = turn.apply({a.x + a.w, a.y});
    const Vec2 s = turn.apply({a.x, a.y + a.h});
    const float minX = std::min({p.x, q.x, r.x, s.x});
    const float minY = std::min({p.y, q.y, r.y, s.y});
    return {minX, minY, std::max({p.x, q.x, r.x, s.x}) - minX, std::max({p.y, q.y, r.y, s.y}) - minY};
}

/// How a canvas's own units map onto the screen canvas.
struct UiSystem::Space {
    float screenHeight = 1920;
    const render::Camera* camera = nullptr;  // world canvases only
    Vec2 origin;                             // world position of the canvas (world)
    float unitsPerWorld = 100;               // canvas units per world unit (world)

    /// Canvas units of the screen per unit of this canvas.
    [[nodiscard]] float scale() const { return camera == nullptr ? 1.0f : camera->pixelsPerUnit() / unitsPerWorld; }
    [[nodiscard]] platform::RectF toScreen(const UiRect& r) const {
        if (camera == nullptr) return {r.x, screenHeight - (r.y + r.h), r.w, r.h};
        const Vec2 topLeft =
            camera->worldToScreen({origin.x + r.x / unitsPerWorld, origin.y + (r.y + r.h) / unitsPerWorld, 0});
        const float s = scale();
        return {topLeft.x, topLeft.y, r.w * s, r.h * s};
    }
    [[nodiscard]] Vec2 toScreen(Vec2 p) const {
        if (camera == nullptr) return {p.x, screenHeight - p.y};
        return camera->worldToScreen({origin.x + p.x / unitsPerWorld, origin.y + p.y / unitsPerWorld, 0});
    }
    /// `turn` followed by the rotation of `rt` (laid out at `rect`), on the screen.
    /// The screen's y points down, so a turn seen counter-clockwise has the
    /// opposite sign there (and is the clockwise angle the window draws with).
    [[nodiscard]] UiTurn turnWith(const UiTurn& turn, const RectTransform* rt, const UiRect& rect) const {
        if (rt == nullptr || rt->rotation() == 0) return turn;
        const Vec2 pivot = toScreen(Vec2{rect.x + rt->pivot().x * rect.w, rect.y + rt->pivot().y * rect.h});
        return turn.then(UiTurn::about(pivot, -rt->rotation()));
    }
};

}  // namespace engine::ui
