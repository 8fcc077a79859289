#include "match/gameplay_ui.hpp"

namespace match {

// Placeholder bodies until the HUD lands.
void gameplayUI::reflect(engine::Reflector& r) { (void)r; }
void gameplayUI::onStart() {}
void gameplayUI::ScoreCountUpdate() {}
void gameplayUI::WinnerAnnouncement(int playerId) { (void)playerId; }
void gameplayUI::EndPanelCommands(int index) { (void)index; }
void gameplayUI::RatingLiked(int index) { (void)index; }

}  // namespace match
