// The shop screen on the game's own scene: what it lists at start, the panels
// and header a new screen starts with, the balances shown and stored every
// frame, the weekend marker by the device's clock and zone, and the message box.
#include "engine/platform/device.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "shop/message_styles.hpp"
#include "shop/shop_fixture.hpp"
#include "shop/weekend.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using shop_testing::ShopEngine;

namespace {

std::string text(ShopEngine& e, const std::string& path) {
    return e.findByPath(path)->getComponent<engine::ui::Text>()->text();
}

// Names come in child order and inactive children are left out, so comparing the result with a
// one-name list checks both that this panel shows and that no other does.
std::vector<std::string> shownPanels(ShopEngine& e) {
    std::vector<std::string> shown;
    for (engine::GameObject* panel : e.findByPath("Canvas/contentPanel")->children())
        if (panel->activeSelf()) shown.push_back(panel->name());
    return shown;
}

}  // namespace

TEST(ShopScreen, ListsItsPanelsItemsAndOffersAndLogsTheTwoItemCounts) {
    ShopEngine e;
    e.openShop();
    shop::ShopUi& s = e.shop();
    ASSERT_EQ(s.shopPanels.size(), 4u);
    EXPECT_EQ(s.colorPanel.get()->name(), "colorsPanel");
    EXPECT_EQ(s.skinPanel.get()->name(), "skinsPanel");
    EXPECT_EQ(s.offerPanel.get()->name(), "offersPanel");
    EXPECT_EQ(s.colorItems.size(), 8u);
    EXPECT_EQ(s.skinItems.size(), 6u);
    EXPECT_EQ(s.offerPanels.size(), 5u);
    EXPECT_EQ(s.colorItems.front().get()->name(), "blueDisk");
    const auto& lines = e.log().lines();
    // Finds the first log line that is exactly "8", the number of colour cards, and expects the
    // very next line to be "6", the number of skin cards.
    const auto eight = std::find(lines.begin(), lines.end(), "8");
    ASSERT_NE(eight, lines.end());
    ASSERT_NE(eight + 1, lines.end());
    EXPECT_EQ(*(eight + 1), "6");
}

TEST(ShopScreen, ANewShopStartsAtTheColoursWhateverTheLastOneShowed) {
    ShopEngine e;
    e.openShop();
    EXPECT_EQ(shownPanels(e), std::vector<std::string>{"colorsPanel"});
    EXPECT_EQ(text(e, "Canvas/Header/Title"), "Colors");
    ASSERT_TRUE(e.click("Canvas/Tabs/Maps"));
    EXPECT_EQ(shownPanels(e), std::vector<std::string>{"mapsPanel"});
    EXPECT_EQ(text(e, "Canvas/Header/Title"), "Maps");
    // Index 9 lies past the four panels and is expected to leave none of them showing, so the
    // reopening below starts from a state with no panel chosen.
    e.shop().setPanel(9);
    EXPECT_TRUE(shownPanels(e).empty());
    e.openShop();
    EXPECT_EQ(shownPanels(e), std::vector<std::string>{"colorsPanel"});
    EXPECT_EQ(text(e, "Canvas/Header/Title"), "Colors");
}

TEST(ShopScreen, BalancesShowAndReachTheSaveInTheFrameAfterTheyChange) {
    ShopEngine e;
    // Stored before the scene loads so that the shop starts with 40; gold is not stored and shows
    // as 0.
    e.prefs().setInt("silverCoinC", 40);
    e.openShop();
    EXPECT_EQ(text(e, "Canvas/Balances/Silver/Amount"), "40");
    EXPECT_EQ(text(e, "Canvas/Balances/Gold/Amount"), "0");
    // A reward paid while the shop is open (the ads service adds in memory only).
    e.balances().silverCoinsCount += 100;
    e.balances().goldCoinsCount = 25;
    // One frame carries both changes to the labels and to the prefs: 40 + 100 gives 140 silver,
    // and gold becomes the 25 assigned.
    e.runFrame(core_testing::kFrame);
    EXPECT_EQ(text(e, "Canvas/Balances/Silver/Amount"), "140");
    EXPECT_EQ(text(e, "Canvas/Balances/Gold/Amount"), "25");
    EXPECT_EQ(e.prefs().getInt("silverCoinC", -1), 140);
    EXPECT_EQ(e.prefs().getInt("goldCoinC", -1), 25);
}

