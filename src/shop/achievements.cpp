#include "shop/achievements.hpp"

#include "services/game_reports.hpp"
#include "services/game_service_ids.hpp"

namespace shop {

void reportCategoryAchievement(engine::Engine& engine, Category category) {
    const char* id = nullptr;
    switch (category) {
        case Category::None: return;
        case Category::Colour: id = services::GameServiceIds::achievement_try_some_colors; break;
        case Category::Skin: id = services::GameServiceIds::achievement_try_some_skins; break;
        case Category::Map: id = services::GameServiceIds::achievement_unlock_new_maps; break;
    }
    // Signed out, the report is dropped; the next purchase in the category tries again.
    services::reportAchievementUnlock(engine, id);
}

}  // namespace shop
