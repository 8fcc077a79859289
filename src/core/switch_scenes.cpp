/*
 * Loads scenes for buttons, with the restart routed through SwitchScene so it clicks too.
 */
#include "core/switch_scenes.hpp"

#include "core/universal_manager.hpp"

namespace core {

void SwitchScenes::SwitchScene(int buildIndex) {
    UniversalManager::playClick(engine());
    engine().loadScene(buildIndex);
}

void SwitchScenes::SwitchToCurrScene() { SwitchScene(engine().activeScene().buildIndex); }

}  // namespace core
