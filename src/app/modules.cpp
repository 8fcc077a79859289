#include "app/modules.hpp"

#include "core/register.hpp"
#include "engine/registry.hpp"

namespace app {

void registerAllComponents(engine::Registry& registry) {
    (void)registry;
    // One line per module, engine modules first, then the game's.
    core::registerCoreComponents(registry);
}

}  // namespace app
