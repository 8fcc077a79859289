// Registers the application core's components with the operations scenes bind.
#pragma once

namespace engine {
class Registry;
}

namespace core {

void registerCoreComponents(engine::Registry& registry);

}  // namespace core
