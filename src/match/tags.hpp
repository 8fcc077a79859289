// Tags the match recognises on the objects a pawn or the bot runs into.
#pragma once

#include <string_view>

namespace match::tags {

inline constexpr std::string_view kBag = "moneyBag-collectible";
// The maps' turn triggers: core::turn_tags.

}  // namespace match::tags
