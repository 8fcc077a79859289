// The heading a pawn takes in a physics step, shared by the match's pawns and
// the home screen's: a held key of the pawn's player, else one of its sticky
// direction flags, in the order up, left, down, right. So a held W overrides a
// tapped right for as long as it is held, while a tapped (or triggered) left
// is not undone by D.
#pragma once

#include "engine/base/input.hpp"
#include "engine/base/math.hpp"

namespace core {

/// One player's sticky direction flags.
struct HeadingFlags {
    bool up = false;
    bool left = false;
    bool down = false;
    bool right = false;
};

/// Player 1 steers with W A S D, player 2 with I J K L; any other player id
/// stands still. Zero when nothing is asked for.
[[nodiscard]] inline engine::Vec2 pawnHeading(const engine::Input& in, int playerId, HeadingFlags flags) {
    using engine::Key;
    if (playerId != 1 && playerId != 2) return {0, 0};
    const bool one = playerId == 1;
    if (in.held(one ? Key::W : Key::I) || flags.up) return {0, 1};
    if (in.held(one ? Key::A : Key::J) || flags.left) return {-1, 0};
    if (in.held(one ? Key::S : Key::K) || flags.down) return {0, -1};
    if (in.held(one ? Key::D : Key::L) || flags.right) return {1, 0};
    return {0, 0};
}

}  // namespace core
