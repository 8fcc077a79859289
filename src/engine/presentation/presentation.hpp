// Everything that draws and listens: the component types scenes name (cameras,
// sprites, tiles, the UI widgets, audio sources). Their systems are installed with
// the others at start (app::installSystems); the input router carries the
// window's events to them.
#pragma once

#include <string>

namespace engine {

class Engine;
class Registry;

/// Registers Camera, SpriteRenderer, TilemapRenderer, Canvas, RectTransform, Text,
/// Image, Button, Dropdown, InputField, ScrollView, StackLayout, TabBar and AudioSource with
/// their operations.
void registerPresentationComponents(Registry& registry);

namespace presentation {

/// The assets folder of the source tree or installation.
[[nodiscard]] std::string defaultAssetsFolder();

}  // namespace presentation
}  // namespace engine
