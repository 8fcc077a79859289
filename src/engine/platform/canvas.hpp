// The canvas every part of the platform seam speaks in: portrait, 1080 x 1920
// canvas units (the UI's reference resolution) unless a run asks for another,
// with its origin at the top-left corner and y pointing down.
#pragma once

#include "engine/base/math.hpp"

namespace engine::platform {

/// A rectangle in canvas units (or texture pixels for a source rectangle).
struct RectF {
    float x = 0, y = 0, w = 0, h = 0;
    [[nodiscard]] bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    friend bool operator==(const RectF&, const RectF&) = default;
};

struct Size {
    int w = 0, h = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

}  // namespace engine::platform
