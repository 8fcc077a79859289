// Registers every component type the scene files may name.
#pragma once

namespace engine {
class Registry;
}

namespace app {

void registerAllComponents(engine::Registry& registry);

}  // namespace app
