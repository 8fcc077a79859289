// The ads service on the real home scene with the simulated ads SDK: the start-up,
// the match counter, rewarded videos, the offerwall and its credits, and the
// messages in the message box.
#include "services/services_fixture.hpp"

#include "core/settings.hpp"
#include "engine/prefs/prefs.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>

#include <unistd.h>

using core::MessageStyle;
using services_testing::Message;
using services_testing::ServicesEngine;

namespace keys = core::keys;

// The stored policy answer becomes the SDK's consent: 1 must arrive as true and 0 as false. The
// SDK starts in both cases, so declining changes the consent passed on, not whether ads run. Each
// case builds its own engine, because the start-up happens once per run.
TEST(AdsManagerStart, StartsTheSdkWithTheKeyAndTheConsentThenCopiesTheCounter) {
    const struct {
        int policy;
        std::optional<bool> consent;
    } cases[] = {{1, true}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.policy);
        ServicesEngine e(c.policy);
        // The counter has to be stored before startHome(), since the service takes its copy while
        // the home scene starts; a later write would leave globalPlayPressed without the 7.
        e.prefs().setInt(keys::kGlobalPlayPressed.key, 7);
        e.startHome();
        EXPECT_TRUE(e.sim().initialised());
        EXPECT_TRUE(e.sim().clientSideCallbacks());
        EXPECT_EQ(e.sim().validations(), 1);
        EXPECT_EQ(e.sim().consent(), c.consent);
        EXPECT_TRUE(e.games().activated());
        EXPECT_EQ(e.games().signInAttempts(), 1) << "the silent sign-in";
        EXPECT_EQ(e.ads().globalPlayPressed, 7);
        EXPECT_FALSE(e.log().contains("m4zb4g5k1")) << "the application key is never logged";
    }
}

TEST(AdsManagerStart, WithoutAWellFormedKeyTheAdsSdkStaysOffButTheCounterAndSignInRun) {
    // An absent key and a five-character one must act alike: the SDK is left alone, while the
    // sign-in and the counter copy, which need no key, still happen.
    for (const std::optional<std::string>& key : {std::optional<std::string>(), std::optional<std::string>("SHORT")}) {
        ServicesEngine e;
        // The key is replaced before the home scene starts, because the service reads it during
        // its start-up.
        e.installed<services::ServiceSettings>().setAdsAppKey(key);
        e.prefs().setInt(keys::kGlobalPlayPressed.key, 4);
        e.startHome();
        EXPECT_FALSE(e.sim().initialised());
        EXPECT_EQ(e.games().signInAttempts(), 1);
        EXPECT_EQ(e.ads().globalPlayPressed, 4);
    }
}

TEST(AdsManagerStart, ReadsTheKeyFromTheSettingsFileAndSaysOnceWhatIsWrongWithIt) {
    const struct {
        const char* text;  // nullptr: no file
        bool key;
        const char* says;
        // The padded case holds a well-formed key, so its size alone refuses it: (8 << 20) + 1 is
        // 8388609 bytes, one more than the limit quoted in the expected message. The default of 0
        // lets the other rows leave this field out.
        std::size_t paddedTo = 0;  // blanks after the text up to this size
    } cases[] = {
        {R"({"adsAppKey": "a1b2c3d4e"})", true, nullptr},
        {nullptr, false, "no settings file"},
        {R"({"adsAppKey": 123456789})", false, "has no adsAppKey text"},
        {R"([1, 2])", false, "has no adsAppKey text"},
        {R"({"adsAppKey": "A1B2C3D4E"})", false, "is not 9 digits and lowercase letters"},
        {R"({"adsAppKey": "a1b2c3d4e5"})", false, "is not 9 digits and lowercase letters"},
        {R"({"adsAppKey": "a1b2c3d4e"})", false, "larger than the limit of 8388608 bytes", (std::size_t{8} << 20) + 1},
        {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
         "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
         "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[",
         false, "nested deeper than the limit"},
    };
    // The process id in the name keeps test processes that run side by side out of each other's
    // directory.
    const auto dir = std::filesystem::temp_directory_path() / ("mazebags-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text != nullptr ? c.text : "(none)");
        const auto file = dir / "services.json";
        // The file of the case before is removed first; otherwise the row without a file would
        // read that leftover and find a key problem instead of a missing file.
        std::filesystem::remove(file);
        if (c.text != nullptr) {
            // The stream lives in this block, so it is flushed and closed before read() opens the
            // file.
            std::ofstream out(file);
            out << c.text;
            // The blanks fill the file up to exactly paddedTo bytes. Trailing white space is legal
            // JSON, so the text would still parse if the size were not checked.
            if (c.paddedTo > 0) out << std::string(c.paddedTo - std::strlen(c.text), ' ');
        }
        // A new engine for each case starts with an empty log, so a message found below comes from
        // this read and not from an earlier row.
        testing_support::QuietEngine e;
        services::ServiceSettings settings;
        settings.read(e, file.string());
        EXPECT_EQ(settings.adsAppKey().has_value(), c.key);
        if (c.says != nullptr) {
            // On failure the last log line is printed; the empty() test is needed because back()
            // on an empty vector is undefined.
            EXPECT_TRUE(e.log().contains(c.says)) << (e.log().lines().empty() ? "" : e.log().lines().back());
            // A file that is there but unusable must not also be reported as missing, so the two
            // kinds of trouble stay distinguishable in the log.
            if (c.text != nullptr) {
                EXPECT_FALSE(e.log().contains("no settings file"));
            }
            EXPECT_FALSE(e.log().contains("A1B2C3D4E")) << "not even a malformed key is logged";
        }
    }
    // EXPECT failures do not leave the test function, so this clean-up is reached even when a case
    // above fails.
    std::filesystem::remove_all(dir);
}

