// Tags the match recognises on the objects a pawn or the bot runs into.
#pragma once

#include <string_view>

namespace match::tags {

inline constexpr std::string_view kBag = "moneyBag-collectible";
// Turn triggers of the maps, named by the heading they give.
inline constexpr std::string_view kTurnLeft = "coll-left";
inline constexpr std::string_view kTurnRight = "coll-right";
inline constexpr std::string_view kTurnUp = "coll-up";
inline constexpr std::string_view kTurnDown = "coll-down";

}  // namespace match::tags
