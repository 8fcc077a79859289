// A home-screen pawn: roams the decorative maze behind the menu, moving straight
// on in its heading until a trigger of the maze turns it. Junction triggers
// draw the new heading at random, so the two pawns wander without end. The
// players' keys (W A S D, I J K L) steer them while held, as in a match.
#pragma once

#include "core/pawn_heading.hpp"
#include "engine/base/math.hpp"
#include "engine/objects/component.hpp"

#include <cstdint>
#include <string_view>

namespace menus {

/// Tags of the home maze's triggers, exactly as the scene spells them.
/// (The turn triggers, a fixed new heading, are core::turn_tags.)
namespace home_tags {
// Junctions: a heading drawn at random.
inline constexpr std::string_view kUpDown = "coll-up-down";
inline constexpr std::string_view kLeftRight = "coll-left-right";
inline constexpr std::string_view kFourWay = "coll-4way";
}  // namespace home_tags

class HomeMovement : public engine::Behaviour, public core::PawnSteering {
public:
    void reflect(engine::Reflector& r) override;

    /// Player 1's pawn sets off to the right, player 2's to the left.
    void onStart() override;
    void onPhysicsStep(float dt) override;
    void onTrigger(engine::GameObject& other) override;

    // Direction buttons, bound with the player's number: the number picks the
    // flag group, whichever pawn object the button is bound to.
    void pressedUp(int playerId);
    void pressedDown(int playerId);
    void pressedLeft(int playerId);
    void pressedRight(int playerId);

    /// The heading of this physics step: the held keys while any is held, else
    /// the flags (core::PawnSteering); zero when nothing is asked for.
    [[nodiscard]] engine::Vec2 heading() const;
};

}  // namespace menus
