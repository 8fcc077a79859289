#include "app/modules.hpp"

#include "core/register.hpp"
#include "engine/nav/nav.hpp"
#include "engine/objects/registry.hpp"
#include "engine/physics/physics.hpp"
#include "engine/presentation/presentation.hpp"
#include "match/register.hpp"
#include "menus/home_register.hpp"
#include "menus/setup_register.hpp"
#include "sdk/script_verbs.hpp"
#include "services/register.hpp"

namespace app {

void registerAllComponents(engine::Registry& registry) {
    // One line per module, engine modules first, then the game's.
    engine::registerPresentationComponents(registry);
    engine::registerPhysicsComponents(registry);
    engine::registerNavComponents(registry);
    core::registerCoreComponents(registry);
    services::registerServicesComponents(registry);
    match::registerMatchComponents(registry);
    menus::registerHomeComponents(registry);
    menus::registerSetupComponents(registry);
}

}  // namespace app

namespace app {

engine::script::ScriptVerbs scriptVerbs() { return sdk::scriptVerbs(); }

}  // namespace app
