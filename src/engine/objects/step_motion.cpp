/*
 * Keeps two tables by object id, step displacements and per-frame shifts, and turns them into a
 * drawing offset by climbing from an object through its parents. The first entry met decides, and
 * a shift outranks a step on the same object.
 */
#include "engine/objects/step_motion.hpp"

#include "engine/objects/object.hpp"

#include <algorithm>

namespace engine {

void StepMotion::record(const GameObject& object, Vec2 before, Vec2 after) {
    steps_[key(object.id())] = {before, after};
}

void StepMotion::forget(ObjectId object) {
    steps_.erase(key(object));
    shifts_.erase(key(object));
}

void StepMotion::shift(const GameObject& object, Vec2 offset) { shifts_[key(object.id())] = offset; }

Vec2 StepMotion::offset(const GameObject& object) const {
    if (steps_.empty() && shifts_.empty()) return {};
    for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
        const std::uint64_t k = key(o->id());
        if (auto it = shifts_.find(k); it != shifts_.end()) return it->second;
        auto it = steps_.find(k);
        if (it == steps_.end()) continue;
        const Step& s = it->second;
        const Vec2 now = o->position().xy();
        // A transform no longer exactly where the step left it makes the recorded displacement
        // stale.
        if (now.x != s.after.x || now.y != s.after.y) return {};
        // The share of the next step the frame has already run.
        const float step = time_.fixedDeltaTime;
        // With a step of 0.02 and 0.005 accumulated, share is 0.25, so three quarters of the
        // displacement is taken back.
        const float share = step > 0 ? std::clamp(static_cast<float>(time_.accumulator / step), 0.0f, 1.0f) : 1.0f;
        return (s.before - s.after) * (1 - share);
    }
    return {};
}

Vec3 StepMotion::drawnPosition(const GameObject& object) const {
    const Vec2 d = offset(object);
    const Vec3 p = object.position();
    return {p.x + d.x, p.y + d.y, p.z};
}

}  // namespace engine
