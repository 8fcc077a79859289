// Buying with coins on the game's own shop scene, pressed as the player presses:
// what a purchase takes, sets and shows, what refuses one, the counters and the
// purchased-map list; and the card set-up each owned flag and cost type gives.
#include "engine/base/scene_def.hpp"
#include "engine/objects/scene_loader.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "shop/shop_fixture.hpp"
#include "support/recorder.hpp"

#include <gtest/gtest.h>

using shop_testing::ShopEngine;

TEST(ShopPurchase, ABalanceCoveringThePriceBuysEverythingElseRefuses) {
    const struct {
        const char* what;
        const char* title;
        const char* button;
        int silver, gold;
        int ownedFlag;      // -1: absent
        int priceOverride;  // -1: the catalogue's price
        bool bought;
        int silverAfter, goldAfter;
    } cases[] = {
        {"150 silver at a price of 150 buys and leaves 0", "cyanDisk", "Silver", 150, 0, -1, -1, true, 0, 0},
        {"149 silver at 150 refuses", "cyanDisk", "Silver", 149, 0, -1, -1, false, 149, 0},
        {"gold pays the gold price", "lightGreenDisk", "Gold", 500, 12, -1, -1, true, 500, 2},
        {"gold refuses when only silver would cover it", "lightGreenDisk", "Gold", 500, 9, -1, -1, false, 500, 9},
        {"a price of 0 buys with no coins at all", "pinkDisk", "Silver", 0, 0, -1, 0, true, 0, 0},
        {"a flag of 0 is for sale like no flag", "orangeDisk", "Silver", 200, 0, 0, -1, true, 0, 0},
        {"a flag of 2 refuses, even with coins enough", "orangeDisk", "Silver", 999, 99, 2, -1, false, 999, 99},
        {"a skin for gold", "catSkin", "Gold", 0, 40, -1, -1, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShopEngine e;
        if (c.ownedFlag >= 0) e.prefs().setInt(std::string(c.title) + "buy", c.ownedFlag);
        e.openShop();
        e.balances().silverCoinsCount = c.silver;
        e.balances().goldCoinsCount = c.gold;
        e.showTabOf(c.title);
        if (c.priceOverride >= 0) e.info(c.title).silverCost = c.priceOverride;
        // A flag of 2 shows no buttons; the purchase is then asked for directly.
        if (c.ownedFlag == 2) e.shop().purchaseWithSilver(e.card(c.title));
        else ASSERT_TRUE(e.press(c.title, c.button));
        EXPECT_EQ(e.balances().silverCoinsCount, c.silverAfter);
        EXPECT_EQ(e.balances().goldCoinsCount, c.goldAfter);
        const std::string counter = std::string(c.title).find("Disk") != std::string::npos ? "DiskBuyCount"
                                                                                           : "SkinBuyCount";
        if (c.bought) {
            EXPECT_EQ(e.prefs().getInt(std::string(c.title) + "buy", -1), 1);
            EXPECT_EQ(e.cardState(c.title), "owned");
            EXPECT_EQ(e.prefs().getInt(counter, 0), 1);
            // The counters show the new balance at once, before the next frame.
            EXPECT_EQ(e.findByPath("Canvas/Balances/Silver/Amount")->getComponent<engine::ui::Text>()->text(),
                      std::to_string(c.silverAfter));
        } else {
            EXPECT_EQ(e.prefs().getInt(std::string(c.title) + "buy", -1), c.ownedFlag);
            EXPECT_EQ(e.prefs().getInt(counter, 0), 0);
        }
        // The new balance reaches the save with the shop's next frame.
        e.runFrame(core_testing::kFrame);
        EXPECT_EQ(e.prefs().getInt("silverCoinC", -1), c.silverAfter);
        EXPECT_EQ(e.prefs().getInt("goldCoinC", -1), c.goldAfter);
    }
}

TEST(ShopPurchase, AnOwnedCardsButtonChangesNothing) {
    ShopEngine e;
    e.prefs().setInt("catSkinbuy", 1);
    e.openShop();
    e.balances().silverCoinsCount = 1000;
    e.showTabOf("catSkin");
    ASSERT_EQ(e.cardState("catSkin"), "owned");
    // Pressed as if the card still showed its buttons.
    e.card("catSkin")->child(shop::ItemInfo::kCoinGroup)->setActive(true);
    ASSERT_TRUE(e.press("catSkin", "Silver"));
    EXPECT_EQ(e.balances().silverCoinsCount, 1000);
    EXPECT_EQ(e.prefs().getInt("SkinBuyCount", 0), 0);
    // The always-owned blue disk is never counted either.
    e.shop().purchaseWithSilver(e.card("blueDisk"));
    EXPECT_EQ(e.prefs().getInt("DiskBuyCount", 0), 0);
}

TEST(ShopPurchase, AMapCardAddsItsMapIndexToTheRandomMapsAndCountsAsAMap) {
    ShopEngine e;
    e.openShop();
    const std::vector<int> before = e.balances().mapPurchased;
    ASSERT_EQ(before, (std::vector<int>{0, 0}));
    e.balances().silverCoinsCount = 10000;
    e.showTabOf("map3");
    ASSERT_TRUE(e.press("map3", "Silver"));
    EXPECT_EQ(e.balances().mapPurchased, (std::vector<int>{0, 0, 2}));
    EXPECT_EQ(e.prefs().getInt("map3buy", 0), 1);
    EXPECT_EQ(e.prefs().getInt("MapBuyCount", 0), 1);
    e.showTabOf("purpleDisk");
    ASSERT_TRUE(e.press("purpleDisk", "Silver"));
    EXPECT_EQ(e.balances().mapPurchased, (std::vector<int>{0, 0, 2}));
    EXPECT_EQ(e.prefs().getInt("DiskBuyCount", 0), 1);
    EXPECT_EQ(e.prefs().getInt("MapBuyCount", 0), 1);
}

TEST(ShopCards, EachShowsItsLookItsPricesAndTheOneGroupItsFlagAndCostTypeSay) {
    const struct {
        const char* title;
        int flag;  // -1: absent
        const char* state;
    } cases[] = {
        {"blueDisk", -1, "owned"},                                // owned from the first start
        {"map1", -1, "owned"},                                    // map 1 too: its card keeps map 1's place
        {"cyanDisk", -1, "coins"},  {"yellowDisk", -1, "video"},  // a video item: the coin buttons stay hidden
        {"foxSkin", 0, "video"},    {"map4", -1, "video"},
        {"yellowDisk", 1, "owned"},                      // owned whatever the cost type
        {"catSkin", 1, "owned"},    {"catSkin", 2, ""},  // neither owned nor for sale
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " flag " + std::to_string(c.flag));
        ShopEngine e;
        if (c.flag >= 0) e.prefs().setInt(std::string(c.title) + "buy", c.flag);
        e.openShop();
        e.showTabOf(c.title);
        EXPECT_EQ(e.cardState(c.title), c.state);
    }
    ShopEngine e;
    e.openShop();
    const std::string card = e.card("cyanDisk")->path();
    const auto& img = *e.findByPath(card + "/Picture/Img")->getComponent<engine::ui::Image>();
    EXPECT_EQ(img.sprite(), "Player/silver_coin");
    EXPECT_EQ(img.color(), (engine::Color{0, 1, 1, 1}));
    EXPECT_EQ(e.findByPath(card + "/CoinBuy/Silver/Price")->getComponent<engine::ui::Text>()->text(), "150");
    EXPECT_EQ(e.findByPath(card + "/CoinBuy/Gold/Price")->getComponent<engine::ui::Text>()->text(), "15");
    EXPECT_EQ(e.findByPath(card + "/Name")->getComponent<engine::ui::Text>()->text(), "Cyan");
    // The map cards stand in map order, so a card's place is its map index.
    engine::GameObject* maps = e.findByPath("Canvas/contentPanel/mapsPanel/Scroll/Content");
    for (std::size_t i = 0; i < maps->childCount(); ++i)
        EXPECT_EQ(maps->child(i)->name(), "map" + std::to_string(i + 1));
}

TEST(ShopCards, ANegativePriceInALayoutIsRefusedAtLoad) {
    for (const char* field : {"silverCost", "goldCost"}) {
        SCOPED_TRACE(field);
        ShopEngine e;
        std::vector<engine::LoadError> errors;
        auto def = engine::parseScene(std::string(R"({"name": "S", "objects": [{"name": "Card", "components": [
            {"type": "itemInfo", "fields": {"title": "cyanDisk", ")") +
                                          field + R"(": -50}}]}]})",
                                      "cards.json", errors);
        ASSERT_TRUE(def);
        EXPECT_FALSE(e.loadSceneDef(*def, 0, &errors));
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().text().find("must not be negative"), std::string::npos) << errors.front().text();
    }
}
