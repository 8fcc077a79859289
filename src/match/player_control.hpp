// A human pawn: moves every physics step in its heading (keys, the sticky
// on-screen direction flags, turn triggers), picks up bags and takes its look
// from the stored appearance.
#pragma once

#include "engine/base/math.hpp"
#include "engine/objects/engine.hpp"
#include "match/competitor.hpp"

#include <cstdint>

namespace match {

class PlayerControl : public Competitor {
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
    [[nodiscard]] static ClassState& state(engine::Engine& engine) { return engine.classState<ClassState>(); }

    int playerId = 1;
    /// World units per second.
    float speed = 0;

    // Sticky headings, one set per player; at most one flag of a set is true.
    bool p1Up = false, p1Down = false, p1Left = false, p1Right = false;
    bool p2Up = false, p2Down = false, p2Left = false, p2Right = false;

    /// The heading this physics step would take (zero when standing still).
    [[nodiscard]] engine::Vec2 heading() const;

private:
    struct Flags {
        bool* up;
        bool* down;
        bool* left;
        bool* right;
    };
    /// The flag set of player 1 or 2; all null for any other number.
    Flags flagsOf(int playerId);
    void setOnly(int playerId, bool up, bool down, bool left, bool right);
};

}  // namespace match
