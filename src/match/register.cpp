#include "match/register.hpp"

#include "engine/objects/registry.hpp"
#include "match/ai_player.hpp"
#include "match/camera_view_setup.hpp"
#include "match/game_manager.hpp"
#include "match/gameplay_ui.hpp"
#include "match/map_pace.hpp"
#include "match/pickup_burst.hpp"
#include "match/player_control.hpp"
#include "match/target_indicator.hpp"

namespace match {

void registerMatchComponents(engine::Registry& registry) {
    // Controller and HUD.
    registry.add<GameManager>("GameManager");
    registry.add<gameplayUI>("gameplayUI")
        .op("EndPanelCommands", &gameplayUI::EndPanelCommands)
        .op("RatingLiked", &gameplayUI::RatingLiked)
        .op("ScoreCountUpdate", &gameplayUI::ScoreCountUpdate)
        .op("WinnerAnnouncement", &gameplayUI::WinnerAnnouncement);

    // Pawns, bot, camera and target indicator.
    registry.add<playerControl>("playerControl")
        .op("PressedUp", &playerControl::PressedUp)
        .op("PressedDown", &playerControl::PressedDown)
        .op("PressedLeft", &playerControl::PressedLeft)
        .op("PressedRight", &playerControl::PressedRight);
    registry.add<aiPlayer>("aiPlayer").op("DestinationUpdate", &aiPlayer::DestinationUpdate);
    registry.add<CameraViewSetup>("CameraViewSetup");
    registry.add<targetIndicator>("targetIndicator");
    registry.add<PickupBurst>("PickupBurst");
    registry.add<MapPace>("MapPace");
}

}  // namespace match
