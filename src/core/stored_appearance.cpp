/*
 * Looks up a player's stored look and applies it to the sprite beside the component when it
 * starts.
 */
#include "core/stored_appearance.hpp"

#include "core/item_catalogue.hpp"
#include "engine/objects/object.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace core {

std::string storedAppearance(const Settings& settings, int playerId) {
    const TextSetting* look = Settings::appearanceOf(playerId);
    return look != nullptr ? settings.get(*look) : std::string();
}

void StoredAppearance::onStart() {
    auto* sprite = gameObject().getComponent<engine::render::SpriteRenderer>();
    const std::string name = storedAppearance(Settings::of(engine()), playerId);
    // The name is empty for a player other than 1 or 2, and the sprite then keeps its look.
    if (sprite != nullptr && !name.empty()) applyAppearance(*sprite, name);
}

}  // namespace core
