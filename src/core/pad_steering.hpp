// Which player each gamepad steers: the first pad player 1 and the second
// player 2, or, in a match against the bot, whichever pad is picked up steers
// the one human pawn.
#pragma once

#include "core/pawn_heading.hpp"
#include "engine/platform/device.hpp"

namespace core {

inline void steerPads(engine::platform::Device& device, bool onePlayer) {
    device.setPadKeys(0, playerKeys(1));
    device.setPadKeys(1, playerKeys(onePlayer ? 1 : 2));
}

}  // namespace core
