// Where to draw things that move in fixed physics steps. Frames and steps run
// at different rates (60 and 50 a second), so a pawn drawn at its transform
// would stand still in every sixth frame. The physics world records each step's
// motion of the bodies that ask for it, and drawing shows them between the last
// two steps, by how far the frame has got towards the next one. Drawing only:
// transforms, and everything the game decides, stay on the steps.
#pragma once

#include "engine/base/math.hpp"
#include "engine/base/time.hpp"
#include "engine/objects/refs.hpp"

#include <cstdint>
#include <unordered_map>

namespace engine {

class GameObject;

class StepMotion {
public:
    explicit StepMotion(const Time& time) : time_(time) {}

    /// `object` began the last physics step at `before` and ended it at `after`
    /// (world positions). The physics world calls this after every step.
    void record(const GameObject& object, Vec2 before, Vec2 after);
    void forget(ObjectId object);

    /// For this frame's drawing only: draw `object` (and its children) displaced
    /// by `offset`. For what is placed from others' positions every frame, so it
    /// is drawn from where they are drawn: a camera between two pawns, a label
    /// above one.
    void shift(const GameObject& object, Vec2 offset);

    /// How far from its transform `object` is drawn this frame: the displacement
    /// of the nearest of it and its parents that moves in steps or was shifted.
    /// Zero when that one was moved since its last step by anything else.
    [[nodiscard]] Vec2 offset(const GameObject& object) const;
    /// The object's position as drawn.
    [[nodiscard]] Vec3 drawnPosition(const GameObject& object) const;

    /// Drops the last frame's shifts (the engine calls it as each frame begins;
    /// a picture drawn after the frame still sees them).
    void beginFrame() { shifts_.clear(); }

private:
    struct Step {
        Vec2 before, after;
    };
    static std::uint64_t key(ObjectId id) { return (std::uint64_t(id.index) << 32) | id.generation; }

    const Time& time_;
    std::unordered_map<std::uint64_t, Step> steps_;
    std::unordered_map<std::uint64_t, Vec2> shifts_;
};

}  // namespace engine
