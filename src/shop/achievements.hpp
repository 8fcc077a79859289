// The shop's one report to the game service: a category's achievement unlocked.
#pragma once

#include "shop/purchase_counts.hpp"

namespace shop {

/// When the player is signed in, reports the achievement of `category` (colours,
/// skins or maps) with progress 100, ignoring the outcome. Nothing otherwise.
void reportCategoryAchievement(engine::Engine& engine, Category category);

}  // namespace shop