// Each showAds() raises the copy in memory by one and stores the result: from 7 the stored values
// are 8, 9 and 10. The stored value is read after each call, so a write delayed to a later match
// would show up.
TEST(AdsManagerCounter, EachMatchStartStoresTheNextCountFromTheCopyReadAtStart) {
    ServicesEngine e;
    e.prefs().setInt(keys::kGlobalPlayPressed.key, 7);
    e.startHome();
    std::vector<int> stored;
    for (int i = 0; i < 3; ++i) {
        e.ads().showAds();
        stored.push_back(e.prefs().getInt(keys::kGlobalPlayPressed.key));
    }
    EXPECT_EQ(stored, (std::vector<int>{8, 9, 10}));
    EXPECT_EQ(e.ads().globalPlayPressed, 10);

    // A counter at the top of the range stays there.
    e.ads().globalPlayPressed = std::numeric_limits<int>::max();
    // One more than the largest int would overflow, so the count is held at the limit and that
    // same value is stored.
    e.ads().showAds();
    EXPECT_EQ(e.prefs().getInt(keys::kGlobalPlayPressed.key), std::numeric_limits<int>::max());
}

// The two writers of the counter start from different values. The review raises the stored 3 to 4
// while the copy stays 3; the next match then stores 3 + 1, which is 4 again and not 5.
TEST(AdsManagerCounter, AReviewRaisesTheStoredCounterButTheNextMatchStoresTheCopyPlusOne) {
    ServicesEngine e;
    e.prefs().setInt(keys::kGlobalPlayPressed.key, 3);
    e.startHome();
    ASSERT_EQ(e.ads().globalPlayPressed, 3);
    // The review request runs on the next qualifying scene change and ends without error.
    e.loadSceneNow(0);
    e.frames(2);
    // This has to stop the test on failure: if the review had not raised the stored value, the 4
    // expected after showAds() would prove nothing about the review.
    ASSERT_EQ(e.prefs().getInt(keys::kGlobalPlayPressed.key), 4);
    e.ads().showAds();
    EXPECT_EQ(e.prefs().getInt(keys::kGlobalPlayPressed.key), 4);
}

TEST(AdsManagerVideo, AWatchedVideoForIndex0PaysOnceAndSaysSo) {
    ServicesEngine e;
    e.startHome();
    auto& messages = e.hostMessages();
    // A balance other than 0 shows that the reward is added and does not replace what was there:
    // 40 + 100 = 140.
    e.balances().silverCoinsCount = 40;
    e.sim().setVideoReady(true);
    // The change of readiness reaches the service during a frame. Without this one
    // rewardedAdAvailable would still be false and the request would end in a warning.
    e.frames(1);
    ASSERT_TRUE(e.ads().rewardedAdAvailable);

    e.ads().playRewardedVideo(0);
    EXPECT_TRUE(e.sim().videoShowing());
    e.sim().reward();
    EXPECT_EQ(e.balances().silverCoinsCount, 40) << "the reward arrives at the callback point of the next frame";
    e.frames(1);
    EXPECT_EQ(e.balances().silverCoinsCount, 140);
    EXPECT_EQ(messages.shown, (std::vector<Message>{{"Ad Reward: 100 Silver coins", MessageStyle::Reward, 3.1f}}));

    // Without a new request the handler is gone: a second reward pays nothing.
    e.sim().reward();
    e.frames(1);
    EXPECT_EQ(e.balances().silverCoinsCount, 140);
    EXPECT_EQ(messages.shown.size(), 1u);
    // Both handlers go together, although only the reward one was called. They are looked up by
    // the service's game object, which is the owner they were subscribed under.
    EXPECT_FALSE(e.sim().rewardedVideoRewarded.subscribed(e.ads().gameObject().ref()));
    EXPECT_FALSE(e.sim().rewardedVideoShowFailed.subscribed(e.ads().gameObject().ref()));
}

