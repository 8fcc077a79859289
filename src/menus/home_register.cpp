/*
 * Ties the home screen's component types and their methods to the names the scene uses for them.
 * The names given to op often differ from the methods they reach, for example SetBotHuman calls
 * setOpponent, so a method can be renamed freely here, while a changed string breaks the scene's
 * binding to it.
 */
#include "menus/home_register.hpp"

#include "engine/objects/registry.hpp"
#include "menus/home_movement.hpp"
#include "menus/home_ui.hpp"
#include "menus/play_invitation.hpp"

namespace menus {

void registerHomeComponents(engine::Registry& registry) {
    registry.add<HomeUi>("HomeUI")
        .op("SetPlayPanel", &HomeUi::togglePlayPanel)
        .op("SetSettingsPanel", &HomeUi::toggleSettingsPanel)
        .op("SetCreditsPanel", &HomeUi::toggleCreditsPanel)
        .op("AudioSettings", &HomeUi::toggleSound)
        .op("MusicSettings", &HomeUi::toggleMusic)
        .op("SocialMediaToggle", &HomeUi::showSocialMedia)
        .op("SetBotHuman", &HomeUi::setOpponent)
        .op("ShowLeaderboard", &HomeUi::showLeaderboard)
        .op("ShowAchievement", &HomeUi::showAchievements)
        .op("DeactivatePolicyPanel", &HomeUi::hidePolicyPanel)
        .op("GiftPanelEnable", &HomeUi::showGiftPanel)
        .op("GiftCoins", &HomeUi::collectGift)
        .op("PlayerControlSetup", &HomeUi::placeControls)
        .op("RatingGame", &HomeUi::answerRating);
    // No operations are listed, as the invitation works from its engine hooks alone.
    registry.add<PlayInvitation>("PlayInvitation");
    registry.add<HomeMovement>("homeMovement")
        .op("PressedUp", &HomeMovement::pressedUp)
        .op("PressedDown", &HomeMovement::pressedDown)
        .op("PressedLeft", &HomeMovement::pressedLeft)
        .op("PressedRight", &HomeMovement::pressedRight);
}

}  // namespace menus
