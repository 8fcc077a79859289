/*
 * Makes the setup screen's three component types known to the engine's registry by name, and pairs
 * operation names with the methods they run.
 */
#include "menus/setup_register.hpp"

#include "engine/objects/registry.hpp"
#include "menus/map_choice.hpp"
#include "menus/selectable_item.hpp"
#include "menus/setup_ui.hpp"

namespace menus {

// The method pointers are passed without a cast, so a second overload of a listed method would
// make its line ambiguous. The strings are separate from the C++ names: renaming a method does not
// rename its operation.
void registerSetupComponents(engine::Registry& registry) {
    registry.add<SetupUI>("SetupUI")
        .op("P1NameRecord", &SetupUI::P1NameRecord)
        .op("P2NameRecord", &SetupUI::P2NameRecord)
        .op("Mode1Selected", &SetupUI::Mode1Selected)
        .op("Mode2Selected", &SetupUI::Mode2Selected)
        .op("SetMode1Threshold", &SetupUI::SetMode1Threshold)
        .op("SwitchToPlayerConfg", &SetupUI::SwitchToPlayerConfg)
        .op("BotHumanSelection", &SetupUI::BotHumanSelection)
        .op("BotHumanSelection2", &SetupUI::BotHumanSelection2)
        .op("SetBotDifficulty", &SetupUI::SetBotDifficulty)
        .op("StartGame", &SetupUI::StartGame)
        .op("switchToGameplay", &SetupUI::switchToGameplay)
        .op("SceneSwitch", &SetupUI::SceneSwitch)
        .op("BackButton", &SetupUI::BackButton)
        .op("SetMapPanel", &SetupUI::SetMapPanel)
        .op("CheckMapUI", &SetupUI::CheckMapUI)
        .op("MapSelection", &SetupUI::MapSelection)
        .op("MapSelection2", &SetupUI::MapSelection2)
        .op("MapIsAvailable", &SetupUI::MapIsAvailable)
        .op("GoToStorePanel", &SetupUI::GoToStorePanel);
    registry.add<MapChoice>("MapChoice");
    // SelectableItem::onStart also subscribes this method to its own button, so binding the
    // operation there as well would run it twice per press.
    registry.add<SelectableItem>("SelectableItem").op("TaskOnClick", &SelectableItem::TaskOnClick);
}

}  // namespace menus
