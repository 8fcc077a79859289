// The application manager: start-up on a fresh and a used store, the policy
// answer, the single surviving copy, and the class-wide state in the dump.
#include "core/core_fixture.hpp"
#include "core/settings.hpp"
#include "engine/objects/dump.hpp"
#include "engine/objects/scene_loader.hpp"
#include "engine/prefs/prefs.hpp"
#include "sdk/services_core.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using core::UniversalManager;
using core_testing::CoreEngine;
using core_testing::kFrame;
namespace keys = core::keys;

// The store starts empty, so each key found after start(0) was written by the start-up itself. The
// test covers both sides: the keys a first run must write, and the keys it may only read.
TEST(UniversalManager, FirstRunStoresTheFreeItemsAndDefaultLooks) {
    CoreEngine e;
    e.start(0);

    ASSERT_NE(UniversalManager::state(e).instance, nullptr);
    struct IntKey {
        std::string key;
        int value;
    };
    // has() is asserted before the value is compared, and the -1 default keeps a missing key from
    // passing as an owned item.
    const std::vector<IntKey> written = {{"blueDiskbuy", 1}, {"redDiskbuy", 1}, {"map1buy", 1}};
    for (const auto& k : written) {
        SCOPED_TRACE(k.key);
        ASSERT_TRUE(e.prefs().has(k.key));
        EXPECT_EQ(e.prefs().getInt(k.key, -1), k.value);
    }
    EXPECT_EQ(e.prefs().getString(keys::kPlayer1Skin.key), "blueDisk");
    EXPECT_EQ(e.prefs().getString(keys::kPlayer2Skin.key), "redDisk");
    // Read, never written, by the start-up.
    for (auto key : {keys::kSilverCoins.key, keys::kGoldCoins.key, keys::kConsentGiven.key, keys::kPolicyAccepted.key,
                     keys::kGlobalPlayPressed.key}) {
        EXPECT_FALSE(e.prefs().has(key)) << key;
    }

    // With no balances stored the counts read as 0. The list is 0 followed by the number less one
    // of each owned map, so map 1 alone gives {0, 0}.
    EXPECT_EQ(UniversalManager::state(e).silverCoinsCount, 0);
    EXPECT_EQ(UniversalManager::state(e).goldCoinsCount, 0);
    EXPECT_EQ(UniversalManager::state(e).mapPurchased, (std::vector<int>{0, 0}));
    // The ads object is already there on a first run but stays inactive, because no policy answer
    // is stored yet.
    ASSERT_NE(e.adsObject(), nullptr);
    EXPECT_FALSE(e.adsObject()->activeInHierarchy());
    EXPECT_NE(e.manager().findChild("Audios"), nullptr);
    EXPECT_NE(e.manager().findChild("Music"), nullptr);
}

// Each case fills the store before start(), since the start-up reads it then; values set later
// would not reach the loaded state.
TEST(UniversalManager, StartupReadsWhatAnEarlierRunStored) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> ints;
        std::vector<std::pair<std::string, std::string>> strings;
        std::vector<int> maps;
        int silver, gold;
        std::string player1, player2;
    };
    // Only a flag of exactly 1 counts as owned. With map2buy at 2 and map4buy at 1, map 2 is left
    // out and map 4 adds 3, giving {0, 0, 3}. Maps 3 and 6 add 2 and 5 in the same way.
    const std::vector<Case> cases = {
        {"maps 3 and 6 owned", {{"map3buy", 1}, {"map6buy", 1}}, {}, {0, 0, 2, 5}, 0, 0, "blueDisk", "redDisk"},
        {"a flag of 2 is not owned", {{"map2buy", 2}, {"map4buy", 1}}, {}, {0, 0, 3}, 0, 0, "blueDisk", "redDisk"},
        {"map 1 cleared by someone is owned again", {{"map1buy", 0}}, {}, {0, 0}, 0, 0, "blueDisk", "redDisk"},
        {"every map owned",
         {{"map2buy", 1}, {"map3buy", 1}, {"map4buy", 1}, {"map5buy", 1}, {"map6buy", 1}},
         {},
         {0, 0, 1, 2, 3, 4, 5},
         0,
         0,
         "blueDisk",
         "redDisk"},
        {"balances and chosen looks stay",
         {{"silverCoinC", 250}, {"goldCoinC", -3}},
         {{"Player1Skin", "catSkin"}, {"Player2Skin", "foxSkin"}},
         {0, 0},
         250,
         -3,
         "catSkin",
         "foxSkin"},
        {"an empty look is still a choice", {}, {{"Player2Skin", ""}}, {0, 0}, 0, 0, "blueDisk", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CoreEngine e;
        // Cleared in each case so that the check for 1 below proves the start-up wrote it again.
        e.prefs().setInt("blueDiskbuy", 0);
        for (const auto& [k, v] : c.ints) e.prefs().setInt(k, v);
        for (const auto& [k, v] : c.strings) e.prefs().setString(k, v);
        e.start(0);
        EXPECT_EQ(UniversalManager::state(e).mapPurchased, c.maps);
        EXPECT_EQ(UniversalManager::state(e).silverCoinsCount, c.silver);
        EXPECT_EQ(UniversalManager::state(e).goldCoinsCount, c.gold);
        EXPECT_EQ(e.prefs().getString(keys::kPlayer1Skin.key), c.player1);
        EXPECT_EQ(e.prefs().getString(keys::kPlayer2Skin.key), c.player2);
        // The free items are forced back to 1 whatever was stored, even where a case cleared
        // map1buy. The looks differ: a stored one is kept, and a default is written only where the
        // key is absent.
        EXPECT_EQ(e.prefs().getInt("blueDiskbuy"), 1);
        EXPECT_EQ(e.prefs().getInt("map1buy"), 1);
    }
}

