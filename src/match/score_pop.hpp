// ScorePop: the "+1" that rises from a competitor who has just taken a bag and
// fades out over `duration` seconds of match time, then removes itself. The
// match scenes keep it as the template "ScorePop" (a small world canvas with the
// text as its child "Text"); the pickup places a copy over the scorer.
#pragma once

#include "engine/base/math.hpp"
#include "engine/objects/component.hpp"

namespace engine {
class Engine;
}

namespace match {

class ScorePop : public engine::Behaviour {
public:
    void reflect(engine::Reflector& r) override;
    void onStart() override;
    void onFrame(float dt) override;

    /// A copy of the scene's "ScorePop" template over `at`, its text in `color`
    /// (nothing when the scene has none).
    static void showAt(engine::Engine& engine, engine::Vec3 at, engine::Color color);

    float duration = 0.8f;
    /// World units it rises over its life.
    float rise = 0.8f;

private:
    float age_ = 0;
    engine::Vec3 start_{};
    engine::Color color_{1, 1, 1, 1};
};

}  // namespace match
