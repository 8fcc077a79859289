// The match camera: zooms to fit the chosen map at start, then keeps the two
// competitors centred for as long as both are on screen.
#pragma once

#include "engine/objects/component.hpp"
#include "engine/objects/refs.hpp"

namespace engine::render {
class Camera;
}

namespace match {

class CameraViewSetup : public engine::Behaviour {
public:
    void reflect(engine::Reflector& r) override;
    void onStart() override;
    void onFrame(float dt) override;

    /// The orthographic size for a map index, or a negative value when the index
    /// has no entry (the scene's zoom is kept).
    [[nodiscard]] static float zoomFor(int mapIndex);

    engine::ObjectRef player1;
    engine::ObjectRef player2;  // duel mode
    engine::ObjectRef bot;      // bot mode

private:
    /// Moves to the midpoint of the two positions, in front of the maze.
    void centreOn(const engine::GameObject& a, const engine::GameObject& b);

    // The camera on this behaviour's own object, found at start.
    engine::render::Camera* camera_ = nullptr;
};

}  // namespace match
