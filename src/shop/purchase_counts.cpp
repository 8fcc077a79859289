#include "shop/purchase_counts.hpp"

#include "core/coins.hpp"
#include "core/pref_keys.hpp"
#include "engine/objects/engine.hpp"
#include "shop/achievements.hpp"

namespace shop {

namespace {
/// Purchases in a category before its achievement unlocks.
constexpr int kAchievementCount = 3;
}  // namespace

Category categoryOf(std::string_view title) {
    if (title.find("Disk") != std::string_view::npos) return Category::Colour;
    if (title.find("Skin") != std::string_view::npos) return Category::Skin;
    if (title.find("map") != std::string_view::npos) return Category::Map;
    return Category::None;
}

void countUnlock(engine::Engine& engine, std::string_view title) {
    std::string_view counter;
    switch (categoryOf(title)) {
        case Category::None: return;
        case Category::Colour: counter = core::keys::kDiskBuyCount; break;
        case Category::Skin: counter = core::keys::kSkinBuyCount; break;
        case Category::Map: counter = core::keys::kMapBuyCount; break;
    }
    engine::PrefStore& prefs = engine.prefs;
    prefs.setInt(counter, core::addCoins(prefs.getInt(counter, 0), 1));
    if (prefs.getInt(counter, 0) >= kAchievementCount) reportCategoryAchievement(engine, categoryOf(title));
}

}  // namespace shop
