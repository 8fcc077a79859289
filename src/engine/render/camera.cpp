/*
 * Converts between world units and the canvas for an orthographic camera, and registers the camera
 * with the render system for as long as it lives. There are two views of the world: viewRect()
 * uses the object's own position, while the drawn variants and the point conversions use the
 * position the engine's motion gives for this frame. Sizes come from the render system's canvas,
 * with 1080 x 1920 standing in when there is no such system.
 */
#include "engine/render/camera.hpp"

#include "engine/objects/engine.hpp"
#include "engine/objects/step_motion.hpp"
#include "engine/render/render_system.hpp"

#include <algorithm>
#include <string>

namespace engine::render {

namespace {
constexpr float kMinOrthographicSize = 1;
constexpr float kMaxOrthographicSize = 1000;
}  // namespace

// Both limits are accepted. The range test is negated as a whole so that NaN, which fails every
// comparison, is refused as well.
void Camera::reflect(Reflector& r) {
    r.field("orthographicSize", orthographicSize_);
    r.field("backgroundColor", backgroundColor_);
    r.field("depth", depth_);
    // The size sets how many pixels a world unit takes: a tiny one asks for
    // pictures of terabytes, a huge one draws nothing anyone could see.
    if (r.reading() && !(orthographicSize_ >= kMinOrthographicSize && orthographicSize_ <= kMaxOrthographicSize))
        r.fail("orthographicSize", "expected a size from " + std::to_string(static_cast<int>(kMinOrthographicSize)) +
                                       " to " + std::to_string(static_cast<int>(kMaxOrthographicSize)) +
                                       " (world units from the centre to the top)");
}

void Camera::onCreate() {
    if (auto* rs = system<RenderSystem>()) rs->add(this);
}
void Camera::onDestroy() {
    if (auto* rs = system<RenderSystem>()) rs->remove(this);
}

float Camera::aspect() const {
    platform::Size s{1080, 1920};
    if (auto* rs = system<RenderSystem>()) s = rs->canvasSize();
    // A 1080 x 1920 canvas gives 0.5625. The floor of 1 on the height prevents a division by zero.
    return static_cast<float>(s.w) / static_cast<float>(std::max(1, s.h));
}

WorldRect Camera::viewRect() const {
    const Vec3 p = gameObject().position();
    // The setter takes any size, so this floor keeps the rectangle from collapsing or turning
    // inside out. With size 5 and aspect 0.5625 the view reaches 5 units up and down and 2.8125 to
    // each side.
    const float halfH = std::max(1e-4f, orthographicSize_);
    const float halfW = halfH * aspect();
    return {p.x - halfW, p.y - halfH, p.x + halfW, p.y + halfH};
}

float Camera::pixelsPerUnit() const {
    platform::Size s{1080, 1920};
    if (auto* rs = system<RenderSystem>()) s = rs->canvasSize();
    return static_cast<float>(s.h) / (2 * std::max(1e-4f, orthographicSize_));
}

Vec3 Camera::drawnPosition() const { return engine().motion().drawnPosition(gameObject()); }

WorldRect Camera::drawnViewRect() const {
    const Vec3 p = drawnPosition();
    const float halfH = std::max(1e-4f, orthographicSize_);
    const float halfW = halfH * aspect();
    return {p.x - halfW, p.y - halfH, p.x + halfW, p.y + halfH};
}

Vec2 Camera::worldToScreen(Vec3 world) const {
    platform::Size s{1080, 1920};
    if (auto* rs = system<RenderSystem>()) s = rs->canvasSize();
    const Vec3 p = drawnPosition();
    const float ppu = pixelsPerUnit();
    // World y runs up and canvas y down, hence the swapped subtraction. At 192 canvas units per
    // world unit on a 1920 high canvas, a point 1 unit above the camera lands at 960 - 192 = 768;
    // screenToWorld() turns 768 back into 1.
    return {(world.x - p.x) * ppu + s.w / 2.0f, s.h / 2.0f - (world.y - p.y) * ppu};
}

Vec2 Camera::screenToWorld(Vec2 canvas) const {
    platform::Size s{1080, 1920};
    if (auto* rs = system<RenderSystem>()) s = rs->canvasSize();
    const Vec3 p = drawnPosition();
    const float ppu = pixelsPerUnit();
    return {p.x + (canvas.x - s.w / 2.0f) / ppu, p.y + (s.h / 2.0f - canvas.y) / ppu};
}

}  // namespace engine::render
