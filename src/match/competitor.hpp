// What the pawn and the bot share in a match: the controller and HUD they report
// to, the look of the player they play as, and the one bag pickup. Each keeps
// its own on-screen flag (the match camera asks for the pawn's and the bot's).
#pragma once

#include "engine/objects/component.hpp"
#include "engine/objects/refs.hpp"

namespace engine::render {
class SpriteRenderer;
}

namespace match {

class GameManager;
class GameplayUi;

class Competitor : public engine::Behaviour {
public:
    engine::ComponentRef<GameManager> manager;
    engine::ComponentRef<GameplayUi> hud;

protected:
    /// Where pickups differ: whose count goes up (1 or 2; any other scores for
    /// nobody) and the range the collect sound's pitch is drawn from.
    struct Pickup {
        int player;
        float lowestPitch;
        float highestPitch;
        /// A person's bag (a rising cue), or the bot's (a falling one).
        bool playersOwn;
    };

    /// The fields both declare first.
    void reflectLinks(engine::Reflector& r);
    /// Puts the stored look of `player` on this object's sprite.
    void wearLookOf(int player);
    /// Touching `bag`: the collect sound, the count, the HUD, the bag removed,
    /// then the controller's win check and the next bag.
    void pickUp(engine::GameObject& bag, const Pickup& how);

    // The renderer on this object, found at start.
    engine::render::SpriteRenderer* sprite_ = nullptr;
};

}  // namespace match
