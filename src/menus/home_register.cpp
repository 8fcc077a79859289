/*
 * Enters the home screen's component types in the registry under text names, each operation name
 * paired with the member function it calls. Scene bindings refer to both as strings, so the
 * spelling here has to stay in step with the scene.
 */
#include "menus/home_register.hpp"

#include "engine/objects/registry.hpp"
#include "menus/home_movement.hpp"
#include "menus/home_ui.hpp"
#include "menus/play_invitation.hpp"

namespace menus {

void registerHomeComponents(engine::Registry& registry) {
    registry.add<HomeUI>("HomeUI")
        .op("SetPlayPanel", &HomeUI::SetPlayPanel)
        .op("SetSettingsPanel", &HomeUI::SetSettingsPanel)
        .op("SetCreditsPanel", &HomeUI::SetCreditsPanel)
        .op("AudioSettings", &HomeUI::AudioSettings)
        .op("MusicSettings", &HomeUI::MusicSettings)
        .op("SocialMediaToggle", &HomeUI::SocialMediaToggle)
        .op("SetBotHuman", &HomeUI::SetBotHuman)
        .op("ShowLeaderboard", &HomeUI::ShowLeaderboard)
        .op("ShowAchievement", &HomeUI::ShowAchievement)
        .op("DeactivatePolicyPanel", &HomeUI::DeactivatePolicyPanel)
        .op("GiftPanelEnable", &HomeUI::GiftPanelEnable)
        .op("GiftCoins", &HomeUI::GiftCoins)
        .op("PlayerControlSetup", &HomeUI::PlayerControlSetup)
        .op("RatingGame", &HomeUI::RatingGame);
    registry.add<PlayInvitation>("PlayInvitation");
    // The four operations take the player's number as their argument, so one pawn's buttons can
    // set either flag group; a number other than 1 or 2 changes nothing.
    registry.add<homeMovement>("homeMovement")
        .op("PressedUp", &homeMovement::PressedUp)
        .op("PressedDown", &homeMovement::PressedDown)
        .op("PressedLeft", &homeMovement::PressedLeft)
        .op("PressedRight", &homeMovement::PressedRight);
}

}  // namespace menus
