// The whole game for the tests that play screens as a player sees them and look
// at the pictures: every component and system installed over a video of its own
// (a window, or the off-screen canvas), the scene table read, a script playing.
#pragma once

#include "app/modules.hpp"
#include "engine/objects/engine.hpp"
#include "engine/platform/video.hpp"
#include "engine/script/script.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testing_support {

/// Opens `video` with `window` and installs the whole game on `engine`, playing
/// `script`. `options` holds what differs between tests; its renderer, events and
/// script are filled in here. False, with a test failure naming `what`, when the
/// video cannot be opened or the script is refused. `video` must outlive `engine`
/// (the engine's textures are released into its renderer).
inline bool installGame(engine::platform::Video& video, engine::Engine& engine,
                        const engine::platform::WindowOptions& window, std::string_view script, std::string_view what,
                        app::SystemOptions options = {}) {
    std::string error;
    if (!video.open(window, error)) {
        ADD_FAILURE() << what << ": " << error;
        return false;
    }
    std::vector<engine::script::ScriptAction> actions;
    if (!engine::script::parseScript(script, actions, error, app::scriptVerbs())) {
        ADD_FAILURE() << what << ": " << error;
        return false;
    }
    app::registerAllComponents(engine.registry());
    options.renderer = &video.renderer();
    options.events = &video.events();
    options.script = std::move(actions);
    app::installSystems(engine, options);
    engine.loadSceneTable(MAZEBAGS_DATA_DIR "/scenes");
    return true;
}

/// One frame of a game installed so, then its script's work after the frame.
inline void playFrame(engine::Engine& engine, float seconds) {
    engine.runFrame(seconds);
    engine.installed<engine::script::ScriptPlayer>().afterFrame();
}

}  // namespace testing_support
