// The shop's video unlocks and offers on the game's own scene, with the ads
// service running and the simulated ads SDK told what happens: a card unlocked by
// a watched video, the refusals and failures, a reward that finds no card, the
// offer entries moved by the availability reports, and the achievement reports.
#include "engine/platform/device.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/ui_system.hpp"
#include "services/ads_manager.hpp"
#include "services/game_reports.hpp"
#include "services/game_service_ids.hpp"
#include "shop/message_styles.hpp"
#include "shop/shop_fixture.hpp"

#include <gtest/gtest.h>

using shop_testing::ShopEngine;

namespace {

/// A shop with the ads service up, on the skins tab, and a video ready (or not).
void openWithVideo(ShopEngine& e, bool ready) {
    // The service is started before the shop opens, so the shop finds it there. The frames after
    // setVideoReady() deliver the readiness report before a test presses anything.
    e.withAdsService();
    e.openShop();
    e.ads().setVideoReady(ready);
    e.frames();
    // A card can be pressed only on its own tab; foxSkin is sold for a video, which makes it the
    // card most tests here use.
    e.showTabOf("foxSkin");
}

}  // namespace

// Pressing Watch subscribes the shop's own reward handler and asks for the video; the reward then
// arrives during the next frame. The handler sets the owned flag, redraws the card, raises the
// skin counter and shows the message.
TEST(ShopRewards, AVideoWatchedToTheEndUnlocksTheCardAndSaysSo) {
    ShopEngine e;
    openWithVideo(e, true);
    // The 30 silver must still be 30 afterwards: a video asked for by a card pays with the card
    // alone and not with the 100 coins of the offers' video.
    e.balances().silverCoinsCount = 30;
    ASSERT_EQ(e.cardState("foxSkin"), "video");
    ASSERT_TRUE(e.press("foxSkin", "Watch"));
    ASSERT_TRUE(e.ads().videoShowing());
    e.ads().reward();
    e.frames();
    EXPECT_EQ(e.prefs().getInt("foxSkinbuy", 0), 1);
    EXPECT_EQ(e.cardState("foxSkin"), "owned");
    EXPECT_EQ(e.prefs().getInt("SkinBuyCount", 0), 1);
    EXPECT_EQ(e.message(), "Ad Reward: foxSkin");
    EXPECT_EQ(e.messageColour(), shop::kRewardBackground);
    EXPECT_EQ(e.balances().silverCoinsCount, 30);
    EXPECT_EQ(e.balances().goldCoinsCount, 0);
    // The pair is gone: a second reward without a new request changes nothing.
    e.shop().videoItem = e.card("mouseSkin")->ref();
    e.ads().reward();
    e.frames();
    EXPECT_EQ(e.prefs().getInt("mouseSkinbuy", 0), 0);
    EXPECT_EQ(e.prefs().getInt("SkinBuyCount", 0), 1);
}

TEST(ShopRewards, NoVideoReadyOrAFailedVideoLeavesTheCardForSale) {
    const struct {
        const char* what;
        bool ready;
        bool offline;
        bool fail;
        const char* message;
        engine::Color colour;
    } cases[] = {
        {"no video ready", false, false, false, "Ad Unavailable", shop::kWarningBackground},
        {"no video ready, device offline", false, true, false, "No Internet", shop::kWarningBackground},
        {"the video fails to show", true, false, true, "Ad Failure", shop::kFailureBackground},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShopEngine e;
        openWithVideo(e, c.ready);
        // The connection is cut after the shop has opened, so in that row only the press itself
        // happens offline, and only the wording of the refusal differs from the row above it.
        e.installed<engine::platform::Device>().setNetworkReachable(!c.offline);
        ASSERT_TRUE(e.press("foxSkin", "Watch"));
        // A failed show is an event and needs a frame to arrive. The two refusals are decided
        // during the press, so their messages are in the box already.
        if (c.fail) {
            e.ads().failShow();
            e.frames();
        }
        EXPECT_EQ(e.message(), c.message);
        EXPECT_EQ(e.messageColour(), c.colour);
        EXPECT_EQ(e.cardState("foxSkin"), "video");
        // Reading with -1 as the fallback shows that the flag was not written at all; a stored 0
        // would fail here too.
        EXPECT_EQ(e.prefs().getInt("foxSkinbuy", -1), -1);
        EXPECT_EQ(e.prefs().getInt("SkinBuyCount", 0), 0);
        // Nothing stays subscribed: a reward now (the offers' video) unlocks no card.
        e.ads().setVideoReady(true);
        e.frames();
        // The silver video is requested to get a reward event going that has nothing to do with
        // the card. If the shop's handler had survived the refusal or the failure, this reward
        // would unlock foxSkin.
        e.shop().useOffer(0);
        e.ads().reward();
        e.frames();
        EXPECT_EQ(e.prefs().getInt("foxSkinbuy", -1), -1);
    }
}

