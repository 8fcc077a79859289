// Whole bot matches on the game's own bot scene, headless and seeded: the bot
// alone collects every bag of a long match on each map (so every instantiation
// point is reachable along the scanned graph), so does each player model
// alone, the pawns run at least four maze cells a second, a match against a scripted player
// ends with a winner, and the same seed and script give the same run, in this
// process and in the game binary driven by its --script.
#include "app/sim/bag_chaser.hpp"
#include "app/sim/person_player.hpp"
#include "engine/base/random.hpp"
#include "engine/base/time.hpp"
#include "engine/nav/nav.hpp"
#include "engine/objects/dump.hpp"
#include "engine/prefs/prefs.hpp"
#include "match/game_manager.hpp"
#include "match/pawns_fixture.hpp"
#include "reliability/child_process.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

using engine::Key;
using pawns_testing::PawnEngine;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kBotScene = 4;

struct BotMatch {
    PawnEngine e;
    match::GameManager* gm = nullptr;

    BotMatch(int map, int difficulty, int threshold, std::uint64_t seed, bool withPlayer) {
        e.random().setSeed(seed);
        e.prefs().setInt("BotHumanIndexNo", 0);
        e.prefs().setInt("MapIndexNo", map);
        e.prefs().setInt("BotDifficultyLevel", difficulty);
        e.prefs().setInt("CollectThreshold", threshold);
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

// A player holding one key through the maze's turns (map 1 from seed 5, the
// first turn a corner whose trigger gives a heading that comes earlier in the
// key order): the pawn goes only the key's way while it is held, standing at a
// wall rather than following the corridor, and keeps that heading once let go.
TEST(HeldKey, SteersAloneThroughTheMazesTurnsAndItsHeadingIsKept) {
    const struct {
        Key key;
        engine::Vec2 way;
    } cases[] = {{Key::D, {1, 0}}, {Key::S, {0, -1}}, {Key::W, {0, 1}}, {Key::A, {-1, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(engine::keyName(c.key));
        BotMatch m(0, 0, 5, 5, true);
        ASSERT_NE(m.gm, nullptr);
        engine::GameObject& pawn = m.e.object("Player1");
        for (int f = 1; f < 10; ++f) m.e.runFrame(kFrame);
        m.e.input().setHeld(c.key, true);
        const engine::Vec3 start = pawn.position();
        engine::Vec3 last = start;
        for (int f = 10; f < 400; ++f) {
            m.e.runFrame(kFrame);
            const engine::Vec3 at = pawn.position();
            const float along = (at.x - last.x) * c.way.x + (at.y - last.y) * c.way.y;
            const float across = std::abs((at.x - start.x) * c.way.y) + std::abs((at.y - start.y) * c.way.x);
            ASSERT_GE(along, -0.005f) << "ran against the held key at frame " << f;
            // Sideways no further than a corner slide toward an opening the key's way.
            ASSERT_LE(across, 0.31f) << "turned off the held key's line at frame " << f;
            last = at;
        }
        m.e.input().setHeld(c.key, false);
        m.e.runFrame(kFrame);
        const auto& control = m.e.component<match::PlayerControl>("Player1");
        EXPECT_EQ(control.heading(), c.way) << "the key's heading is kept";
    }
}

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
        pointsUsed.insert(m.gm->lastPointPick);
    }
    EXPECT_TRUE(m.gm->gameFinished) << "after " << frames * kFrame << " s the bot had " << m.gm->bagsCollected2;
    EXPECT_EQ(m.gm->bagsCollected2, kThreshold);
    EXPECT_EQ(m.gm->bagsCollected1, 0);
    EXPECT_EQ(pointsUsed.size(), m.gm->pointList.size()) << "a bag stood at every point once at least";
}

TEST_P(EveryMap, EveryPlayerModelAloneCollectsEveryBagDespiteItsSlips) {
    // The models miss turns, tap wrong buttons and take wrong ways; each must get
    // another go when it comes back, not slip on every pass. With no bot to end
    // the match, a slip for good would leave it running to and fro.
    constexpr int kThreshold = 12;
    // The novice also on the keyboard, where it must turn at every bend itself.
    const struct {
        const sim::PersonProfile* profile;
        bool keys;
    } players[] = {{&sim::kNovice, false},
                   {&sim::kAdultCasual, false},
                   {&sim::kSkilled, false},
                   {&sim::kCasual, false},
                   {&sim::kNovice, true}};
    for (const auto& [profile, keys] : players) {
        SCOPED_TRACE(std::string(profile->name) + (keys ? " on keys" : ""));
        BotMatch m(GetParam(), 0, kThreshold, 3000 + static_cast<std::uint64_t>(GetParam()), true);
        ASSERT_NE(m.gm, nullptr);
        m.e.object("AIplayer").setActive(false);
        sim::PersonPlayer player(*profile, 77 + static_cast<std::uint64_t>(GetParam()));
        if (keys) player.holdKeys(m.e);
        const engine::GameObject& pawn = m.e.object("Player1");
        // Well under a minute a bag on the largest map.
        const int maxFrames = static_cast<int>(kThreshold * 60 / kFrame);
        int frames = 0;
        for (; frames < maxFrames && !m.gm->gameFinished; ++frames) {
            player.steer(*m.gm, pawn, kFrame);
            m.e.runFrame(kFrame);
        }
        EXPECT_TRUE(m.gm->gameFinished) << "after " << frames * kFrame << " s the player had " << m.gm->bagsCollected1;
        EXPECT_EQ(m.gm->bagsCollected1, kThreshold);
    }
}

TEST_P(EveryMap, ThePawnsRunAtLeastFourCellsASecond) {
    for (const int kind : {0, 1}) {
        SCOPED_TRACE(kind == 0 ? "bot match" : "duel");
        PawnEngine e;
        e.prefs().setInt("BotHumanIndexNo", kind);
        e.prefs().setInt("MapIndexNo", GetParam());
        ASSERT_TRUE(e.loadSceneNow(kind == 0 ? kBotScene : 3));
        e.runFrame(kFrame);
        const auto& gm = e.component<match::GameManager>("GameManager");
        ASSERT_NE(gm.currentMap.get(), nullptr);
        const sim::Maze maze(*gm.currentMap.get());
        ASSERT_NE(maze.walls, nullptr);
        for (const char* name : {"Player1", "Player2"}) {
            if (e.findByPath(name) == nullptr) continue;
            auto& pawn = e.component<match::PlayerControl>(name);
            // Measured, not read: a second's run along the open side of its start.
            const engine::Vec3 from = e.object(name).position();
            const auto cell = maze.cellAt(from);
            const core::Heading way = maze.open(cell.first + 1, cell.second)   ? core::Heading::Right
                                      : maze.open(cell.first - 1, cell.second) ? core::Heading::Left
                                      : maze.open(cell.first, cell.second - 1) ? core::Heading::Up
                                                                               : core::Heading::Down;
            pawn.setHeading(pawn.playerId, way);
            const std::int64_t firstStep = e.time().stepCount;
            for (int f = 0; f < 15; ++f) e.runFrame(kFrame);
            const engine::Vec3 to = e.object(name).position();
            const float seconds = static_cast<float>(e.time().stepCount - firstStep) * e.time().fixedDeltaTime;
            const float cellsPerSecond = (std::abs(to.x - from.x) + std::abs(to.y - from.y)) / maze.tile() / seconds;
            EXPECT_GE(cellsPerSecond, 4.0f - 0.01f) << name << " (speed " << pawn.speed << ")";
        }
    }
}

TEST_P(EveryMap, AMatchAgainstAPlayerHeadingForTheBagEndsWithAWinner) {
    BotMatch m(GetParam(), 1, 5, 2000 + static_cast<std::uint64_t>(GetParam()), true);
    ASSERT_NE(m.gm, nullptr);
    sim::BagChaser chaser;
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
    sim::BagChaser chaser;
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

namespace {

// A match the bag chaser plays in this process, written down as the game's own
// --script of key presses and button clicks.
struct Recording {
    std::string script;
    int frames = 0;
    int bags1 = 0, bags2 = 0;
};

Recording record(int map, int difficulty, int threshold, std::uint64_t seed) {
    Recording out;
    BotMatch m(map, difficulty, threshold, seed, true);
    if (m.gm == nullptr) return out;
    sim::BagChaser chaser;
    const engine::GameObject& pawn = m.e.object("Player1");
    engine::Key held = engine::Key::Count;
    std::ostringstream script;
    int frame = 0;
    for (int after = 0; frame < 20000 && after < 30; ++frame) {
        if (m.gm->gameFinished) {
            chaser.release(m.e);
            ++after;
        } else {
            chaser.steer(m.e, *m.gm, pawn);
        }
        if (*chaser.tapped() != '\0') script << frame << " click Canvas/P1Controller/" << chaser.tapped() << "\n";
        if (chaser.held() != held) {
            if (held != engine::Key::Count) script << frame << " key " << engine::keyName(held) << " up\n";
            if (chaser.held() != engine::Key::Count)
                script << frame << " key " << engine::keyName(chaser.held()) << " down\n";
            held = chaser.held();
        }
        m.e.runFrame(kFrame);
    }
    out.script = script.str();
    out.frames = frame;
    out.bags1 = m.gm->bagsCollected1;
    out.bags2 = m.gm->bagsCollected2;
    return out;
}

nlohmann::json gameRun(const std::filesystem::path& dir, const std::string& name, const Recording& rec, int map,
                       int difficulty, int threshold, std::uint64_t seed) {
    const auto dump = dir / (name + ".json");
    const std::vector<std::string> args{"--headless",
                                        "--scene",
                                        "4",
                                        "--seed",
                                        std::to_string(seed),
                                        "--frames",
                                        std::to_string(rec.frames),
                                        "--prefs",
                                        (dir / (name + ".db")).string(),
                                        "--set",
                                        "MapIndexNo=" + std::to_string(map),
                                        "--set",
                                        "BotDifficultyLevel=" + std::to_string(difficulty),
                                        "--set",
                                        "CollectThreshold=" + std::to_string(threshold),
                                        "--script",
                                        (dir / "chase.txt").string(),
                                        "--dump-state",
                                        dump.string()};
    auto child = reliability::spawnChild(MAZEBAGS_GAME_BINARY, args, (dir / (name + ".log")).string(),
                                         {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    if (child.pid < 0) return {};
    reliability::readAll(child.out);
    ::close(child.out);
    const int status = reliability::waitChild(child.pid);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    std::ifstream in(dump);
    return nlohmann::json::parse(in, nullptr, false);
}

const nlohmann::json* component(const nlohmann::json& dump, const std::string& object, const std::string& type) {
    for (const auto& o : dump["objects"]) {
        if (o.value("name", "") != object) continue;
        for (const auto& c : o["components"])
            if (c.value("type", "") == type) return &c["fields"];
    }
    return nullptr;
}

// The game itself, started twice with one seed and one script of key presses
// and clicks (a whole match played by the bag chaser), ends both times in the
// same state, and in the state the match had when it was recorded.
TEST(BotMatchRun, TheGameReplaysARecordedMatchTheSameWayTwice) {
    constexpr int kMap = 2, kDifficulty = 1, kThreshold = 3;
    constexpr std::uint64_t kSeed = 5;
    const Recording rec = record(kMap, kDifficulty, kThreshold, kSeed);
    ASSERT_EQ(std::max(rec.bags1, rec.bags2), kThreshold) << "the recorded match was decided";
    ASSERT_GT(rec.bags1, 0) << "and the script took bags";

    const auto dir = std::filesystem::temp_directory_path() /
                     ("mazebags-replay-" + std::to_string(::getpid()) + "-" + std::to_string(::time(nullptr)));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "chase.txt") << rec.script;
    const nlohmann::json first = gameRun(dir, "first", rec, kMap, kDifficulty, kThreshold, kSeed);
    const nlohmann::json second = gameRun(dir, "second", rec, kMap, kDifficulty, kThreshold, kSeed);
    ASSERT_TRUE(first.is_object()) << "see " << dir;
    ASSERT_TRUE(second.is_object());
    EXPECT_EQ(first, second) << nlohmann::json::diff(first, second).dump(1).substr(0, 2000);
    const nlohmann::json* gm = component(first, "GameManager", "GameManager");
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ((*gm)["bagsCollected1"], rec.bags1);
    EXPECT_EQ((*gm)["bagsCollected2"], rec.bags2);
    EXPECT_EQ((*gm)["gameFinished"], true);
    std::error_code ec;
    if (!HasFailure()) std::filesystem::remove_all(dir, ec);
}

}  // namespace