// The marker shows when the UTC date is a Saturday or the local date is a Sunday, and the cases
// stand on both sides of each change. West of UTC this leaves a gap: at UTC-5, Saturday 19:00 is
// already Sunday 00:00 UTC, so it hides until local midnight five hours later. At UTC+9 the two
// spans overlap: Sunday 08:59 there is Saturday 23:59 UTC.
TEST(ShopScreen, TheWeekendMarkerFollowsSaturdayByUtcOrSundayByTheLocalDate) {
    using engine::platform::DateTime;
    const int utcMinus5 = -5 * 3600;
    const int utcPlus9 = 9 * 3600;
    // 2026-12-25 is a Friday.
    const struct {
        const char* what;
        DateTime local;
        int offset;
        bool shown;
    } cases[] = {
        {"UTC-5, Friday 18:59 (Friday 23:59 UTC)", {{2026, 12, 25}, 18, 59, 0}, utcMinus5, false},
        {"UTC-5, Friday 19:00 (already Saturday by UTC)", {{2026, 12, 25}, 19, 0, 0}, utcMinus5, true},
        {"UTC-5, Saturday 18:59", {{2026, 12, 26}, 18, 59, 0}, utcMinus5, true},
        {"UTC-5, Saturday 19:00 (Sunday by UTC, Saturday here)", {{2026, 12, 26}, 19, 0, 0}, utcMinus5, false},
        {"UTC-5, Sunday 00:00", {{2026, 12, 27}, 0, 0, 0}, utcMinus5, true},
        {"UTC-5, Sunday 23:59", {{2026, 12, 27}, 23, 59, 0}, utcMinus5, true},
        {"UTC-5, Monday 00:00", {{2026, 12, 28}, 0, 0, 0}, utcMinus5, false},
        {"UTC+9, Saturday 08:59 (still Friday by UTC)", {{2026, 12, 26}, 8, 59, 0}, utcPlus9, false},
        {"UTC+9, Saturday 09:00", {{2026, 12, 26}, 9, 0, 0}, utcPlus9, true},
        {"UTC+9, Sunday 08:59 (Saturday by UTC)", {{2026, 12, 27}, 8, 59, 0}, utcPlus9, true},
        {"UTC+9, Sunday 23:59", {{2026, 12, 27}, 23, 59, 0}, utcPlus9, true},
        {"UTC+9, Monday 00:00 (Sunday by UTC)", {{2026, 12, 28}, 0, 0, 0}, utcPlus9, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShopEngine e;
        e.installed<engine::platform::Device>().setClock(engine::platform::FixedClock::atLocal(c.local, c.offset));
        EXPECT_EQ(shop::weekendMarkerShown(e.installed<engine::platform::Device>()), c.shown);
        e.openShop();
        EXPECT_EQ(e.findByPath("Canvas/Header/WeekendBadge")->activeSelf(), c.shown);
    }
}

TEST(ShopScreen, TheMarkerIsDecidedOnceAtStart) {
    ShopEngine e;
    auto clock = engine::platform::FixedClock::atLocal({{2026, 12, 26}, 12, 0, 0}, 0);
    // Keeps a plain pointer because the move below hands the clock to the device; it stays usable
    // while the device holds that clock.
    auto* saturday = clock.get();
    e.installed<engine::platform::Device>().setClock(std::move(clock));
    e.openShop();
    ASSERT_TRUE(e.findByPath("Canvas/Header/WeekendBadge")->activeSelf());
    // 259200 seconds take Saturday noon to Tuesday noon, when the rule alone would hide the badge;
    // it stays because a later frame does not ask again.
    saturday->advance(3 * 24 * 3600);  // Tuesday
    e.runFrame(core_testing::kFrame);
    EXPECT_TRUE(e.findByPath("Canvas/Header/WeekendBadge")->activeSelf());
}

TEST(ShopMessageBox, ALaterMessageTakesTheBoxAndTheEarliestWaitHidesIt) {
    ShopEngine e;
    e.openShop();
    engine::GameObject* box = e.findByPath("Canvas/MessageBox");
    auto& boxText = *e.findByPath("Canvas/MessageBox/Text")->getComponent<engine::ui::Text>();
    shop::ShopUi& s = e.shop();
    s.startRoutine(
        s.showTheMessage("Ad Unavailable", core::kMessageSeconds, shop::kWarningBackground, shop::kMessageText));
    // No frame has run yet: starting the routine carries it up to its wait, so box, text and
    // colours are set at once.
    EXPECT_TRUE(box->activeSelf());
    EXPECT_EQ(boxText.text(), "Ad Unavailable");
    EXPECT_EQ(box->getComponent<engine::ui::Image>()->color(), shop::kWarningBackground);
    // Turns seconds into frames at 60 a second. Adding 0.5 before the cast rounds to the nearest
    // frame, so 0.15 s gives 9 frames even if the float product falls just short of 9.
    auto run = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) e.runFrame(core_testing::kFrame);
    };
    run(1.0f);
    s.startRoutine(
        s.showTheMessage("Ad Reward: foxSkin", core::kMessageSeconds, shop::kRewardBackground, shop::kMessageText));
    EXPECT_EQ(boxText.text(), "Ad Reward: foxSkin");
    EXPECT_EQ(box->getComponent<engine::ui::Image>()->color(), shop::kRewardBackground);
    EXPECT_EQ(boxText.color(), shop::kMessageText);
    // Measured from the first message, the second starts at 1.0 s, this run ends at 3.0 s and the
    // next at 3.15 s, past the first wait of 3.1 s. The second wait would end at 4.1 s, which the
    // last run to 4.65 s covers.
    run(2.0f);
    EXPECT_TRUE(box->activeSelf()) << "3.0 s after the first message";
    run(0.15f);
    EXPECT_FALSE(box->activeSelf()) << "the first message's 3.1 s are over";
    run(1.5f);
    EXPECT_FALSE(box->activeSelf()) << "the second routine's hide changes nothing";
}

