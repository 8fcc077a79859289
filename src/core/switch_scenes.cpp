/*
 * Plays the click before requesting a scene, and restarts a match by requesting the active scene's
 * own index.
 */
#include "core/switch_scenes.hpp"

#include "core/universal_manager.hpp"
#include "engine/objects/engine.hpp"

namespace core {

void SwitchScenes::switchScene(int buildIndex) {
    UniversalManager::playClick(engine());
    engine().loadScene(buildIndex);
}

void SwitchScenes::switchToCurrentScene() { switchScene(engine().activeScene().buildIndex); }

}  // namespace core
