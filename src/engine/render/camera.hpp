// An orthographic camera: it shows a rectangle of the world centred on its
// object's position, `orthographicSize` world units from the centre to the top
// edge, as wide as the canvas's aspect allows (1080 / 1920 of the height).
#pragma once

#include "engine/base/math.hpp"
#include "engine/objects/component.hpp"

namespace engine::render {

/// An axis-aligned rectangle in world units, y up.
struct WorldRect {
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    [[nodiscard]] bool overlaps(const WorldRect& o) const {
        return xMin < o.xMax && o.xMin < xMax && yMin < o.yMax && o.yMin < yMax;
    }
    [[nodiscard]] float width() const { return xMax - xMin; }
    [[nodiscard]] float height() const { return yMax - yMin; }
};

class Camera final : public Component {
public:
    void reflect(Reflector& r) override;
    void onCreate() override;
    void onDestroy() override;

    [[nodiscard]] float orthographicSize() const { return orthographicSize_; }
    void setOrthographicSize(float size) { orthographicSize_ = size; }
    [[nodiscard]] Color backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(Color c) { backgroundColor_ = c; }
    /// Cameras draw in increasing depth; the lowest clears the canvas with its colour.
    [[nodiscard]] int depth() const { return depth_; }

    /// Canvas width / height (1080 / 1920 unless the canvas differs).
    [[nodiscard]] float aspect() const;
    /// What the camera shows now, in world units (by its transform: what the
    /// game's visibility rules see).
    [[nodiscard]] WorldRect viewRect() const;
    /// Where the picture is drawn from this frame: its transform, or between
    /// steps when it follows things drawn so (Engine::motion).
    [[nodiscard]] Vec3 drawnPosition() const;
    /// The rectangle of the world the picture shows.
    [[nodiscard]] WorldRect drawnViewRect() const;
    /// Canvas units per world unit.
    [[nodiscard]] float pixelsPerUnit() const;
    /// A world point to canvas units in the picture (origin top-left, y down).
    [[nodiscard]] Vec2 worldToScreen(Vec3 world) const;
    /// A canvas point to the world plane of the camera (z = 0).
    [[nodiscard]] Vec2 screenToWorld(Vec2 canvas) const;

private:
    float orthographicSize_ = 5;
    Color backgroundColor_{0.19f, 0.3f, 0.47f, 1};
    int depth_ = 0;
};

}  // namespace engine::render
