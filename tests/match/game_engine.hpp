// A headless engine as the game runs it: every component, path-finding,
// physics, presentation and the game's scene table. Class-wide state of the
// manager and the pawn classes is reset first: many engines run in one test
// process. The match test fixtures build on it.
#pragma once

#include "app/modules.hpp"
#include "core/universal_manager.hpp"
#include "engine/nav/nav.hpp"
#include "engine/presentation/presentation.hpp"
#include "match/ai_player.hpp"
#include "match/player_control.hpp"
#include "support/recorder.hpp"

namespace match_testing {

struct GameEngine : testing_support::QuietEngine {
    GameEngine() {
        core::UniversalManager::resetClassState();
        match::playerControl::visibility = false;
        match::aiPlayer::visibility = false;
        app::registerAllComponents(registry);
        engine::nav::install(*this);
        engine::presentation::installPresentation(*this);
        loadSceneTable(MAZEBAGS_DATA_DIR "/scenes");
    }
};

}  // namespace match_testing
