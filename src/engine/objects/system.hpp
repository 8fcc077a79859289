// What a system is to the engine: the hooks it runs at fixed points of the
// frame (the frame's order is in engine.hpp). A system's header needs only this
// and a forward-declared Engine; its .cpp includes engine.hpp.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Engine;

/// A part of the engine that runs at fixed points of the frame. Systems are owned
/// by the engine and found by type (engine.system<PhysicsWorld>()).
class System {
public:
    virtual ~System() = default;
    /// Phase 1: pump events, apply scripted input.
    virtual void input() {}
    /// Phase 1, after every system's input: deliver the callbacks and events queued
    /// since the last frame (an SDK's results), so a handler never runs inside the
    /// call that caused it and always sees this frame's input.
    virtual void callbacks() {}
    /// Phase 3, once per fixed step after the components' onPhysicsStep.
    virtual void physicsStep(float dt) { (void)dt; }
    /// Phase 6.
    virtual void agents(float dt) { (void)dt; }
    /// Phase 8.
    virtual void visibility() {}
    /// Phase 9.
    virtual void draw() {}
    /// Adds what this system shows in the state dump (a top-level key of its own).
    virtual void dump(nlohmann::json& state) const { (void)state; }
    /// Before the objects of the old scene are removed by a scene load.
    virtual void sceneUnloading() {}
    /// After a new scene's objects were created.
    virtual void sceneLoaded() {}
};

}  // namespace engine
