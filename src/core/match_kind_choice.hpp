// MatchKindChoice: stores the kind of the next match (0 against the bot, 1 a duel)
// before a button loads the match scene, so a screen can start a match directly.
#pragma once

#include "core/pref_keys.hpp"
#include "engine/objects/engine.hpp"

namespace core {

class MatchKindChoice : public engine::Behaviour {
public:
    void SetBotHuman(int index) { engine().prefs.setInt(keys::kBotHumanIndex, index); }
};

}  // namespace core