TEST(AdsManagerVideo, OtherIndicesPayNothingAndAVideoClosedEarlyPaysOnlyOnceLater) {
    ServicesEngine e;
    e.startHome();
    auto& messages = e.hostMessages();
    e.sim().setVideoReady(true);
    e.frames(1);
    e.ads().playRewardedVideo(1);
    // The index is remembered at the request, because the reward event that comes later is what
    // decides the payment from it.
    EXPECT_EQ(e.ads().rewardIndex, 1);
    e.sim().reward();
    e.frames(1);
    EXPECT_EQ(e.balances().silverCoinsCount, 0);
    EXPECT_TRUE(messages.shown.empty());
    // Index 1 pays nothing, yet its reward still uses up the subscription; a handler left behind
    // would answer the next video as well.
    EXPECT_FALSE(e.sim().rewardedVideoRewarded.subscribed(e.ads().gameObject().ref()));

    // Closed before its end: no event, the handlers stay; the next watched video pays once.
    e.sim().setVideoReady(true);
    e.frames(1);
    e.ads().playRewardedVideo(0);
    e.sim().closeVideoEarly();
    e.frames(1);
    EXPECT_EQ(e.balances().silverCoinsCount, 0);
    e.sim().setVideoReady(true);
    e.frames(1);
    // This second request finds the handlers of the closed video still subscribed. If it added
    // them again, the single reward below would pay 200 instead of 100.
    e.ads().playRewardedVideo(0);
    e.sim().reward();
    e.frames(1);
    EXPECT_EQ(e.balances().silverCoinsCount, 100) << "subscribed once, paid once";
}

TEST(AdsManagerVideo, SaysWhyNoVideoPlaysAndWhenOneFails) {
    ServicesEngine e;
    e.startHome();
    auto& messages = e.hostMessages();
    // With the device online and no video ready the reason is the missing video; offline, the same
    // request names the connection instead. Both messages are given during the call, so no frame
    // is run for them.
    e.ads().playRewardedVideo(0);
    e.setOnline(false);
    e.ads().playRewardedVideo(0);
    EXPECT_EQ(e.ads().rewardIndex, 0);
    EXPECT_FALSE(e.sim().videoShowing());
    e.setOnline(true);
    e.sim().setVideoReady(true);
    e.frames(1);
    e.ads().playRewardedVideo(0);
    e.sim().failShow();
    e.frames(1);
    // Comparing the whole list checks the order and the number as well: three requests give three
    // messages, and the failed one adds nothing besides its failure text.
    EXPECT_EQ(messages.shown, (std::vector<Message>{{"Ad Unavailable", MessageStyle::Warning, 3.1f},
                                                    {"No Internet", MessageStyle::Warning, 3.1f},
                                                    {"Ad Failure", MessageStyle::Failure, 3.1f}}));
    EXPECT_EQ(e.balances().silverCoinsCount, 0);
}

// hostMessages() is deliberately not called, so nobody is there to show the message. The payment
// must not depend on it.
TEST(AdsManagerVideo, WithNoMessageBoxTheCoinsStillArrive) {
    ServicesEngine e;
    e.startHome();
    e.sim().setVideoReady(true);
    e.frames(1);
    e.ads().playRewardedVideo(0);
    e.sim().reward();
    e.frames(1);
    EXPECT_EQ(e.balances().silverCoinsCount, 100);
}

TEST(AdsManagerOfferwall, OnlyTheFirstAvailabilityReportOfTheRunCounts) {
    const struct {
        bool first, second, online;
        const char* says;  // nullptr: the offerwall opens
    } cases[] = {
        {false, true, true, "Offer Unavailable"},
        {false, true, false, "No Internet"},
        {true, false, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + std::to_string(c.second));
        ServicesEngine e;
        e.startHome();
        auto& messages = e.hostMessages();
        // Each report gets a frame of its own, so the first has been handled before the second is
        // made.
        e.sim().reportOfferwall(c.first);
        e.frames(1);
        e.sim().reportOfferwall(c.second);
        e.frames(1);
        EXPECT_EQ(services::AdsManager::state(e).offerwallAvailable, c.first);
        // The connection matters only for the wording of a refusal here: both refused rows had
        // false as their first report, and going offline changes the text from the offer to the
        // internet.
        e.setOnline(c.online);
        e.ads().showOfferwall();
        if (c.says != nullptr) EXPECT_EQ(messages.shown, (std::vector<Message>{{c.says, MessageStyle::Warning, 3.1f}}));
        else EXPECT_TRUE(e.sim().offerwallShowing());
    }
}

