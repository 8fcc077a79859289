// The simulated ads SDK as the game meets it: what becomes available when, in
// unscaled time, events delivered only at the callback point of a frame, and the
// video and offerwall overlays driven by their buttons.
#include "engine/base/time.hpp"
#include "services/services_fixture.hpp"

#include <gtest/gtest.h>

using services_testing::ServicesEngine;

namespace {

/// The frames (of 1/60 s) after start-up until `ready` holds, or -1 within 10 s.
template <class Ready>
int framesUntil(ServicesEngine& e, Ready ready) {
    for (int f = 1; f <= 600; ++f) {
        e.frames(1);
        if (ready()) return f;
    }
    return -1;
}

}  // namespace

TEST(SimulatedAds, OnlineAVideoAndTheOfferwallBecomeAvailableSoonAfterStartEvenWhilePaused) {
    ServicesEngine e(1, /*automatic=*/true);
    e.startHome();
    e.time().timeScale = 0;  // a paused match does not hold the SDK
    const int video = framesUntil(e, [&] { return e.ads().rewardedAdAvailable; });
    EXPECT_GT(video, 60);
    EXPECT_LE(video, 4 * 60);
    EXPECT_TRUE(services::AdsManager::state(e).offerwallAvailable);
}

TEST(SimulatedAds, OfflineNothingIsAvailable) {
    ServicesEngine e(1, /*automatic=*/true);
    e.setOnline(false);
    e.startHome();
    e.frames(6 * 60);
    EXPECT_FALSE(e.ads().rewardedAdAvailable);
    EXPECT_FALSE(services::AdsManager::state(e).offerwallAvailable);
    e.ads().showOfferwall();
    EXPECT_FALSE(e.sim().offerwallShowing());
}

TEST(SimulatedAds, AShowWithNoVideoReadyFailsAtTheNextCallbackPointNotInsideTheCall) {
    ServicesEngine e;
    e.startHome();
    int failures = 0;
    e.sim().rewardedVideoShowFailed.subscribe(e.manager().ref(), [&](const sdk::ads::ShowError&) { ++failures; });
    e.sim().showRewardedVideo();
    EXPECT_EQ(failures, 0);
    EXPECT_FALSE(e.sim().videoShowing());
    e.frames(1);
    EXPECT_EQ(failures, 1);
}

TEST(SimulatedAds, TheVideoCountsDownAndItsCloseButtonPaysOnlyAfterTheEnd) {
    const struct {
        int closeAfterFrames;
        bool paid;
    } cases[] = {{60, false}, {5 * 60 + 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.closeAfterFrames);
        ServicesEngine e(1, /*automatic=*/true);
        e.startHome();
        ASSERT_GT(framesUntil(e, [&] { return e.ads().rewardedAdAvailable; }), 0);
        e.ads().playRewardedVideo(0);
        ASSERT_NE(e.findByPath("AdsVideo/Close"), nullptr);
        e.time().timeScale = 0;
        e.frames(c.closeAfterFrames);
        EXPECT_EQ(e.sim().videoSecondsLeft() == 0, c.paid);
        // The video covers the screen: the home screen's buttons take no clicks.
        EXPECT_FALSE(e.click("Canvas/Play"));
        EXPECT_TRUE(e.log().contains("UI: Canvas/Play is under AdsVideo/"));
        EXPECT_TRUE(e.click("AdsVideo/Close"));
        e.frames(1);
        EXPECT_EQ(e.findByPath("AdsVideo"), nullptr);
        EXPECT_EQ(e.balances().silverCoinsCount, c.paid ? 100 : 0);
        EXPECT_FALSE(e.ads().rewardedAdAvailable) << "the video is used up";
        // The next one is ready a few seconds after this one ended.
        const int next = framesUntil(e, [&] { return e.ads().rewardedAdAvailable; });
        EXPECT_GT(next, 60);
        EXPECT_LE(next, 3 * 60);
    }
}

TEST(SimulatedAds, AnOfferCompletedInTheOfferwallCreditsItAndTheRunningTotal) {
    ServicesEngine e;
    e.startHome();
    std::vector<sdk::ads::CreditReport> reports;
    e.sim().offerwallCredited.subscribe(e.manager().ref(),
                                        [&](const sdk::ads::CreditReport& r) { reports.push_back(r); });
    e.sim().reportOfferwall(true);
    e.frames(1);
    e.ads().showOfferwall();
    ASSERT_TRUE(e.sim().offerwallShowing());
    EXPECT_TRUE(e.click("AdsOfferwall/Panel/Offers/Offer0/Complete"));
    EXPECT_TRUE(e.click("AdsOfferwall/Panel/Offers/Offer2/Complete"));
    EXPECT_FALSE(e.click("AdsOfferwall/Panel/Offers/Offer0/Complete")) << "an offer is completed once";
    e.frames(1);
    const int first = e.sim().offers()[0].credits;
    const int third = e.sim().offers()[2].credits;
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0],
              (sdk::ads::CreditReport{{"credits", std::to_string(first)}, {"totalCredits", std::to_string(first)}}));
    EXPECT_EQ(reports[1], (sdk::ads::CreditReport{{"credits", std::to_string(third)},
                                                  {"totalCredits", std::to_string(first + third)}}));
    EXPECT_EQ(e.balances().goldCoinsCount, first + third);
    EXPECT_TRUE(e.click("AdsOfferwall/Panel/Close"));
    e.frames(1);
    EXPECT_EQ(e.findByPath("AdsOfferwall"), nullptr);
}
