// The game's own shop scene in a fresh headless engine: the cards, the panels,
// the balances and the purchase counters as a player would find them.
#pragma once

#include "core/core_fixture.hpp"
#include "core/item_catalogue.hpp"
#include "core/universal_manager.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "sdk/ads/simulated_ads.hpp"
#include "sdk/games/simulated_game_services.hpp"
#include "shop/item_info.hpp"
#include "shop/shop_ui.hpp"

#include <gtest/gtest.h>

#include <string>

namespace shop_testing {

inline constexpr int kShopScene = 2;

struct ShopEngine : core_testing::CoreEngine {
    /// Loads the shop and runs its first frame.
    void openShop() { start(kShopScene); }

    /// The policy was answered on an earlier run, so the ads service starts with
    /// the shop; the simulated SDK waits for the test to say what happens.
    void withAdsService() {
        prefs().setInt("ConsentGiven", 1);
        prefs().setInt("PolicyAccepted", 1);
        ads().automatic = false;
    }
    [[nodiscard]] sdk::ads::SimulatedAds& ads() { return *sdk::ads::SimulatedAds::find(*this); }
    [[nodiscard]] sdk::games::SimulatedGameServices& games() { return *sdk::games::SimulatedGameServices::find(*this); }
    /// Runs frames: the SDK delivers what it was told at the next frame's callback point.
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) runFrame(core_testing::kFrame);
    }

    /// What the message box shows now ("" while hidden), and on which colour.
    [[nodiscard]] std::string message() {
        engine::GameObject* box = findByPath("Canvas/MessageBox");
        return box->activeSelf() ? findByPath("Canvas/MessageBox/Text")->getComponent<engine::ui::Text>()->text() : "";
    }
    [[nodiscard]] engine::Color messageColour() {
        return findByPath("Canvas/MessageBox")->getComponent<engine::ui::Image>()->color();
    }
    /// The offer entries' names in list order.
    [[nodiscard]] std::vector<std::string> offerOrder() {
        std::vector<std::string> names;
        for (engine::GameObject* entry : findByPath("Canvas/contentPanel/offersPanel/Entries")->children())
            names.push_back(entry->name());
        return names;
    }

    [[nodiscard]] shop::ShopUi& shop() { return *shop::ShopUi::state(*this).instance; }
    [[nodiscard]] core::UniversalManager::ClassState& balances() { return core::UniversalManager::state(*this); }

    /// The card of `title` (the panels list one card per catalogue item, named after it).
    [[nodiscard]] engine::GameObject* card(const std::string& title) {
        for (const char* panel : {"colorsPanel", "skinsPanel", "mapsPanel"})
            if (auto* c = findByPath(std::string("Canvas/contentPanel/") + panel + "/Scroll/Content/" + title))
                return c;
        ADD_FAILURE() << "no card " << title;
        return nullptr;
    }
    [[nodiscard]] shop::ItemInfo& info(const std::string& title) {
        return *card(title)->getComponent<shop::ItemInfo>();
    }

    /// Opens the tab that holds `title`'s card as the player does, and runs the
    /// frame in which its cards first show (and set themselves up).
    void showTabOf(const std::string& title) {
        const core::Item* item = core::findItem(title);
        ASSERT_NE(item, nullptr) << title;
        const char* tab = item->kind == core::Item::Kind::Colour ? "Colors"
                          : item->kind == core::Item::Kind::Skin ? "Skins"
                                                                 : "Maps";
        ASSERT_TRUE(click(std::string("Canvas/Tabs/") + tab));
        runFrame(core_testing::kFrame);
    }

    /// Which of the card's groups show: "coins", "video", "owned", or "" for none.
    [[nodiscard]] std::string cardState(const std::string& title) {
        engine::GameObject* c = card(title);
        std::string shown;
        auto add = [&](std::size_t index, const char* name) {
            if (c->child(index)->activeSelf()) shown += shown.empty() ? name : std::string("+") + name;
        };
        add(shop::ItemInfo::kCoinGroup, "coins");
        add(shop::ItemInfo::kAdGroup, "video");
        add(shop::ItemInfo::kOwnedMarker, "owned");
        return shown;
    }

    /// Presses one of a card's buttons as the player does ("Silver", "Gold", "Watch").
    bool press(const std::string& title, const std::string& button) {
        const std::string group = button == "Watch" ? "AdBuy" : "CoinBuy";
        return click(card(title)->path() + "/" + group + "/" + button);
    }
};

}  // namespace shop_testing
