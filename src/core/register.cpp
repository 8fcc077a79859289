/*
 * Ties the names that scenes use to the core's component classes and, for buttons, to the methods
 * they run. The SDK components are added to the same registry at the end, so one call covers both.
 */
#include "core/register.hpp"

#include "core/catalogue_list.hpp"
#include "core/coin_balance_text.hpp"
#include "core/fill_value_number.hpp"
#include "core/language_choice.hpp"
#include "core/open_url.hpp"
#include "core/quit_game.hpp"
#include "core/stored_appearance.hpp"
#include "core/switch_scenes.hpp"
#include "core/universal_manager.hpp"
#include "engine/objects/registry.hpp"
#include "sdk/register.hpp"

namespace core {

void registerCoreComponents(engine::Registry& registry) {
    // The bound strings are separate from the C++ names: "PolicyAgreement" runs answerPolicy. A
    // method can be renamed freely, but a changed string no longer matches the scenes that bind
    // it.
    registry.add<UniversalManager>("UniversalManager").op("PolicyAgreement", &UniversalManager::answerPolicy);
    registry.add<SwitchScenes>("SwitchScenes")
        .op("SwitchScene", &SwitchScenes::switchScene)
        .op("SwitchToCurrScene", &SwitchScenes::switchToCurrentScene);
    registry.add<OpenUrl>("OpenUrl").op("OpenThisUrl", &OpenUrl::openThisUrl);
    registry.add<FillValueNumber>("FillValueNumber");
    registry.add<CatalogueList>("CatalogueList");
    registry.add<CoinBalanceText>("CoinBalanceText");
    registry.add<QuitGame>("QuitGame").op("Quit", &QuitGame::quit);
    registry.add<StoredAppearance>("StoredAppearance");
    registry.add<LanguageChoice>("LanguageChoice").op("Choose", &LanguageChoice::choose);
    // The SDKs' overlays come with the manager that starts the SDKs.
    sdk::registerSdkComponents(registry);
}

}  // namespace core
