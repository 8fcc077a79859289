// Registers the match's components and their bindable operations.
#pragma once

namespace engine {
class Registry;
}

namespace match {

void registerMatchComponents(engine::Registry& registry);

}  // namespace match
