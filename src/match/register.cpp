/*
 * Binds the match's component classes, and the operations that can be called on them by name, to
 * the text names the registry knows them by.
 */
#include "match/register.hpp"

#include "engine/objects/registry.hpp"
#include "match/ai_player.hpp"
#include "match/camera_view_setup.hpp"
#include "match/game_manager.hpp"
#include "match/gameplay_ui.hpp"
#include "match/pickup_burst.hpp"
#include "match/player_control.hpp"
#include "match/score_pop.hpp"
#include "match/target_indicator.hpp"

namespace match {

void registerMatchComponents(engine::Registry& registry) {
    // Controller and HUD.
    registry.add<GameManager>("GameManager");
    // These names are separate from the C++ ones and do not always match: "RatingLiked" calls
    // answerRating, for example. A method can be renamed freely as long as its string stays the
    // same, since bindings refer to the string.
    registry.add<GameplayUi>("gameplayUI")
        .op("EndPanelCommands", &GameplayUi::endPanelCommand)
        .op("RatingLiked", &GameplayUi::answerRating)
        .op("ScoreCountUpdate", &GameplayUi::updateScores)
        .op("WinnerAnnouncement", &GameplayUi::announceWinner)
        .op("DismissHint", &GameplayUi::dismissHint);

    // Pawns, bot, camera and target indicator.
    registry.add<PlayerControl>("playerControl")
        .op("PressedUp", &PlayerControl::pressedUp)
        .op("PressedDown", &PlayerControl::pressedDown)
        .op("PressedLeft", &PlayerControl::pressedLeft)
        .op("PressedRight", &PlayerControl::pressedRight);
    // The remaining types expose no further operations, so they are registered by name alone.
    registry.add<AiPlayer>("aiPlayer").op("DestinationUpdate", &AiPlayer::updateDestination);
    registry.add<CameraViewSetup>("CameraViewSetup");
    registry.add<TargetIndicator>("targetIndicator");
    registry.add<PickupBurst>("PickupBurst");
    registry.add<ScorePop>("ScorePop");
}

}  // namespace match
