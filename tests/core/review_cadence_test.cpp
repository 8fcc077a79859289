// The review cadence on the match counter, the scene filter, and the review
// request with each step's outcome in the test's hands.
#include "core/core_fixture.hpp"
#include "core/settings.hpp"
#include "engine/prefs/prefs.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using core::UniversalManager;
using core_testing::CoreEngine;
using core_testing::kFrame;
using sdk::review::ReviewError;
namespace keys = core::keys;

namespace {
// Build indices into the game's scene table, passed to start(); they have to follow the table's
// order.
constexpr int kHome = 0;
constexpr int kSetup = 1;
constexpr int kShop = 2;
constexpr int kDuel = 3;
constexpr int kBotMatch = 4;
}  // namespace

// Each value gets a fresh engine, so no request or raised counter carries over to the next. The
// first start only establishes a current scene; the second is the change that may ask. The counter
// is stored before either, and the scripted service leaves a request open, so requestCount shows
// the decision alone.
TEST(ReviewCadence, CounterValuesThatAsk) {
    struct Case {
        int n;
        bool asks;
    };
    std::vector<Case> cases;
    for (int n : {3, 8, 12, 20, 25, 30, 36, 42, 48}) cases.push_back({n, true});
    for (int n : {0, 1, 2, 4, 5, 6, 9, 10, 15, 16, 24, 31, 35}) cases.push_back({n, false});
    for (const auto& c : cases) {
        SCOPED_TRACE("counter " + std::to_string(c.n));
        CoreEngine e;
        auto& reviews = e.scriptedReviews();
        e.prefs().setInt(keys::kGlobalPlayPressed.key, c.n);
        e.start(kHome);
        EXPECT_EQ(reviews.requestCount(), 0) << "the first scene is no change";
        e.start(kSetup);
        EXPECT_EQ(reviews.requestCount(), c.asks ? 1 : 0);
    }
}

// The counter is held at 12, a value that asks, so only the scene filter decides. What matters is
// the destination: leaving a match for home or setup asks, entering or restarting one does not,
// and loading home again from home counts as a change.
TEST(ReviewCadence, ChangesIntoAMatchNeverAsk) {
    struct Case {
        int from, to;
        bool asks;
    };
    const std::vector<Case> cases = {
        {kSetup, kDuel, false},    {kSetup, kBotMatch, false}, {kBotMatch, kBotMatch, false}, {kDuel, kHome, true},
        {kBotMatch, kSetup, true}, {kHome, kShop, true},       {kShop, kHome, true},          {kHome, kHome, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("scene " + std::to_string(c.from) + " to " + std::to_string(c.to));
        CoreEngine e;
        auto& reviews = e.scriptedReviews();
        e.prefs().setInt(keys::kGlobalPlayPressed.key, 12);
        e.start(c.from);
        e.start(c.to);
        EXPECT_EQ(reviews.requestCount(), c.asks ? 1 : 0);
    }
}

// Walks one request through its two steps, completing each by hand. The counter goes from 3 to 4
// only when the launch itself ends without error; a failed request never reaches the launch, and a
// failed launch leaves 3 in place.
TEST(ReviewRequest, OnlyALaunchWithoutErrorCountsAsAMatch) {
    struct Case {
        const char* what;
        ReviewError request;
        ReviewError launch;  // unused when the request fails
        bool launched;
        int counterAfter;
    };
    const std::vector<Case> cases = {
        {"both steps succeed", ReviewError::None, ReviewError::None, true, 4},
        {"the request fails", ReviewError::Network, ReviewError::None, false, 3},
        {"the store has no flow", ReviewError::NotAvailable, ReviewError::None, false, 3},
        {"the launch fails", ReviewError::None, ReviewError::Internal, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CoreEngine e;
        auto& reviews = e.scriptedReviews();
        e.prefs().setInt(keys::kGlobalPlayPressed.key, 3);
        // Starting in a match and then going home makes exactly one change that asks, since the
        // first scene is no change.
        e.start(kBotMatch);
        e.start(kHome);
        ASSERT_EQ(reviews.pendingRequests(), 1u);

        // The request outlives loads: the next match starts before the store answers.
        e.start(kBotMatch);
        e.runFrame(kFrame);
        EXPECT_EQ(reviews.requestCount(), 1);
        ASSERT_TRUE(reviews.completeRequest(c.request));
        // Completing a step only records the store's answer; the waiting routine acts on it in the
        // next frame, so the frame has to run before the launch is looked for.
        e.runFrame(kFrame);
        EXPECT_EQ(reviews.pendingLaunches(), c.launched ? 1u : 0u);
        if (c.launched) {
            EXPECT_EQ(e.prefs().getInt(keys::kGlobalPlayPressed.key), 3) << "nothing written before the launch ends";
            e.start(kBotMatch);
            ASSERT_TRUE(reviews.completeLaunch(c.launch));
            e.runFrame(kFrame);
        }
        EXPECT_EQ(e.prefs().getInt(keys::kGlobalPlayPressed.key), c.counterAfter);
        EXPECT_EQ(e.routineCount(), 0u) << "the request ended";

        // Back on the home screen: a counter that still qualifies asks again.
        e.start(kHome);
        // A counter left at 3 still qualifies, so the return home makes a second request; one
        // raised to 4 does not, and the count stays at 1.
        EXPECT_EQ(reviews.requestCount(), c.counterAfter == 3 ? 2 : 1);
    }
}

// The service is left in its default mode here, so the one frame inside start() is enough for
// request, launch and counter write. From 4 onward the later scene changes find a value that does
// not ask, which keeps the counter from climbing by itself.
TEST(ReviewRequest, InstantStoreRaisesTheCounterOnceAndRestsThere) {
    CoreEngine e;
    e.prefs().setInt(keys::kGlobalPlayPressed.key, 3);
    e.start(kDuel);
    e.start(kHome);  // asks; the simulated store answers at once without error
    EXPECT_EQ(e.prefs().getInt(keys::kGlobalPlayPressed.key), 4);
    for (int scene : {kSetup, kShop, kHome}) e.start(scene);
    EXPECT_EQ(e.prefs().getInt(keys::kGlobalPlayPressed.key), 4) << "4 does not ask";
    EXPECT_EQ(e.installed<sdk::review::ReviewService>().requestCount(), 1);
}

// Both changes see the counter at 8 because neither request has finished when the second begins.
// Each launch must then read the stored value afresh: 8 becomes 9, then 10. Adding one to the
// value seen at the start would end at 9.
TEST(ReviewRequest, TwoQualifyingChangesRunTwoRequests) {
    CoreEngine e;
    auto& reviews = e.scriptedReviews();
    e.prefs().setInt(keys::kGlobalPlayPressed.key, 8);
    e.start(kHome);
    e.start(kSetup);
    e.start(kShop);
    ASSERT_EQ(reviews.pendingRequests(), 2u);
    ASSERT_TRUE(reviews.completeRequest(ReviewError::None));
    ASSERT_TRUE(reviews.completeRequest(ReviewError::None));
    e.runFrame(kFrame);
    ASSERT_EQ(reviews.pendingLaunches(), 2u);
    ASSERT_TRUE(reviews.completeLaunch(ReviewError::None));
    ASSERT_TRUE(reviews.completeLaunch(ReviewError::None));
    e.runFrame(kFrame);
    EXPECT_EQ(e.prefs().getInt(keys::kGlobalPlayPressed.key), 10) << "each launch adds one to what is stored";
}
