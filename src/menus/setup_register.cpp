/*
 * Makes the setup screen's components known to the registry by name, together with the operations
 * a control can run on them. The strings are separate from the C++ names: StartGame runs
 * startGame, while Mode1Selected runs selectCollectMode. A method can be renamed freely, but a
 * changed string no longer matches a binding that still uses the old one.
 */
#include "menus/setup_register.hpp"

#include "engine/objects/registry.hpp"
#include "menus/map_choice.hpp"
#include "menus/selectable_item.hpp"
#include "menus/setup_ui.hpp"

namespace menus {

void registerSetupComponents(engine::Registry& registry) {
    registry.add<SetupUi>("SetupUI")
        .op("P1NameRecord", &SetupUi::recordPlayer1Name)
        .op("P2NameRecord", &SetupUi::recordPlayer2Name)
        .op("Mode1Selected", &SetupUi::selectCollectMode)
        .op("Mode2Selected", &SetupUi::selectChaseMode)
        .op("SetMode1Threshold", &SetupUi::setCollectThreshold)
        .op("SwitchToPlayerConfg", &SetupUi::switchToPlayerConfig)
        .op("BotHumanSelection", &SetupUi::selectOpponent)
        .op("BotHumanSelection2", &SetupUi::selectOpponentByIndex)
        .op("SetBotDifficulty", &SetupUi::setBotDifficulty)
        .op("StartGame", &SetupUi::startGame)
        .op("switchToGameplay", &SetupUi::switchToGameplay)
        .op("SceneSwitch", &SetupUi::switchScene)
        .op("BackButton", &SetupUi::backButton)
        .op("SetMapPanel", &SetupUi::toggleMapPanel)
        .op("CheckMapUI", &SetupUi::checkMapUi)
        .op("MapSelection", &SetupUi::selectMapFromDropdown)
        .op("MapSelection2", &SetupUi::selectMap)
        .op("MapIsAvailable", &SetupUi::showStoreForLockedMap)
        .op("GoToStorePanel", &SetupUi::toggleGoToStorePanel);
    registry.add<MapChoice>("MapChoice");
    // The same press() is also subscribed to the item's own button in SelectableItem::onStart.
    registry.add<SelectableItem>("SelectableItem").op("TaskOnClick", &SelectableItem::press);
}

}  // namespace menus
