// Everything that draws and listens: the component types scenes name (cameras,
// sprites, tiles, the UI widgets, audio sources) and the systems behind them.
#pragma once

#include <memory>
#include <string>

namespace engine {

class Engine;
class Registry;

/// Registers Camera, SpriteRenderer, TilemapRenderer, Canvas, RectTransform, Text,
/// Image, Button, Dropdown, InputField, ScrollView and AudioSource with their operations.
void registerPresentationComponents(Registry& registry);

namespace platform {
class Window;
class AudioOut;
}  // namespace platform

namespace presentation {

struct PresentationOptions {
    /// Where the sprites live (`<folder>/Player/catPlayer.svg`); empty: the data folder's assets/.
    std::string assetsFolder;
    /// The device reports no network.
    bool offline = false;
    /// Opened window and audio device, or nullptr (headless: no drawing, no sound).
    platform::Window* window = nullptr;
    platform::AudioOut* audio = nullptr;
    /// Launch the browser for accepted addresses (only the windowed game).
    bool launchBrowser = false;
};

/// Adds the device, input router (with a window), render, UI and audio systems to
/// `engine`, in the order the frame needs them. Call once, before the first scene
/// loads. Tests call it with the defaults: headless, no window, no sound.
void installPresentation(Engine& engine, const PresentationOptions& options = {});

/// The assets folder of the source tree or installation.
[[nodiscard]] std::string defaultAssetsFolder();

}  // namespace presentation
}  // namespace engine
