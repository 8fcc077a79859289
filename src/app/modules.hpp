// Registers every component type the scene files may name, and gathers the
// script verbs the game's modules add to --script.
#pragma once

#include "engine/script/script.hpp"

namespace engine {
class Registry;
}

namespace app {

void registerAllComponents(engine::Registry& registry);

/// The module verbs of --script (beyond the engine's own).
[[nodiscard]] engine::script::ScriptVerbs scriptVerbs();

}  // namespace app
