// Deferred routines: waits in game time, for results, and their end with the owner.
#include "engine/base/time.hpp"
#include "support/recorder.hpp"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::QuietEngine;

namespace {

// Checks when a suspended routine is resumed and when it is dropped. Each test starts a coroutine
// on a component of a QuietEngine and drives it with runFrame, watching progress through an int
// the coroutine holds by reference. One coroutine waits on scaled game time, the other on a Future
// that the test completes by hand, and routineCount shows whether the engine still holds them.
struct Host : Behaviour {};

Routine countAfterWait(int& counter, float seconds) {
    ++counter;
    co_await waitSeconds(seconds);
    ++counter;
}

// The Future comes in by value, so this copy must share its state with the test's own, or
// complete() would never reach the waiting routine.
Routine awaitResult(Future<int> result, int& seen) { seen = co_await result; }

}  // namespace

TEST(Routine, WaitDoesNotAdvanceAtTimeScaleZero) {
    QuietEngine e;
    auto& host = e.createObject("Host").addComponent<Host>();
    int counter = 0;
    host.startRoutine(countAfterWait(counter, 0.5f));
    EXPECT_EQ(counter, 1) << "runs at once up to its first wait";

    e.time().timeScale = 0;
    // Two seconds of frames, four times the wait, yet none of it counts as game time.
    for (int i = 0; i < 120; ++i) e.runFrame(1.0f / 60);
    EXPECT_EQ(counter, 1);

    e.time().timeScale = 1;
    // 29 frames make about 0.483 s, just short of 0.5.
    for (int i = 0; i < 29; ++i) e.runFrame(1.0f / 60);
    EXPECT_EQ(counter, 1);
    // The 30th frame reaches 0.5 s only up to float rounding, so a 31st makes the resume certain.
    e.runFrame(1.0f / 60);
    e.runFrame(1.0f / 60);
    EXPECT_EQ(counter, 2);
    EXPECT_EQ(e.routineCount(), 0u);
}

TEST(Routine, ResumesWhenTheResultArrives) {
    QuietEngine e;
    auto& host = e.createObject("Host").addComponent<Host>();
    Future<int> result;
    int seen = 0;
    host.startRoutine(awaitResult(result, seen));
    e.runFrame(1.0f / 60);
    EXPECT_EQ(seen, 0);
    result.complete(42);
    e.runFrame(1.0f / 60);
    EXPECT_EQ(seen, 42);
}

TEST(Routine, EndsWithItsOwnerAndSurvivesSceneLoadsWithAKeptOwner) {
    QuietEngine e;
    ASSERT_TRUE(
        testing_support::loadSceneText(e, R"({"name": "A", "objects": [{"name": "Kept"}, {"name": "Local"}]})"));
    GameObject* kept = e.findByPath("Kept");
    e.keepAcrossLoads(*kept);
    auto& keptHost = kept->addComponent<Host>();
    auto& localHost = e.findByPath("Local")->addComponent<Host>();
    Future<int> keptResult;
    Future<int> localResult;
    int keptSeen = 0;
    int localSeen = 0;
    keptHost.startRoutine(awaitResult(keptResult, keptSeen));
    localHost.startRoutine(awaitResult(localResult, localSeen));
    EXPECT_EQ(e.routineCount(), 2u);

    ASSERT_TRUE(testing_support::loadSceneText(e, R"({"name": "B", "objects": []})", 1));
    EXPECT_EQ(e.routineCount(), 1u) << "the scene's routine ended with its owner";
    keptResult.complete(7);
    localResult.complete(9);
    e.runFrame(1.0f / 60);
    EXPECT_EQ(keptSeen, 7);
    EXPECT_EQ(localSeen, 0);
}