// Surrounding blanks and a plus sign are accepted, so " +7 " pays 7. Text that is no number, a
// value beyond int such as 4000000000, and a negative one each count as 0, and the message then
// says 0. An empty totalCredits is enough to be paid, but a report lacking either entry pays
// nothing and shows nothing.
TEST(AdsManagerOfferwall, EachCreditReportPaysItsOwnCreditsInGold) {
    const struct {
        sdk::ads::CreditReport report;
        int paid;
        const char* message;  // nullptr: nothing shown
        const char* logged;
    } cases[] = {
        {{{"credits", "25"}, {"totalCredits", "140"}},
         25,
         "Offer Reward: 25 Gold coins",
         "I got OfferwallAdCreditedEvent, current credits = 25totalCredits = 140"},
        {{{"credits", " +7 "}, {"totalCredits", ""}},
         7,
         "Offer Reward: 7 Gold coins",
         "I got OfferwallAdCreditedEvent, current credits =  +7 totalCredits = "},
        {{{"credits", "many"}, {"totalCredits", "140"}},
         0,
         "Offer Reward: 0 Gold coins",
         "Collected Offerwall Coins: +0"},
        {{{"credits", "4000000000"}, {"totalCredits", "1"}},
         0,
         "Offer Reward: 0 Gold coins",
         "Collected Offerwall Coins: +0"},
        {{{"credits", "-5"}, {"totalCredits", "1"}}, 0, "Offer Reward: 0 Gold coins", "Collected Offerwall Coins: +0"},
        {{{"credits", "25"}}, 0, nullptr, "without credits or totalCredits"},
        {{{"totalCredits", "25"}}, 0, nullptr, "without credits or totalCredits"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        ServicesEngine e;
        e.startHome();
        auto& messages = e.hostMessages();
        // Starting from 10 separates adding from overwriting: the first row must end at 35, not at
        // 25.
        e.balances().goldCoinsCount = 10;
        e.sim().credit(c.report);
        e.frames(1);
        EXPECT_EQ(e.balances().goldCoinsCount, 10 + c.paid);
        if (c.message != nullptr)
            EXPECT_EQ(messages.shown, (std::vector<Message>{{c.message, MessageStyle::Reward, 3.1f}}));
        else EXPECT_TRUE(messages.shown.empty());
        EXPECT_TRUE(e.log().contains(c.logged));
    }
}

TEST(AdsManagerOfferwall, CreditsStopAtTheLargestBalance) {
    ServicesEngine e;
    e.startHome();
    // Both balances are placed closer to the limit than the payment is large: 5 below it for 25
    // gold, 50 below it for 100 silver. Plain addition would overflow, so each sum has to stop at
    // the maximum.
    e.balances().goldCoinsCount = std::numeric_limits<int>::max() - 5;
    e.sim().credit({{"credits", "25"}, {"totalCredits", "25"}});
    e.balances().silverCoinsCount = std::numeric_limits<int>::max() - 50;
    e.sim().setVideoReady(true);
    e.frames(1);
    e.ads().playRewardedVideo(0);
    e.sim().reward();
    e.frames(1);
    EXPECT_EQ(e.balances().goldCoinsCount, std::numeric_limits<int>::max());
    EXPECT_EQ(e.balances().silverCoinsCount, std::numeric_limits<int>::max());
}

TEST(AdsManagerMessages, ShowInTheShopsMessageBoxForTheirDurationAndOutliveTheShop) {
    ServicesEngine e;
    e.startHome();
    // Here the shop's real message box is used instead of the recording host, so the shop scene
    // must be loaded and running before the reward arrives.
    e.loadSceneNow(2);
    e.frames(2);
    e.sim().setVideoReady(true);
    e.frames(1);
    e.ads().playRewardedVideo(0);
    e.sim().reward();
    e.frames(1);
    engine::GameObject* box = e.findByPath("Canvas/MessageBox");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->activeInHierarchy());
    EXPECT_EQ(box->getComponentInChildren<engine::ui::Text>()->text(), "Ad Reward: 100 Silver coins");
    // The duration is turned into frames at 60 a second. The cast drops any fraction, and the two
    // extra frames carry the run past the end of the message.
    e.frames(static_cast<int>(core::kMessageSeconds * 60) + 2);
    EXPECT_FALSE(box->activeInHierarchy());

    // A message still up when the shop goes ends quietly on the ads service's object.
    e.sim().credit({{"credits", "25"}, {"totalCredits", "25"}});
    e.frames(1);
    e.loadSceneNow(0);
    // Running past the full duration on the home scene lets the message routine reach its end
    // after the box it was showing in has gone.
    e.frames(static_cast<int>(core::kMessageSeconds * 60) + 2);
    EXPECT_EQ(e.balances().goldCoinsCount, 25);
}