// Closing early sends no event, so the card's handlers stay subscribed. The silver video's reward
// then reaches both the shop and the ads service: the one unlocks foxSkin, the other pays 100
// silver.
TEST(ShopRewards, AVideoClosedEarlyThenTheSilverVideoPaysAndUnlocksTheCardToo) {
    ShopEngine e;
    openWithVideo(e, true);
    ASSERT_TRUE(e.press("foxSkin", "Watch"));
    e.ads().closeVideoEarly();
    e.frames();
    EXPECT_EQ(e.cardState("foxSkin"), "video");
    // The video has to be made ready again, and the report delivered, before the offers' button
    // can start another one.
    e.ads().setVideoReady(true);
    e.frames();
    ASSERT_TRUE(e.click("Canvas/Tabs/Offers"));
    // This button leads to the same request as useOffer(0); no card is involved, so the unlock
    // below can come only from the earlier press.
    ASSERT_TRUE(e.click("Canvas/contentPanel/offersPanel/Entries/RewardVideo/Go"));
    e.ads().reward();
    e.frames();
    EXPECT_EQ(e.balances().silverCoinsCount, 100);
    EXPECT_EQ(e.prefs().getInt("foxSkinbuy", 0), 1);
    EXPECT_EQ(e.cardState("foxSkin"), "owned");
    // The card is counted once, although two videos were started before it was unlocked.
    EXPECT_EQ(e.prefs().getInt("SkinBuyCount", 0), 1);
    // Both said so, the card first (its pair was subscribed first); with no queue the
    // ads service's message, started just after, is the one left in the box.
    EXPECT_EQ(e.message(), "Ad Reward: 100 Silver coins");
    // The payment changed the balance in memory; the shop's next frame carries it into the stored
    // value, which is why one more step is run before reading it.
    e.frames();
    EXPECT_EQ(e.prefs().getInt("silverCoinC", 0), 100);
}

TEST(ShopRewards, ARewardWithNoCardOrNoShopChangesNothing) {
    {
        ShopEngine e;
        openWithVideo(e, true);
        e.shop().watchVideoForItem(nullptr);  // a request with no card
        e.ads().reward();
        e.frames();
        // An empty message shows that the reward found no card to name: the handler must stop
        // before it sets a flag, counts a purchase or speaks.
        EXPECT_EQ(e.message(), "");
        EXPECT_EQ(e.prefs().getInt("SkinBuyCount", 0), 0);
    }
    {
        ShopEngine e;
        openWithVideo(e, true);
        ASSERT_TRUE(e.press("foxSkin", "Watch"));
        // The shop goes while the video plays (the video overlay covers its back button).
        e.loadScene(0);
        e.frames();
        // The test stops here if the shop is still up, since a reward reaching a living shop would
        // rightly unlock the card and say nothing about a shop that is gone.
        ASSERT_EQ(e.activeScene().name, "Home");
        // The event comes after the shop and its cards have been destroyed. Nothing may be
        // unlocked or counted on their behalf, and the call must not reach into them.
        e.ads().reward();
        e.frames();
        EXPECT_EQ(e.prefs().getInt("foxSkinbuy", -1), -1);
        EXPECT_EQ(e.prefs().getInt("SkinBuyCount", 0), 0);
    }
}

