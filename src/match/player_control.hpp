// A human pawn: moves every physics step in its heading (keys, the sticky
// on-screen direction flags, turn triggers), picks up bags and takes its look
// from the stored appearance.
#pragma once

#include "engine/component.hpp"
#include "engine/refs.hpp"

namespace match {

class GameManager;
class gameplayUI;

class playerControl : public engine::Behaviour {
public:
    void reflect(engine::Reflector& r) override;
    void reflectClassState(engine::Reflector& r) override;

    // On-screen direction buttons, bound with the pressing player's number.
    void PressedUp(int playerId);
    void PressedDown(int playerId);
    void PressedLeft(int playerId);
    void PressedRight(int playerId);

    /// Class-wide: whether a pawn is visible to the camera (read by the match camera).
    static bool visibility;

    engine::ComponentRef<GameManager> gmAccess;
    engine::ComponentRef<gameplayUI> gpuiAccess;
    int PlayerId = 1;
};

}  // namespace match
