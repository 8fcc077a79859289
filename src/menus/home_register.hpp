// Registers the home screen's components (the screen, its roaming pawns) and
// the operations its scene binds.
#pragma once

namespace engine {
class Registry;
}

namespace menus {

void registerHomeComponents(engine::Registry& registry);

}  // namespace menus