TEST(ShopRewards, AMapVideoAddsTheMapToTheRandomMaps) {
    ShopEngine e;
    openWithVideo(e, true);
    e.showTabOf("map4");
    ASSERT_TRUE(e.press("map4", "Watch"));
    e.ads().reward();
    e.frames();
    // A map card adds its index, which is one less than the number in its title: map4 adds 3
    // behind the two entries that are there from the start. The unlock by video keeps this list
    // just as a purchase with coins does.
    EXPECT_EQ(e.balances().mapPurchased, (std::vector<int>{0, 0, 3}));
    EXPECT_EQ(e.prefs().getInt("MapBuyCount", 0), 1);
}

TEST(ShopOffers, UnservedEntriesMoveToTheEndAndStayThere) {
    using Order = std::vector<std::string>;
    // This is the order the scene is laid out in; the rows in which nothing moves expect it
    // unchanged.
    const Order laidOut{"RewardVideo", "Offerwall", "SurveyGift", "ShareGame", "Review"};
    const struct {
        const char* what;
        std::vector<std::pair<const char*, bool>> reports;  // "video" or "offerwall", available
        Order order;
    } cases[] = {
        {"video available", {{"video", true}}, laidOut},
        {"video unavailable", {{"video", false}}, {"Offerwall", "SurveyGift", "ShareGame", "Review", "RewardVideo"}},
        {"video unavailable, then available again",
         {{"video", false}, {"video", true}},
         {"Offerwall", "SurveyGift", "ShareGame", "Review", "RewardVideo"}},
        {"offerwall unavailable first",
         {{"offerwall", false}},
         {"RewardVideo", "SurveyGift", "ShareGame", "Review", "Offerwall"}},
        {"offerwall available first, unavailable later: only the first counts",
         {{"offerwall", true}, {"offerwall", false}},
         laidOut},
        {"both unavailable",
         {{"offerwall", false}, {"video", false}},
         {"SurveyGift", "ShareGame", "Review", "Offerwall", "RewardVideo"}},
    };
    // An unavailable report moves its entry behind all others, and a later available one does not
    // bring it back. With both unavailable, Offerwall goes last first, then RewardVideo passes it,
    // which leaves SurveyGift, ShareGame, Review, Offerwall, RewardVideo.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShopEngine e;
        e.withAdsService();
        e.openShop();
        for (const auto& [which, available] : c.reports) {
            if (std::string(which) == "video") e.ads().setVideoReady(available);
            else e.ads().reportOfferwall(available);
            // A frame after each report keeps them apart, so the entries move in the order in
            // which the row lists them.
            e.frames();
        }
        EXPECT_EQ(e.offerOrder(), c.order);
        // The expected flag is taken from the last report alone, so a row needs at least one
        // report. It also holds only while no row puts an offerwall report after an available
        // video; such a row would need its own expected value.
        EXPECT_EQ(e.shop().rewardedAdAvailable,
                  c.reports.back().first == std::string("video") && c.reports.back().second);
    }
}

TEST(ShopOffers, OfferButtonsGoThroughTheAdsServiceAndOtherValuesDoNothing) {
    {
        ShopEngine e;
        e.withAdsService();
        e.openShop();
        e.shop().useOffer(0);  // the ads service has no video ready
        EXPECT_EQ(e.message(), "Ad Unavailable");
        EXPECT_EQ(e.messageColour(), shop::kWarningBackground);
        // No offerwall report has come in yet, and that counts as unavailable. The report made
        // below is therefore the first one of this run and opens the way.
        e.shop().useOffer(1);
        EXPECT_EQ(e.message(), "Offer Unavailable");
        e.ads().reportOfferwall(true);
        e.frames();
        e.shop().useOffer(1);
        EXPECT_TRUE(e.ads().offerwallShowing());
    }
    {
        ShopEngine e;
        e.withAdsService();
        e.openShop();
        // The values 7 and -1 lie on either side of the offers the shop knows. They must be
        // ignored without a message, not treated as the nearest offer.
        e.shop().useOffer(7);
        e.shop().useOffer(-1);
        EXPECT_EQ(e.message(), "");
        EXPECT_FALSE(e.ads().videoShowing());
    }
    {
        // The policy question not answered yet: there is no ads service to ask.
        ShopEngine e;
        e.openShop();
        // Without the service the shop gives the warning itself, in the same words the service
        // would use.
        e.shop().useOffer(0);
        EXPECT_EQ(e.message(), "Ad Unavailable");
    }
}

