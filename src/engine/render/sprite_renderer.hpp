// Draws one sprite (an SVG or PNG under assets/, named by resource path without
// extension: "Player/silver_coin") centred on its object, tinted by a colour,
// `size` world units before the object's scale and rotation.
//
// Visibility: in the engine's visibility phase (also headless) the renderer's
// bounds are tested against every enabled camera. On each change the owner
// object's components receive onVisible / onInvisible. A renderer is visible
// when it is enabled, its object active, it has a sprite, and its bounds overlap
// some camera's view.
#pragma once

#include "engine/base/math.hpp"
#include "engine/objects/component.hpp"
#include "engine/render/camera.hpp"

#include <string>

namespace engine::render {

class SpriteRenderer final : public Component {
public:
    void reflect(Reflector& r) override;
    void onCreate() override;
    void onDestroy() override;

    /// A resource path ("Player/catPlayer"); empty draws nothing.
    void setSprite(std::string path) { sprite_ = std::move(path); }
    [[nodiscard]] const std::string& sprite() const { return sprite_; }
    void setColor(Color c) { color_ = c; }
    [[nodiscard]] Color color() const { return color_; }
    [[nodiscard]] int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }
    /// World units before the object's scale (default 1 x 1).
    [[nodiscard]] Vec2 size() const { return size_; }
    void setSize(Vec2 s) { size_ = s; }

    /// Visible to any camera, as of the last visibility phase. The scene field
    /// "visible" shows the same value in dumps; a value written in a scene file is
    /// only a starting guess that the first visibility phase corrects (with a hook).
    [[nodiscard]] bool isVisible() const { return visible_; }

    /// The world-space box around the rotated, scaled sprite.
    [[nodiscard]] WorldRect bounds() const;

private:
    friend class RenderSystem;
    std::string sprite_;
    Color color_{};
    int sortingOrder_ = 0;
    Vec2 size_{1, 1};
    bool visible_ = false;
};

}  // namespace engine::render