// The object comes up when ConsentGiven is exactly 1 and PolicyAccepted reads as 0 or 1. A
// declined policy is still an answer, so it activates the object just as an accepted one does.
TEST(UniversalManager, AdsServiceComesUpOnlyAfterAnAnsweredPolicy) {
    struct Case {
        std::optional<int> consent, accepted;
        bool active;
    };
    // The odd values hold the comparison exact: consent 2 with accepted 1 stays off, and so does
    // consent 1 with accepted 7 or -1.
    const std::vector<Case> cases = {
        {1, 1, true},
        {1, 0, true},
        {1, std::nullopt, true},  // declined reads as 0
        {1, 7, false},
        {1, -1, false},
        {0, 1, false},
        {std::nullopt, 1, false},
        {std::nullopt, std::nullopt, false},
        {2, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("ConsentGiven " + (c.consent ? std::to_string(*c.consent) : "absent") + ", PolicyAccepted " +
                     (c.accepted ? std::to_string(*c.accepted) : "absent"));
        CoreEngine e;
        // An empty optional leaves the key unwritten, which is a different case from storing 0.
        if (c.consent) e.prefs().setInt(keys::kConsentGiven.key, *c.consent);
        if (c.accepted) e.prefs().setInt(keys::kPolicyAccepted.key, *c.accepted);
        e.start(0);
        EXPECT_EQ(e.adsObject()->activeInHierarchy(), c.active);
        // The answer stays for the run: another screen does not change it.
        e.start(1);
        EXPECT_EQ(e.adsObject()->activeInHierarchy(), c.active);
    }
}

// Index 1 stores an acceptance and 0 a refusal, and both bring the object up at once. Any other
// index sets ConsentGiven to 1 but leaves PolicyAccepted and the object as they were.
TEST(UniversalManager, PolicyAnswerIsStoredAndDecidesTheNextStart) {
    struct Case {
        std::optional<int> acceptedBefore;
        int index;
        std::optional<int> acceptedAfter;
        bool activeNow;
        bool activeNextStart;
    };
    // Take index 5 with 7 stored before: ConsentGiven becomes 1 and the 7 stays, so the object is
    // off now and at the next start. With 1 stored and index -1 it is off now, yet the next start
    // finds 1 and 1 and turns it on.
    const std::vector<Case> cases = {
        {std::nullopt, 1, 1, true, true},
        {std::nullopt, 0, 0, true, true},
        {1, 0, 0, true, true},
        // An index without an answer only marks the question as seen.
        {std::nullopt, 5, std::nullopt, false, true},  // absent reads as declined next time
        {7, 5, 7, false, false},
        {1, -1, 1, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("index " + std::to_string(c.index) + ", accepted before " +
                     (c.acceptedBefore ? std::to_string(*c.acceptedBefore) : "absent"));
        CoreEngine first;
        // Only PolicyAccepted is filled in. ConsentGiven stays absent, so the object must still be
        // off before the answer, whatever the case stored.
        if (c.acceptedBefore) first.prefs().setInt(keys::kPolicyAccepted.key, *c.acceptedBefore);
        first.start(0);
        ASSERT_FALSE(first.adsObject()->activeInHierarchy());
        ASSERT_TRUE(first.policyAnswer(c.index));
        EXPECT_EQ(first.prefs().getInt(keys::kConsentGiven.key), 1);
        // Presence is checked apart from the value, because a plain getInt() could not tell an
        // absent key from a stored 0.
        EXPECT_EQ(first.prefs().has(keys::kPolicyAccepted.key), c.acceptedAfter.has_value());
        if (c.acceptedAfter) {
            EXPECT_EQ(first.prefs().getInt(keys::kPolicyAccepted.key), *c.acceptedAfter);
        }
        EXPECT_EQ(first.adsObject()->activeInHierarchy(), c.activeNow);

        // A second engine plays the next run. Only the preferences are carried over, so what it
        // shows comes from the store and not from the first engine's memory.
        CoreEngine next;
        core_testing::copyPrefs(first, next);
        next.start(0);
        EXPECT_EQ(next.adsObject()->activeInHierarchy(), c.activeNextStart);
    }
}

// The answer is given by clicking the home screen's own button, not by calling the manager. The
// button has to find the manager that an earlier screen brought up, also when home is loaded a
// second time.
TEST(UniversalManager, ThePolicyAnswerReachesTheRunsManagerWhicheverScreenCameFirst) {
    struct Case {
        std::vector<int> scenes;  // the screens shown before the home screen
        const char* button;
        int accepted;
    };
    const std::vector<Case> cases = {
        {{}, "Accept", 1},         {{1}, "Accept", 1},  {{2}, "Decline", 0},
        {{3}, "Accept", 1},        {{4}, "Decline", 0}, {{0, 1}, "Accept", 1},  // the home screen shown again
        {{0, 2, 1}, "Decline", 0},
    };
    for (const auto& c : cases) {
        std::string trace = "screens";
        for (int scene : c.scenes) trace += " " + std::to_string(scene);
        SCOPED_TRACE(trace + ", then home: " + c.button);
        CoreEngine e;
        for (int scene : c.scenes) e.start(scene);
        e.start(0);
        EXPECT_EQ(e.managerCount(), 1);
        ASSERT_TRUE(e.click(std::string("Canvas/PolicyPanel/Card/") + c.button));
        // The -1 default matters for Decline, whose stored 0 must not be confused with a key that
        // was never written.
        EXPECT_EQ(e.prefs().getInt(keys::kConsentGiven.key), 1);
        EXPECT_EQ(e.prefs().getInt(keys::kPolicyAccepted.key, -1), c.accepted);
        EXPECT_TRUE(e.adsObject()->activeInHierarchy());
    }
}

TEST(UniversalManager, ACopyInALaterSceneRemovesItselfWithoutStarting) {
    CoreEngine e;
    auto& reviews = e.scriptedReviews();
    // The store holds 40 and the reward below adds 60 in memory only. A balance of 100 at the end
    // therefore shows that nothing was read again; a second load would bring back 40.
    e.prefs().setInt(keys::kSilverCoins.key, 40);
    e.start(0);
    UniversalManager* first = UniversalManager::state(e).instance;
    ASSERT_EQ(UniversalManager::state(e).mapPurchased, (std::vector<int>{0, 0}));

    // What a reward and a purchase leave behind, and a store the copy would act on.
    UniversalManager::state(e).silverCoinsCount += 60;
    // Each of these would betray a second start-up: map3buy would put a 2 in the list, and
    // blueDiskbuy would return to 1.
    e.prefs().setInt("map3buy", 1);
    e.prefs().setInt("blueDiskbuy", 0);
    // With 3 stored, a scene change makes the manager ask for a review once. A copy that also
    // watched scene changes would push the count past 1.
    e.prefs().setInt(keys::kGlobalPlayPressed.key, 3);

    // No scene of the game carries a manager; one made by hand brings the run's own objects along.
    std::vector<engine::LoadError> errors;
    auto copy = engine::readSceneFile(MAZEBAGS_DATA_DIR "/scenes", "manager.json", errors);
    ASSERT_TRUE(copy);
    ASSERT_TRUE(e.loadSceneDef(*copy, 0, &errors));
    // The checks follow a frame, so they cover what the copy does while loading and in the frame
    // after it.
    e.runFrame(kFrame);
    EXPECT_EQ(UniversalManager::state(e).instance, first);
    EXPECT_EQ(e.managerCount(), 1);
    EXPECT_EQ(UniversalManager::state(e).silverCoinsCount, 100) << "the balances were not loaded again";
    EXPECT_EQ(UniversalManager::state(e).mapPurchased, (std::vector<int>{0, 0})) << "the list was not built again";
    EXPECT_EQ(e.prefs().getInt("blueDiskbuy"), 0) << "the copy's start-up did not run";
    EXPECT_EQ(reviews.requestCount(), 1) << "only the living manager watches scene changes";

    // Two roots with an Audios child would mean the copy's objects stayed behind, and none would
    // mean the first manager lost its own.
    int audios = 0;
    for (auto* root : e.roots())
        if (root->findChild("Audios") != nullptr) ++audios;
    EXPECT_EQ(audios, 1) << "the copy went with its children";
}

// The manager must not depend on the home screen being loaded first, so each of the five scenes
// takes a turn at starting the run.
TEST(UniversalManager, AnyScreenCanBeTheFirst) {
    for (int scene = 0; scene <= 4; ++scene) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        CoreEngine e;
        // Map 5 adds a 4 to the list, which a start-up that skipped the store would not have.
        e.prefs().setInt("map5buy", 1);
        e.start(scene);
        ASSERT_NE(UniversalManager::state(e).instance, nullptr);
        EXPECT_EQ(UniversalManager::state(e).mapPurchased, (std::vector<int>{0, 0, 4}));
        // The remainder wraps scene 4 round to 0. The list must be the same after the change, with
        // no second 4 appended.
        const int next = (scene + 1) % 5;
        e.start(next);
        EXPECT_EQ(e.managerCount(), 1);
        EXPECT_EQ(UniversalManager::state(e).mapPurchased, (std::vector<int>{0, 0, 4}));
    }
}

// Both outcomes run through the same checks, so a refusal may differ from a success in the log
// line only.
TEST(UniversalManager, AFailingServicesCoreDoesNotStopTheStartup) {
    for (bool throws : {false, true}) {
        SCOPED_TRACE(throws ? "core throws" : "core comes up");
        CoreEngine e;
        // A cast to a reference throws std::bad_cast if another implementation is installed, so
        // the test cannot go on with the wrong core.
        auto& core = dynamic_cast<sdk::SimulatedServicesCore&>(e.installed<sdk::ServicesCore>());
        // Set before start(0), which is when the core is initialised.
        core.throwOnInitialize = throws;
        auto& reviews = e.scriptedReviews();
        e.prefs().setInt(keys::kGlobalPlayPressed.key, 3);
        e.start(0);
        EXPECT_EQ(core.initializeCount(), 1);
        e.start(1);
        EXPECT_EQ(core.initializeCount(), 1) << "started once per run";
        EXPECT_EQ(reviews.requestCount(), 1) << "the scene-change hook is in place";
        // Comparing with throws checks both ways: the line must be there after a refusal and
        // absent after a success.
        EXPECT_EQ(e.log().contains(
                      "SERVICES: the services core failed to start: services core: initialisation refused"),
                  throws)
            << "a swallowed failure leaves one line in the log";
        e.runFrame(kFrame);
    }
}

TEST(UniversalManager, DumpShowsTheClassWideState) {
    CoreEngine e;
    e.prefs().setInt("map4buy", 1);
    e.prefs().setInt(keys::kGoldCoins.key, 12);
    e.start(0);
    const nlohmann::json dump = engine::dumpState(e);
    // This will point into dump, which therefore has to outlive it unchanged. It stays null if no
    // manager component is found, and the assertion stops the test before it is read.
    const nlohmann::json* fields = nullptr;
    for (const auto& o : dump["objects"])
        for (const auto& c : o["components"])
            if (c["type"] == "UniversalManager") fields = &c["fields"];
    ASSERT_NE(fields, nullptr);
    // The instance is dumped as its type name, so the text does not vary with an address. Map 4
    // shows up in the list below as 3.
    EXPECT_EQ((*fields)["Instance"], "UniversalManager");
    EXPECT_EQ((*fields)["goldCoinsCount"], 12);
    EXPECT_EQ((*fields)["silverCoinsCount"], 0);
    EXPECT_EQ((*fields)["mapPurchased"], nlohmann::json({0, 0, 3}));
}
