#include "core/stored_appearance.hpp"

#include "core/item_catalogue.hpp"
#include "core/pref_keys.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace core {

std::string storedAppearance(const engine::PrefStore& prefs, int playerId) {
    if (playerId == 1) return prefs.getString(keys::kPlayer1Skin, keys::kDefaultPlayer1Skin);
    if (playerId == 2) return prefs.getString(keys::kPlayer2Skin, keys::kDefaultPlayer2Skin);
    return {};
}

void StoredAppearance::onStart() {
    auto* sprite = gameObject().getComponent<engine::render::SpriteRenderer>();
    const std::string name = storedAppearance(engine().prefs, playerId);
    if (sprite != nullptr && !name.empty()) applyAppearance(*sprite, name);
}

}  // namespace core
