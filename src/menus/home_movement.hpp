// A home-screen pawn: roams the decorative maze behind the menu, moving straight
// on in its heading until a trigger of the maze turns it. Junction triggers
// draw the new heading at random, so the two pawns wander without end. The
// players' keys (W A S D, I J K L) steer them while held.
#pragma once

#include "engine/base/math.hpp"
#include "engine/objects/component.hpp"

#include <cstdint>
#include <string_view>

namespace menus {

/// Tags of the home maze's triggers, exactly as the scene spells them.
namespace home_tags {
// Turn triggers: a fixed new heading.
inline constexpr std::string_view kLeft = "coll-left";
inline constexpr std::string_view kRight = "coll-right";
inline constexpr std::string_view kUp = "coll-up";
inline constexpr std::string_view kDown = "coll-down";
// Junctions: a heading drawn at random.
inline constexpr std::string_view kUpDown = "coll-up-down";
inline constexpr std::string_view kLeftRight = "coll-left-right";
inline constexpr std::string_view kFourWay = "coll-4way";
}  // namespace home_tags

class HomeMovement : public engine::Behaviour {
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

    /// 1 or 2: the keys and the flag group this pawn reads.
    std::int32_t playerId = 1;
    bool p1Up = false, p1Down = false, p1Left = false, p1Right = false;
    bool p2Up = false, p2Down = false, p2Left = false, p2Right = false;
    /// World units per second.
    std::int32_t speed = 0;

    /// The heading of this physics step: a held key, else a flag, in the order
    /// up, left, down, right; zero when nothing is asked for.
    [[nodiscard]] engine::Vec2 heading() const;

private:
    enum class Dir { Up, Down, Left, Right };
    struct Group {
        bool* up;
        bool* down;
        bool* left;
        bool* right;
        [[nodiscard]] bool valid() const { return up != nullptr; }
    };
    /// The flag group of player 1 or 2; empty for any other number.
    Group groupOf(int playerId);
    /// Writes the whole group: `dir` true, the other three false.
    void setDirection(int playerId, Dir dir);
};

}  // namespace menus
