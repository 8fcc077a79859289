/*
 * Draws a position in the manager's list and stores the map found there.
 */
#include "core/random_map.hpp"

#include "core/settings.hpp"
#include "core/universal_manager.hpp"
#include "engine/base/random.hpp"
#include "engine/objects/engine.hpp"

namespace core {

void drawRandomMap(engine::Engine& engine) {
    const auto& maps = UniversalManager::state(engine).mapPurchased;
    if (maps.empty()) return;
    const int index = engine.random().range(0, static_cast<int>(maps.size()));
    // The entries are already zero-based: map 3 is listed and stored as 2.
    Settings::of(engine).set(keys::kMapIndex, maps[static_cast<std::size_t>(index)]);
}

}  // namespace core
