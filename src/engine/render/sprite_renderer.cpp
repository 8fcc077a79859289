/*
 * Reads and checks a sprite's scene fields, registers it with the render system, and computes the
 * world box that system uses for visibility and culling. The drawing itself is done by the render
 * system, which reads the fields directly.
 */
#include "engine/render/sprite_renderer.hpp"

#include "engine/objects/object.hpp"
#include "engine/render/render_system.hpp"

#include <cmath>

namespace engine::render {

namespace {
constexpr float kMaxSize = 1000;
}  // namespace

// The limit applies to the absolute size, so negative sizes down to -1000 pass, while NaN and
// infinity fail the negated test.
void SpriteRenderer::reflect(Reflector& r) {
    r.field("sprite", sprite_);
    r.field("color", color_);
    r.field("sortingOrder", sortingOrder_);
    r.field("size", size_);
    r.field("visible", visible_);
    // Finite and within reason: the picture drawn is this size in pixels.
    if (r.reading() && !(std::fabs(size_.x) <= kMaxSize && std::fabs(size_.y) <= kMaxSize))
        r.fail("size", "expected a width and height of at most 1000 world units");
}

void SpriteRenderer::onCreate() {
    if (auto* rs = system<RenderSystem>()) rs->add(this);
}
void SpriteRenderer::onDestroy() {
    if (auto* rs = system<RenderSystem>()) rs->remove(this);
}

WorldRect SpriteRenderer::bounds() const {
    const GameObject& o = gameObject();
    const Vec3 p = o.position();
    const Vec2 scale = o.lossyScale();
    const float hx = std::fabs(size_.x * scale.x) / 2;
    const float hy = std::fabs(size_.y * scale.y) / 2;
    const float a = o.rotation() * kDegToRad;
    const float c = std::fabs(std::cos(a));
    const float s = std::fabs(std::sin(a));
    // The half extents of the turned box: a 1 x 1 sprite at 45 degrees gives 0.5 * 0.707 + 0.5 *
    // 0.707, about 0.707 each way. The absolute values keep the box upright for any angle or
    // mirrored scale.
    const float ex = hx * c + hy * s;
    const float ey = hx * s + hy * c;
    return {p.x - ex, p.y - ey, p.x + ex, p.y + ey};
}

}  // namespace engine::render
