// How a pawn is steered, shared by the match's pawns and the home screen's: a
// player's sticky direction flags (set by the on-screen buttons and the maze's
// turn triggers) and the player's keys (a gamepad steering the player holds the
// same keys).
//
// While a player holds any of their direction keys, the held keys alone steer,
// in the order up, left, down, right among themselves, whatever the flags say:
// a turn trigger passed meanwhile cannot turn a pawn its player is steering.
// When the last key is let go, the pawn keeps the heading the keys gave it, as
// if that direction had been tapped: the flags then say that way, and the maze's
// turns take the pawn on from there as they take a tapped one. A tap or a turn
// trigger with no key held follows the flags' own rules, unchanged.
#pragma once

#include "engine/base/input.hpp"
#include "engine/base/math.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace engine {
class GameObject;
}

namespace core {

enum class Heading { None, Up, Left, Down, Right };

/// The unit step of `h` in the world (+y up); zero for None.
[[nodiscard]] engine::Vec2 headingVector(Heading h);

/// A player's keys, in the order up, left, down, right: W A S D for player 1,
/// I J K L for player 2, none (Key::Count) for any other id.
[[nodiscard]] inline std::array<engine::Key, 4> playerKeys(int playerId) {
    using engine::Key;
    if (playerId == 1) return {Key::W, Key::A, Key::S, Key::D};
    if (playerId == 2) return {Key::I, Key::J, Key::K, Key::L};
    return {Key::Count, Key::Count, Key::Count, Key::Count};
}

/// The first of `playerId`'s direction keys held now, in the order up, left,
/// down, right; None when none is (and for any other id than 1 and 2).
[[nodiscard]] Heading heldHeading(const engine::Input& in, int playerId);

/// The tags of the maze's turn triggers, exactly as the maps spell them.
namespace turn_tags {
inline constexpr std::string_view kLeft = "coll-left";
inline constexpr std::string_view kRight = "coll-right";
inline constexpr std::string_view kUp = "coll-up";
inline constexpr std::string_view kDown = "coll-down";
}  // namespace turn_tags

/// The steering state of one pawn object, as the pawn behaviours carry it (their
/// scenes and dumps name the fields so). Both flag groups live on every pawn; a
/// pawn reads and writes only the group of its own playerId.
struct PawnSteering {
    /// 1 or 2: the keys and the flag group this pawn reads.
    std::int32_t playerId = 1;
    /// World units per second.
    std::int32_t speed = 0;
    bool p1Up = false, p1Down = false, p1Left = false, p1Right = false;
    bool p2Up = false, p2Down = false, p2Left = false, p2Right = false;

    /// The heading the next physics step takes (None when standing still).
    [[nodiscard]] Heading currentHeading(const engine::Input& in) const;
    /// The flags' heading of player `playerId`'s group (None for any other id).
    [[nodiscard]] Heading flagHeading(int playerId) const;
    /// Writes player `playerId`'s whole group: `h` true, the other three false.
    /// Any other id changes nothing.
    void setHeading(int playerId, Heading h);
    /// A turn trigger tagged `tag` touched: a pawn crossing the trigger's axis
    /// (or standing) takes its direction, one running along it is left alone.
    /// False when the tag is not one of the four turn tags.
    bool turnAt(std::string_view tag);
    /// One physics step: moves `pawn` `dt` seconds at `speed` in the heading,
    /// and, when the keys have just been let go, keeps the heading they gave.
    void stepPawn(engine::GameObject& pawn, const engine::Input& in, float dt);

private:
    /// The heading the keys last gave while held (None: no key was held).
    Heading keyed_ = Heading::None;
};

}  // namespace core
