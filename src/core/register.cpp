#include "core/register.hpp"

#include "core/match_kind_choice.hpp"
#include "core/quit_game.hpp"
#include "core/universal_manager.hpp"
#include "engine/registry.hpp"

namespace core {

void registerCoreComponents(engine::Registry& registry) {
    registry.add<UniversalManager>("UniversalManager").op("PolicyAgreement", &UniversalManager::PolicyAgreement);
    registry.add<QuitGame>("QuitGame").op("Quit", &QuitGame::Quit);
    registry.add<MatchKindChoice>("MatchKindChoice").op("SetBotHuman", &MatchKindChoice::SetBotHuman);
}

}  // namespace core
