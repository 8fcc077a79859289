// A headless engine as the game runs it: every component, path-finding,
// physics, presentation and the game's scene table. The state the manager and
// the pawn classes share belongs to the engine, so each one starts clean. The
// match test fixtures build on it.
#pragma once

#include "app/modules.hpp"
#include "support/recorder.hpp"

namespace match_testing {

struct GameEngine : testing_support::QuietEngine {
    GameEngine() {
        app::registerAllComponents(registry());
        app::installSystems(*this);
        loadSceneTable(MAZEBAGS_DATA_DIR "/scenes");
    }
};

}  // namespace match_testing
