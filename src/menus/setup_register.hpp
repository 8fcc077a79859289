// Registers the setup screen's components and their bindable operations.
#pragma once

namespace engine {
class Registry;
}

namespace menus {

void registerSetupComponents(engine::Registry& registry);

}  // namespace menus
