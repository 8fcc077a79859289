// PickupBurst: the flash where a bag was taken, so a pickup is seen as well as
// heard: the sprite swells and fades out over `duration` seconds of match time,
// then the object removes itself. The match scenes keep it as the template
// "PickupBurst"; the pickup places a copy where the bag stood.
#pragma once

#include "engine/base/math.hpp"
#include "engine/objects/component.hpp"

namespace engine {
class Engine;
}

namespace match {

class PickupBurst : public engine::Behaviour {
public:
    void reflect(engine::Reflector& r) override;
    void onStart() override;
    void onFrame(float dt) override;

    /// A copy of the scene's "PickupBurst" template at `at` (nothing when the scene has none).
    static void showAt(engine::Engine& engine, engine::Vec3 at);

    float duration = 0.45f;
    /// The sprite's size at the end, as a multiple of its size at the start.
    float growth = 2.2f;

private:
    float age_ = 0;
    engine::Vec2 startSize_;
    engine::Color startColor_;
};

}  // namespace match