TEST(ShopAchievements, TheThirdPurchaseOfACategoryReportsWhileSignedIn) {
    ShopEngine e;
    // The signed-in state is prepared before the service starts, because the service makes its
    // sign-in attempt during start-up.
    e.games().startSignedIn();
    e.withAdsService();  // which signs in to the game service
    e.openShop();
    e.frames();
    ASSERT_TRUE(services::isSignedIn(e));
    e.balances().silverCoinsCount = 10000;
    // The reports are counted anew at each call, and only those with the colours id, so reports
    // for other achievements cannot disturb the numbers.
    auto colourReports = [&] {
        int n = 0;
        for (const auto& r : e.games().reports())
            if (r.id == services::GameServiceIds::achievement_try_some_colors) ++n;
        return n;
    };
    // These are purchases one and two of the disks. They leave the counter at 2, one short of the
    // report, and the balance is large enough that no price can refuse them.
    for (const char* title : {"lightGreenDisk", "cyanDisk"}) ASSERT_TRUE(e.press(title, "Silver"));
    e.frames();
    EXPECT_EQ(colourReports(), 0);
    ASSERT_TRUE(e.press("pinkDisk", "Silver"));
    e.frames();
    EXPECT_EQ(colourReports(), 1);
    EXPECT_EQ(e.prefs().getInt("DiskBuyCount", 0), 3);
    // A skin is counted on its own.
    e.showTabOf("catSkin");
    // This purchase raises SkinBuyCount to 1 and leaves the disks at 3. If the categories shared a
    // counter it would be the fourth purchase, and a second report could follow.
    ASSERT_TRUE(e.press("catSkin", "Silver"));
    e.frames();
    EXPECT_EQ(colourReports(), 1);
    for (const auto& r : e.games().reports()) EXPECT_NE(r.id, services::GameServiceIds::achievement_try_some_skins);
}

// The stored count of 2 makes the next purchase the third, which happens signed out and reports
// nothing. The purchase after it brings the count to 4 and does report, so the condition is three
// or more, not exactly three.
TEST(ShopAchievements, SignedOutTheCounterGrowsAndTheNextSignedInPurchaseReports) {
    ShopEngine e;
    e.prefs().setInt("DiskBuyCount", 2);
    e.withAdsService();
    e.openShop();
    e.frames();
    ASSERT_FALSE(services::isSignedIn(e));
    e.balances().silverCoinsCount = 10000;
    ASSERT_TRUE(e.press("lightGreenDisk", "Silver"));
    EXPECT_EQ(e.prefs().getInt("DiskBuyCount", 0), 3);
    EXPECT_TRUE(e.games().reports().empty());
    e.games().startSignedIn();
    ASSERT_TRUE(e.press("cyanDisk", "Silver"));
    e.frames();
    // Exactly one report is expected: the purchase made while signed out is not sent on later as a
    // second one.
    ASSERT_EQ(e.games().reports().size(), 1u);
    EXPECT_EQ(e.games().reports()[0].id, services::GameServiceIds::achievement_try_some_colors);
    EXPECT_DOUBLE_EQ(e.games().reports()[0].value, 100.0);
}

