/*
 * Swells and fades a sprite, then destroys its object. onStart keeps the sprite's first size and
 * colour, and each frame is worked out from those and the age, so rounding does not build up.
 */
#include "match/pickup_burst.hpp"

#include "engine/objects/engine.hpp"
#include "engine/render/sprite_renderer.hpp"

#include <algorithm>

namespace match {

namespace {
constexpr const char* kTemplate = "PickupBurst";
}

void PickupBurst::reflect(engine::Reflector& r) {
    r.field("duration", duration);
    r.field("growth", growth);
}

void PickupBurst::showAt(engine::Engine& engine, engine::Vec3 at) {
    if (const engine::GameObject* burst = engine.findTemplate(kTemplate)) engine.instantiate(*burst, at, 0);
}

void PickupBurst::onStart() {
    if (const auto* sprite = gameObject().getComponent<engine::render::SpriteRenderer>()) {
        startSize_ = sprite->size();
        startColor_ = sprite->color();
    }
}

void PickupBurst::onFrame(float dt) {
    age_ += dt;
    // A duration of 0 or less counts as finished, which avoids the division and removes the object
    // on its first frame.
    const float t = duration > 0 ? std::min(1.0f, age_ / duration) : 1.0f;
    if (auto* sprite = gameObject().getComponent<engine::render::SpriteRenderer>()) {
        // Fast at first, easing out: a pop rather than a slow balloon.
        const float ease = 1 - (1 - t) * (1 - t);
        // Halfway through, t is 0.5 and ease 0.75, so a growth of 2.2 gives a scale of 1.9.
        const float scale = 1 + (growth - 1) * ease;
        sprite->setSize({startSize_.x * scale, startSize_.y * scale});
        engine::Color c = startColor_;
        c.a *= 1 - t;
        sprite->setColor(c);
    }
    if (t >= 1) engine().destroy(&gameObject());
}

}  // namespace match
