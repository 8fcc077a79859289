// Whole bot matches on the game's own bot scene, headless and seeded: the bot
// alone collects every bag of a long match on each map (so every instantiation
// point is reachable along the scanned graph), a match against a scripted
// player ends with a winner, and the same seed and script give the same run.
#include "engine/dump.hpp"
#include "match/bag_chaser.hpp"
#include "match/game_manager.hpp"
#include "match/pawns_fixture.hpp"

#include <gtest/gtest.h>

#include <set>

namespace {

using pawns_testing::PawnEngine;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kBotScene = 4;

struct BotMatch {
    PawnEngine e;
    match::GameManager* gm = nullptr;

    BotMatch(int map, int difficulty, int threshold, std::uint64_t seed, bool withPlayer) {
        e.random.setSeed(seed);
        e.prefs.setInt("BotHumanIndexNo", 0);
        e.prefs.setInt("MapIndexNo", map);
        e.prefs.setInt("BotDifficultyLevel", difficulty);
        e.prefs.setInt("CollectThreshold", threshold);
        std::vector<engine::LoadError> errors;
        if (!e.loadSceneNow(kBotScene, &errors)) {
            ADD_FAILURE() << (errors.empty() ? "the bot scene did not load" : errors.front().text());
            return;
        }
        if (!withPlayer) e.object("Player1").setActive(false);
        gm = &e.component<match::GameManager>("GameManager");
    }
};

class EveryMap : public ::testing::TestWithParam<int> {};

TEST_P(EveryMap, TheBotAloneCollectsEveryBagOfALongMatch) {
    constexpr int kThreshold = 20;
    BotMatch m(GetParam(), 2, kThreshold, 1000 + static_cast<std::uint64_t>(GetParam()), false);
    ASSERT_NE(m.gm, nullptr);
    std::set<int> pointsUsed;
    // Twenty bags at the hard bot's speed take well under a minute of game time
    // on the largest map; ten minutes means one was out of reach.
    const int maxFrames = static_cast<int>(600 / kFrame);
    int frames = 0;
    for (; frames < maxFrames && !m.gm->gameFinished; ++frames) {
        m.e.runFrame(kFrame);
        pointsUsed.insert(m.gm->storeLocPicker);
    }
    EXPECT_TRUE(m.gm->gameFinished) << "after " << frames * kFrame << " s the bot had " << m.gm->bagsCollected2;
    EXPECT_EQ(m.gm->bagsCollected2, kThreshold);
    EXPECT_EQ(m.gm->bagsCollected1, 0);
    EXPECT_EQ(pointsUsed.size(), m.gm->instPointsList.size()) << "a bag stood at every point once at least";
}

TEST_P(EveryMap, AMatchAgainstAPlayerHeadingForTheBagEndsWithAWinner) {
    BotMatch m(GetParam(), 1, 5, 2000 + static_cast<std::uint64_t>(GetParam()), true);
    ASSERT_NE(m.gm, nullptr);
    pawns_testing::BagChaser chaser;
    const engine::GameObject& pawn = m.e.object("Player1");
    const int maxFrames = static_cast<int>(300 / kFrame);
    for (int i = 0; i < maxFrames && !m.gm->gameFinished; ++i) {
        chaser.steer(m.e, *m.gm, pawn);
        m.e.runFrame(kFrame);
    }
    EXPECT_TRUE(m.gm->gameFinished);
    EXPECT_EQ(std::max(m.gm->bagsCollected1, m.gm->bagsCollected2), 5);
    EXPECT_GT(m.gm->bagsCollected1, 0) << "the scripted player gets bags too";
}

INSTANTIATE_TEST_SUITE_P(AllMaps, EveryMap, ::testing::Range(0, 6),
                         [](const auto& info) { return "map" + std::to_string(info.param + 1); });

nlohmann::json playedDump(int map, std::uint64_t seed) {
    BotMatch m(map, 1, 3, seed, true);
    if (m.gm == nullptr) return {};
    pawns_testing::BagChaser chaser;
    const engine::GameObject& pawn = m.e.object("Player1");
    for (int i = 0; i < 1800 && !m.gm->gameFinished; ++i) {
        chaser.steer(m.e, *m.gm, pawn);
        m.e.runFrame(kFrame);
    }
    for (int i = 0; i < 30; ++i) m.e.runFrame(kFrame);
    return engine::dumpState(m.e);
}

TEST(BotMatchRun, TheSameSeedAndScriptGiveTheSameFinalState) {
    for (int map : {2, 4}) {
        SCOPED_TRACE("map " + std::to_string(map + 1));
        const nlohmann::json first = playedDump(map, 77);
        const nlohmann::json second = playedDump(map, 77);
        ASSERT_FALSE(first.is_null());
        EXPECT_EQ(first, second) << nlohmann::json::diff(first, second).dump(1).substr(0, 2000);
        EXPECT_NE(first, playedDump(map, 78)) << "another seed plays another match";
    }
}

}  // namespace
