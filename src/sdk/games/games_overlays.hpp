// The simulated game service's overlays, shown over everything and across scene
// loads: the sign-in prompt ("GamesSignIn", buttons "SignIn" and "Cancel") and
// the two displays ("GamesLeaderboards", "GamesAchievements": one row per entry
// with its state on this device, and "Close").
#pragma once

#include "engine/objects/object.hpp"
#include "engine/objects/registry.hpp"
#include "sdk/games/simulated_game_services.hpp"

namespace sdk::games {

class GamesSignInPrompt : public engine::Behaviour {
public:
    void signIn();
    void cancel();
};

class GamesDisplay : public engine::Behaviour {
public:
    void close();
};

engine::GameObject& buildSignInPrompt(engine::Engine& engine);

/// One row of a display: a title and the state to its right.
struct DisplayRow {
    std::string title;
    std::string state;
    bool lit = false;  ///< unlocked, or a score set
};
engine::GameObject& buildDisplay(engine::Engine& engine, const std::string& name, const std::string& title,
                                 const std::vector<DisplayRow>& rows);

void registerGamesComponents(engine::Registry& registry);

}  // namespace sdk::games