namespace {

// On the home screen the shop's frame, which otherwise stores the balances, no longer runs. The
// payment itself therefore has to store and commit them, or leaving the game right after would
// lose the coins.
TEST(ShopRewards, ARewardPaidAfterTheShopIsLeftIsSavedInThatFrame) {
    struct Case {
        const char* what;
        bool video;  // else an offerwall credit
        int wantSilver, wantGold;
    };
    const Case cases[] = {
        {"a silver video finished on the home screen", true, 100, 0},
        {"an offerwall credit arriving on the home screen", false, 0, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShopEngine e;
        openWithVideo(e, true);
        ASSERT_TRUE(e.click("Canvas/Tabs/Offers"));
        if (c.video) {
            // The video must be requested while the shop is still there; an offerwall credit needs
            // no request and can arrive in any scene.
            ASSERT_TRUE(e.click("Canvas/contentPanel/offersPanel/Entries/RewardVideo/Go"));
        }
        e.loadScene(0);
        e.frames();
        // Were the shop still open, its own frame would store the balance and hide a payment that
        // stores nothing.
        ASSERT_EQ(e.activeScene().name, "Home");
        if (c.video) e.ads().reward();
        else e.ads().credit({{"credits", "25"}, {"totalCredits", "25"}});
        e.frames();
        EXPECT_EQ(e.balances().silverCoinsCount, c.wantSilver);
        EXPECT_EQ(e.balances().goldCoinsCount, c.wantGold);
        EXPECT_EQ(e.prefs().getInt("silverCoinC", -1), c.wantSilver) << "stored, not only in memory";
        EXPECT_EQ(e.prefs().getInt("goldCoinC", -1), c.wantGold);
        // A value can be set and still wait to be written out, so the stored numbers above are not
        // enough; dirty() must be false as well.
        EXPECT_FALSE(e.prefs().dirty()) << "and committed with that frame";
    }
}

}  // namespace

TEST(ShopOverlays, EscapeClosesTheTopmostOverlayAsItsCloseButtonDoesAndTheShopStays) {
    // Each overlay opened over the shop, and what its close button leaves behind.
    const struct {
        const char* overlay;
        void (*open)(ShopEngine&);
    } cases[] = {
        {"AdsVideo", [](ShopEngine& e) { e.shop().useOffer(0); }},
        {"AdsOfferwall", [](ShopEngine& e) { e.shop().useOffer(1); }},
        {"GamesLeaderboards", [](ShopEngine& e) { services::AdsManager::state(e).instance->showLeaderboard(); }},
        {"GamesAchievements", [](ShopEngine& e) { services::AdsManager::state(e).instance->showAchievements(); }},
    };
    // The openers are lambdas without captures, which lets the table hold them as plain function
    // pointers. The two game overlays are opened through the service, the two ads overlays through
    // the shop's offers.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.overlay);
        ShopEngine e;
        e.withAdsService();
        // The signed-in state and both availabilities are set up for every row, so each opener
        // finds what it needs whichever overlay it asks for.
        e.games().startSignedIn();
        e.openShop();
        e.ads().setVideoReady(true);
        e.ads().reportOfferwall(true);
        e.frames();
        c.open(e);
        e.frames();
        // An overlay that had not opened would also be missing after Esc, so its presence has to
        // be certain before the key is pressed.
        ASSERT_NE(e.findByPath(c.overlay), nullptr);
        const int shopScene = e.activeScene().buildIndex;
        e.installed<engine::ui::UiSystem>().keyDown(engine::Key::Escape);
        // Two frames give a scene change time to happen, in case the key had reached the shop as
        // well as the overlay.
        e.frames(2);
        EXPECT_EQ(e.findByPath(c.overlay), nullptr) << "Esc closes the overlay on top";
        EXPECT_EQ(e.activeScene().buildIndex, shopScene) << "and only the overlay";
        // A video closed at once is closed early: nothing is paid.
        EXPECT_EQ(e.balances().silverCoinsCount, 0);
        // With the overlay gone, Esc is the shop's own way back again.
        e.installed<engine::ui::UiSystem>().keyDown(engine::Key::Escape);
        // The second press must leave the shop, which shows that the closed overlay no longer
        // takes the key.
        e.frames(2);
        EXPECT_NE(e.activeScene().buildIndex, shopScene);
    }
}
