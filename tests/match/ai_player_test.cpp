// The bot through the real engine: the difficulty table with its log lines,
// the look from player 2's choice, the first target after the controller's
// start, the pickup as player 2, and turn triggers left alone.
#include "match/ai_player.hpp"

#include "core/universal_manager.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/base/log.hpp"
#include "engine/nav/nav.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "match/game_manager.hpp"
#include "match/pawns_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

namespace {

using pawns_testing::json;
using pawns_testing::PawnEngine;

// Picks the log lines that begin with "speed", in the order logged; rfind with position 0 can
// match at the start alone. Returning all of them lets a test demand exactly one line, or none.
std::vector<std::string> speedLines(const engine::Log& log) {
    std::vector<std::string> out;
    for (const auto& line : log.lines())
        if (line.rfind("speed", 0) == 0) out.push_back(line);
    return out;
}

// The scene gives the agent a top speed of 0.77, a value no difficulty sets. Finding it again
// after the steps therefore shows that the bot left the agent alone.
TEST(Bot, TheStoredDifficultySetsTheAgentsTopSpeedAndItsLogLine) {
    const struct {
        // nullopt leaves the key unset, which has to act like a stored 0.
        std::optional<int> stored;
        // The agent's top speed is 0.8 of the figure in the log line: 1.5 * 0.8 = 1.2, 2.0 * 0.8 =
        // 1.6 and 2.5 * 0.8 = 2.0.
        float maxSpeed;
        const char* line;  // nullptr: none
    } cases[] = {
        {std::nullopt, 1.2f, "speed 1.5"},
        {0, 1.2f, "speed 1.5"},
        {1, 1.6f, "speed 2.0"},
        {2, 2.0f, "speed 2.5"},
        {7, 0.77f, nullptr},
        {3, 0.77f, nullptr},
        {-1, 0.77f, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        PawnEngine e;
        // Stored before the scene loads, because the bot reads the difficulty when it is created.
        if (c.stored) e.prefs().setInt("BotDifficultyLevel", *c.stored);
        ASSERT_TRUE(e.load(json::array({pawns_testing::bot(0, 0, 0.77f)})));
        e.steps(2);
        EXPECT_FLOAT_EQ(e.component<engine::PathAgent>("AIplayer").maxSpeed(), c.maxSpeed);
        const auto lines = speedLines(e.log());
        // Comparing the whole list also fails if the line is logged twice.
        if (c.line != nullptr) EXPECT_EQ(lines, std::vector<std::string>{c.line});
        else EXPECT_TRUE(lines.empty()) << lines.front();
    }
}

// How the agent runs besides its top speed comes with the difficulty and the map
// played; a stored difficulty out of range leaves the scene's agent as it is.
TEST(Bot, TheDifficultyAndTheMapSetHowTheAgentTakesItsTurnsAndANewBag) {
    std::set<float> delays;
    for (int map = 0; map < 6; ++map)
        for (int difficulty = -1; difficulty <= 3; ++difficulty) {
            SCOPED_TRACE("map " + std::to_string(map) + ", difficulty " + std::to_string(difficulty));
            PawnEngine e;
            e.prefs().setInt("MapIndexNo", map);
            e.prefs().setInt("BotDifficultyLevel", difficulty);
            ASSERT_TRUE(e.load(json::array({pawns_testing::bot(0, 0, 0.77f)})));
            e.steps(2);
            const auto& agent = e.component<engine::PathAgent>("AIplayer");
            if (difficulty < 0 || difficulty > 2) {
                EXPECT_EQ(agent.turnSpeed(), 0);
                EXPECT_EQ(agent.acceleration(), 0);
                EXPECT_EQ(agent.takeUpDelay(), 0);
                // Leaves before botLevel and botTakeUpDelay are asked about a difficulty outside
                // the table.
                continue;
            }
            const match::BotLevel& level = match::botLevel(difficulty);
            EXPECT_FLOAT_EQ(agent.turnSpeed(), level.turnSpeed);
            EXPECT_FLOAT_EQ(agent.acceleration(), level.acceleration);
            // Turn speed and acceleration hang on the difficulty alone; the take-up delay is
            // looked up by map as well.
            EXPECT_FLOAT_EQ(agent.takeUpDelay(), match::botTakeUpDelay(map, difficulty));
            EXPECT_GT(agent.takeUpDelay(), 0) << "a take-up delay of 0 would fall back to the re-plans";
            delays.insert(agent.takeUpDelay());
        }
    // The set drops duplicates, so the 18 valid pairs of map and difficulty must give at least
    // three different delays.
    EXPECT_GT(delays.size(), 2u) << "the delays differ by map and difficulty";
}

TEST(Bot, ReadsTheDifficultyWhenCreatedNotLater) {
    PawnEngine e;
    ASSERT_TRUE(e.load(json::array({pawns_testing::bot(0, 0, 0.77f)})));
    // Comes after loading but before the first step: the bot must already hold the default 0 by
    // then, with its top speed of 1.2.
    e.prefs().setInt("BotDifficultyLevel", 2);
    e.steps(1);
    EXPECT_EQ(e.component<match::AiPlayer>("AIplayer").difficulty, 0);
    EXPECT_FLOAT_EQ(e.component<engine::PathAgent>("AIplayer").maxSpeed(), 1.2f);
}

TEST(Bot, DrawsItselfAsPlayerTwosChoice) {
    const engine::Color grey{0.5f, 0.5f, 0.5f, 1};
    const struct {
        // nullopt leaves the key unset, and the bot then shows the red coin. The names are matched
        // with their case: "FOXSKIN" is as unknown as "blue", and both end up as the grey mouse.
        std::optional<std::string> player2;
        const char* sprite;
        engine::Color color;
    } cases[] = {
        {std::nullopt, "Player/silver_coin", {1, 0, 0, 1}},
        {"foxSkin", "Player/foxPlayer", {1, 1, 1, 1}},
        {"orangeDisk", "Player/silver_coin", {1, 140.0f / 255, 0, 1}},
        {"FOXSKIN", "Player/mousePlayer", grey},
        {"blue", "Player/mousePlayer", grey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.player2.value_or("absent"));
        PawnEngine e;
        // With a different skin stored for player 1, a bot that read the wrong key would show up
        // in every row.
        e.prefs().setString("Player1Skin", "catSkin");  // player 1's choice is not the bot's
        if (c.player2) e.prefs().setString("Player2Skin", *c.player2);
        ASSERT_TRUE(e.load(json::array({pawns_testing::bot(0, 0)})));
        e.steps(1);
        const auto& r = e.component<engine::render::SpriteRenderer>("AIplayer");
        EXPECT_EQ(r.sprite(), c.sprite);
        EXPECT_EQ(r.color(), c.color);
    }
}

// Runs through one strip of each turn-trigger tag on its way to a goal and
// never leaves its straight line.
TEST(Bot, RunsStraightThroughTurnTriggers) {
    PawnEngine e;
    json goal{{"name", "Goal"}, {"position", pawns_testing::vec3(4, 0)}};
    ASSERT_TRUE(e.load(json::array({
        pawns_testing::openGraph(1, 0, 21, 9),
        pawns_testing::bot(-2, 0, 2),
        pawns_testing::trigger("Up", "coll-up", -1, 0, 0.2f, 0.5f),
        pawns_testing::trigger("Left", "coll-left", 0, 0, 0.2f, 0.5f),
        pawns_testing::trigger("Down", "coll-down", 1, 0, 0.2f, 0.5f),
        pawns_testing::trigger("Right", "coll-right", 2, 0, 0.2f, 0.5f),
        goal,
    })));
    e.prefs().setInt("BotDifficultyLevel", 7);  // keep the scene's speed
    e.component<engine::PathDestination>("AIplayer").setTarget(e.object("Goal").ref());
    // The largest distance from the line y = 0 over the whole run. Looking at the end position
    // alone would miss a detour that came back.
    float maxOff = 0;
    for (int i = 0; i < 250; ++i) {
        e.steps(1);
        maxOff = std::max(maxOff, std::abs(e.object("AIplayer").position().y));
    }
    // The goal stands at x = 4 and the strips at -1, 0, 1 and 2, so arriving means that all four
    // were crossed.
    EXPECT_NEAR(e.object("AIplayer").position().x, 4, 0.05);
    EXPECT_LT(maxOff, 0.01f);
}

// A bot match on open ground: pipes in a row, the pawn parked off the course.
struct OpenMatch {
    PawnEngine e;
    // Points into the engine above and is set at the end of the constructor, so it is good for as
    // long as this object lives.
    match::GameManager* gm = nullptr;

    // The threshold is stored before loading so that it is in place when the scene's objects come
    // to life. It is the number of bags that decides the match; 1 makes the first bag the winning
    // one.
    explicit OpenMatch(int threshold = 3) {
        e.prefs().setInt("CollectThreshold", threshold);
        json parked = pawns_testing::pawn("Player1", 1, 0, 5);
        // With player 1's pawn inactive the bot is the only one who can take a bag, so a score can
        // be put down to it.
        parked["active"] = false;
        // The bot is listed first: its start must still come after the controller's.
        EXPECT_TRUE(
            e.load(json::array(
                       {pawns_testing::bot(0, 0, 1, {{"gmAccess", "GameManager"}}), parked,
                        pawns_testing::universalManager(), pawns_testing::openGraph(2, 0, 24, 6),
                        pawns_testing::controller(),
                        pawns_testing::mapContainer({{-2, 0}, {0, 0}, {2, 0}, {4, 0}, {6, 0}, {-3, 0}, {5, 0}, {1, 0}},
                                                    3)}),
                   json::array({pawns_testing::bagTemplate()})));
        gm = &e.component<match::GameManager>("GameManager");
    }
    [[nodiscard]] engine::ObjectRef target() const { return e.component<engine::PathDestination>("AIplayer").target(); }
    [[nodiscard]] engine::audio::AudioSource& sound() const {
        return e.component<engine::audio::AudioSource>("UniversalManager/Audios/CollectItem");
    }
    /// Runs until player 2's score moves or `seconds` of steps pass.
    void runUntilScore(int score, float seconds) {
        // Stops as soon as player 2 has `score` bags or when the time is used up, and does not say
        // which. Callers have to check the score themselves afterwards.
        for (int i = 0; i < static_cast<int>(seconds / pawns_testing::kStep) && gm->bagsCollected2 < score; ++i)
            e.steps(1);
    }
};

TEST(Bot, HeadsForTheFirstBagFromItsStart) {
    OpenMatch m;
    // A single step has to be enough for the controller to put out the first bag and for the bot
    // to aim at it, although the bot stands first in the scene.
    m.e.steps(1);
    ASSERT_TRUE(m.gm->bag);
    EXPECT_EQ(m.target(), m.gm->bag);
}

TEST(Bot, TakesTheBagAsPlayerTwoAndTurnsToTheNextOne) {
    OpenMatch m;
    m.e.steps(1);
    // Kept as a reference and not as a pointer: it can still be asked about the bag after the bag
    // is gone, when it turns empty.
    const engine::ObjectRef first = m.gm->bag;
    m.runUntilScore(1, 20);
    ASSERT_EQ(m.gm->bagsCollected2, 1);
    EXPECT_EQ(m.gm->bagsCollected1, 0);
    EXPECT_EQ(m.sound().playCount(), 1);
    // The pitch varies from one pickup to the next, so the test checks its range and not a value.
    EXPECT_GE(m.sound().pitch(), 0.9f);
    EXPECT_LE(m.sound().pitch(), 0.99f);
    // Right after the pickup the bag may still exist, marked for destruction; the reference is
    // required to be empty only after the further step below.
    EXPECT_TRUE(first.get() == nullptr || first->pendingDestroy()) << "the taken bag is gone";
    ASSERT_TRUE(m.gm->bag);
    EXPECT_NE(m.gm->bag, first);
    // Checked before any other step runs, so a bot that picked its new target one step late would
    // fail.
    EXPECT_EQ(m.target(), m.gm->bag) << "retargeted in the same step";
    EXPECT_FALSE(m.gm->gameFinished);
    m.e.steps(1);
    EXPECT_FALSE(first) << "removed at the end of the frame";
}

TEST(Bot, TheWinningBagEndsTheHunt) {
    // A threshold of 1 lets the first pickup decide the match.
    OpenMatch m(1);
    m.e.steps(1);
    m.runUntilScore(1, 20);
    ASSERT_EQ(m.gm->bagsCollected2, 1);
    EXPECT_TRUE(m.gm->gameFinished);
    // The bag and the target are looked at one step after the win, not in the step of the pickup
    // itself.
    m.e.steps(1);
    EXPECT_FALSE(m.gm->bag) << "no bag once decided";
    EXPECT_FALSE(m.target());
    const engine::Vec3 at = m.e.object("AIplayer").position();
    m.e.steps(50);
    // An exact comparison after 50 steps: even a slow drift of the agent would show.
    EXPECT_EQ(m.e.object("AIplayer").position(), at) << "nothing left to run to";
}

}  // namespace