TEST(ShopMessageBox, ARoutineOutlivingItsShopShowsAndHidesNothing) {
    ShopEngine e;
    e.openShop();
    // The caller (the ads service) keeps the routine on an object that outlives the shop.
    engine::Routine early =
        e.shop().showTheMessage("Ad Failure", core::kMessageSeconds, shop::kFailureBackground, shop::kMessageText);
    engine::Routine late =
        e.shop().showTheMessage("Ad Failure", core::kMessageSeconds, shop::kFailureBackground, shop::kMessageText);
    // The manager object survives the scene change, so routines started on it go on running after
    // their shop is gone.
    auto& keeper = *e.manager().getComponent<core::UniversalManager>();
    keeper.startRoutine(std::move(early));
    e.openShop();  // a new shop: the old box is gone
    // This routine belongs to the first shop but takes its first step only now, while the early
    // one was already waiting when the scene changed; both must leave the new box alone.
    keeper.startRoutine(std::move(late));
    for (int i = 0; i < 240; ++i) e.runFrame(core_testing::kFrame);
    EXPECT_FALSE(e.findByPath("Canvas/MessageBox")->activeSelf());
    EXPECT_EQ(e.findByPath("Canvas/MessageBox/Text")->getComponent<engine::ui::Text>()->text(), "");
}

TEST(ShopScreen, ACardBelowTheFoldIsReachedByDraggingTheListAndThenBuysWithATap) {
    ShopEngine e;
    e.openShop();
    e.balances().silverCoinsCount = 1000;
    auto& ui = e.installed<engine::ui::UiSystem>();
    const std::string button = e.card("purpleDisk")->path() + "/CoinBuy/Silver";
    // Works out the centre afresh on each call, since the button's rectangle moves as the list
    // scrolls.
    auto centre = [&] {
        const engine::platform::RectF r = ui.screenRect(*e.findByPath(button));
        return engine::Vec2{r.x + r.w / 2, r.y + r.h / 2};
    };
    // The fourth row lies below the screen: a tap there reaches nothing of it.
    ASSERT_GT(centre().y, 1920);
    const auto& view = *e.findByPath("Canvas/contentPanel/colorsPanel/Scroll")->getComponent<engine::ui::ScrollView>();
    EXPECT_GT(view.maxOffset(), 0);
    // A finger drags the list up to its end, starting on a card's button.
    const engine::Vec2 start = {300, 1700};
    ui.pointerDown(1, start);
    for (int step = 1; step <= 15; ++step) ui.pointerMove(1, {start.x, start.y - 100.0f * static_cast<float>(step)});
    ui.pointerUp(1, {start.x, start.y - 1500});
    EXPECT_EQ(e.balances().silverCoinsCount, 1000) << "the drag bought nothing";
    EXPECT_FLOAT_EQ(view.offset(), view.maxOffset());
    ASSERT_LT(centre().y, 1900);
    ui.tap(centre());
    // No frame runs between the tap and these checks, so the purchase flag is stored and the price
    // of 250 taken within the tap itself.
    EXPECT_EQ(e.prefs().getInt("purpleDiskbuy", 0), 1);
    EXPECT_EQ(e.balances().silverCoinsCount, 750);
}
