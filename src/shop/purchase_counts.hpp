// What happens after an item becomes the player's (bought with coins or unlocked
// by a video): the purchase counter of its category grows, and from the third
// one on, every further one reports the category's achievement to the game
// service while the player is signed in.
//
// The category comes from the title by substring, in this order: "Disk" a
// colour, else "Skin" a skin, else "map" a map, else none (no counter).
#pragma once

#include <string_view>

namespace engine {
class Engine;
}

namespace shop {

enum class Category { None, Colour, Skin, Map };

[[nodiscard]] Category categoryOf(std::string_view title);

/// Counts `title` as bought or unlocked: its category's counter (DiskBuyCount,
/// SkinBuyCount or MapBuyCount) := stored value + 1, and when that reaches 3 or
/// more and the player is signed in, the category's achievement is reported as
/// unlocked. Nothing for a title of no category.
void countUnlock(engine::Engine& engine, std::string_view title);

}  // namespace shop
