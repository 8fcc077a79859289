// The heading a pawn takes in a physics step, shared by the match's pawns and
// the home screen's: a held key of the pawn's player, else one of its sticky
// direction flags, in the order up, left, down, right. So a held W overrides a
// tapped right for as long as it is held, while a tapped (or triggered) left
// is not undone by D.
#pragma once

#include "engine/base/input.hpp"
#include "engine/base/math.hpp"

#include <array>

namespace core {

/// One player's sticky direction flags.
struct HeadingFlags {
    bool up = false;
    bool left = false;
    bool down = false;
    bool right = false;
};

/// A player's keys, in the order up, left, down, right: W A S D for player 1,
/// I J K L for player 2, none (Key::Count) for any other id. A gamepad steering
/// the player holds these same keys.
[[nodiscard]] inline std::array<engine::Key, 4> playerKeys(int playerId) {
    using engine::Key;
    if (playerId == 1) return {Key::W, Key::A, Key::S, Key::D};
    if (playerId == 2) return {Key::I, Key::J, Key::K, Key::L};
    return {Key::Count, Key::Count, Key::Count, Key::Count};
}

/// Any other player id than 1 and 2 stands still. Zero when nothing is asked for.
[[nodiscard]] inline engine::Vec2 pawnHeading(const engine::Input& in, int playerId, HeadingFlags flags) {
    if (playerId != 1 && playerId != 2) return {0, 0};
    const std::array<engine::Key, 4> keys = playerKeys(playerId);
    if (in.held(keys[0]) || flags.up) return {0, 1};
    if (in.held(keys[1]) || flags.left) return {-1, 0};
    if (in.held(keys[2]) || flags.down) return {0, -1};
    if (in.held(keys[3]) || flags.right) return {1, 0};
    return {0, 0};
}

}  // namespace core
