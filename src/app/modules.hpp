// The game's modules in one place each: every component type the scene files may
// name, every system the frame runs (in its order), and the script verbs the
// modules add to --script.
#pragma once

#include "engine/script/script.hpp"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Engine;
class Registry;
namespace platform {
class AudioOut;
class EventSource;
class Renderer;
}  // namespace platform
}  // namespace engine

namespace app {

void registerAllComponents(engine::Registry& registry);

struct SystemOptions {
    /// The opened renderer, the events of its window, and the audio device, or
    /// nullptr (headless: no drawing, no window events, no sound).
    engine::platform::Renderer* renderer = nullptr;
    engine::platform::EventSource* events = nullptr;
    /// Draw every frame (a window's way); otherwise only frames that take a picture.
    bool drawEveryFrame = false;
    engine::platform::AudioOut* audio = nullptr;
    /// Where the sprites live (`<folder>/Player/catPlayer.svg`); empty: the source tree's assets/.
    std::string assetsFolder;
    /// The folder holding settings/ (beside scenes/); empty: the source tree.
    std::string dataFolder;
    /// The device reports no network.
    bool offline = false;
    /// Launch the browser for accepted addresses (only the windowed game).
    bool launchBrowser = false;
    /// Timed input to play (--script), with the module verbs; none: no script player.
    std::optional<std::vector<engine::script::ScriptAction>> script;
};

/// Installs every system of a run, once, before the first scene loads: nothing is
/// added later, and the list in modules.cpp is the order in which the frame calls
/// them. Tests call it with the defaults: headless, no window, no sound.
void installSystems(engine::Engine& engine, const SystemOptions& options = {});

/// The module verbs of --script (beyond the engine's own).
[[nodiscard]] engine::script::ScriptVerbs scriptVerbs();

}  // namespace app
