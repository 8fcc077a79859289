// A human pawn: moves every physics step in its heading (keys, the sticky
// on-screen direction flags, turn triggers), picks up bags and takes its look
// from the stored appearance.
#pragma once

#include "core/pawn_heading.hpp"
#include "engine/base/math.hpp"
#include "engine/objects/object.hpp"
#include "match/competitor.hpp"

#include <cstdint>

namespace match {

class PlayerControl : public Competitor, public core::PawnSteering {
public:
    void reflect(engine::Reflector& r) override;
    void reflectClassState(engine::Reflector& r) override;

    void onStart() override;
    void onPhysicsStep(float dt) override;
    void onTrigger(engine::GameObject& other) override;
    void onVisible() override;
    void onInvisible() override;

    // On-screen direction buttons, bound with the pressing player's number.
    void pressedUp(int playerId);
    void pressedDown(int playerId);
    void pressedLeft(int playerId);
    void pressedRight(int playerId);

    /// Shared by every PlayerControl of one engine run.
    struct ClassState {
        /// Whether a pawn is visible to the camera (read by the match camera).
        bool visibility = false;
    };
    [[nodiscard]] static ClassState& state(engine::Engine& engine);

    /// The heading this physics step would take (zero when standing still).
    [[nodiscard]] engine::Vec2 heading() const;
};

}  // namespace match
