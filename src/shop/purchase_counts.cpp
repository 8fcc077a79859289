/*
 * Raises a stored purchase counter and, once it is high enough, reports an achievement. A title
 * goes through categoryOf and then countedOf, and a title of no category stops before the store is
 * touched. The count lives in the settings, not in memory, so each call reads it afresh and writes
 * it back.
 */
#include "shop/purchase_counts.hpp"

#include "core/coins.hpp"
#include "core/settings.hpp"
#include "services/game_reports.hpp"
#include "services/game_service_ids.hpp"

namespace shop {

namespace {
/// Purchases in a category before its achievement unlocks.
constexpr int kAchievementCount = 3;

/// Each category's purchase counter and achievement.
struct Counted {
    const core::IntSetting* counter;
    const char* achievement;
};

// The result points at static data: valid for the whole run and not to be freed. Null stands for
// Category::None.
const Counted* countedOf(Category category) {
    static constexpr Counted kColour{&core::keys::kDiskBuyCount, services::GameServiceIds::achievement_try_some_colors};
    static constexpr Counted kSkin{&core::keys::kSkinBuyCount, services::GameServiceIds::achievement_try_some_skins};
    static constexpr Counted kMap{&core::keys::kMapBuyCount, services::GameServiceIds::achievement_unlock_new_maps};
    switch (category) {
        case Category::Colour: return &kColour;
        case Category::Skin: return &kSkin;
        case Category::Map: return &kMap;
        case Category::None: break;
    }
    return nullptr;
}
}  // namespace

Category categoryOf(std::string_view title) {
    // The search is case-sensitive, so "Map" does not match "map".
    if (title.find("Disk") != std::string_view::npos) return Category::Colour;
    if (title.find("Skin") != std::string_view::npos) return Category::Skin;
    if (title.find("map") != std::string_view::npos) return Category::Map;
    return Category::None;
}

void countUnlock(engine::Engine& engine, std::string_view title) {
    const Counted* counted = countedOf(categoryOf(title));
    if (counted == nullptr) return;
    core::Settings settings = core::Settings::of(engine);
    const int count = core::addCoins(settings.get(*counted->counter), 1);
    // Stored before the report, so the count holds even when the report is dropped: 2 becomes 3
    // and reports, 3 becomes 4 and reports again.
    settings.set(*counted->counter, count);
    // Signed out, the report is dropped; the next purchase in the category tries again.
    if (count >= kAchievementCount) services::reportAchievementUnlock(engine, counted->achievement);
}

}  // namespace shop
