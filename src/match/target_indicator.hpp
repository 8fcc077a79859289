// A pointer that turns toward the bag on the map and hides once the bag is
// near. Its graphics are its children; it never moves its own object.
#pragma once

#include "engine/objects/component.hpp"
#include "engine/objects/refs.hpp"

namespace match {

class GameManager;

class TargetIndicator : public engine::Behaviour {
public:
    void reflect(engine::Reflector& r) override;
    void onFrame(float dt) override;

    engine::ObjectRef target;
    engine::ComponentRef<GameManager> manager;
    /// Nearer than this (world units) the pointer is hidden.
    float hideDistance = 0;
};

}  // namespace match
