#include "shop/achievements.hpp"

#include "engine/objects/engine.hpp"

namespace shop {

void reportCategoryAchievement(engine::Engine& engine, Category category) {
    (void)engine;
    (void)category;
}

}  // namespace shop
