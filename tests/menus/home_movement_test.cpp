// The home-screen pawns: turn triggers and junction draws against each
// heading, the keys over the flags, the buttons' player number, and the real
// home maze holding both pawns on the move through a long seeded run.
#include "menus/home_movement.hpp"

#include "engine/base/random.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "match/pawns_fixture.hpp"
#include "menus/home_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace {

using engine::Key;
using engine::Vec2;
using pawns_testing::json;
using pawns_testing::PawnEngine;

// One flag group as "ULDR" with '-' for false.
std::string flags(const menus::HomeMovement& p, int group) {
    if (group == 1)
        return std::string{p.p1Up ? 'U' : '-', p.p1Left ? 'L' : '-', p.p1Down ? 'D' : '-', p.p1Right ? 'R' : '-'};
    return std::string{p.p2Up ? 'U' : '-', p.p2Left ? 'L' : '-', p.p2Down ? 'D' : '-', p.p2Right ? 'R' : '-'};
}

// PlayerId decides which flag group and which keys drive the pawn. The body is dynamic, so physics
// carries it into triggers, and its rotation is fixed so that contacts cannot spin it.
json homePawn(const std::string& name, int playerId, float x, float y) {
    return {{"name", name},
            {"position", pawns_testing::vec3(x, y)},
            {"components",
             {{{"type", "Rigidbody2D"}, {"fields", {{"bodyType", "dynamic"}, {"fixedRotation", true}}}},
              {{"type", "CircleCollider2D"}, {"fields", {{"radius", 0.2}}}},
              {{"type", "homeMovement"}, {"fields", {{"PlayerId", playerId}, {"speed", 2}}}}}}};
}

struct HomePawnEngine : PawnEngine {
    explicit HomePawnEngine(int playerId, json extra = json::array()) {
        json objects = json::array({homePawn("Pawn", playerId, 0, 0)});
        for (auto& o : extra) objects.push_back(o);
        loaded = load(objects);
    }
    menus::HomeMovement& pawn() { return component<menus::HomeMovement>("Pawn"); }
    /// A bare object tagged `tag`, for touching the pawn with directly.
    engine::GameObject& tagged(const std::string& tag) {
        engine::GameObject& o = createObject("Touched");
        o.setTag(tag);
        return o;
    }
    /// The sign of each axis of the pawn's move over `n` steps.
    Vec2 moved(int n) {
        const engine::Vec3 before = object("Pawn").position();
        steps(n);
        const engine::Vec3 after = object("Pawn").position();
        auto sign = [](float d) { return d > 1e-4f ? 1.0f : (d < -1e-4f ? -1.0f : 0.0f); };
        return {sign(after.x - before.x), sign(after.y - before.y)};
    }
    bool loaded = false;
};

// The order up, left, down, right is shared with the `after` columns and the `heading` indexes of
// the tables below; changing it here would shift their meaning.
const char* const kPress[] = {"PressedUp", "PressedLeft", "PressedDown", "PressedRight"};
const char* const kGroup[] = {"U---", "-L--", "--D-", "---R"};

// Both groups hold their starting heading whatever the id, p1 right and p2 left. PlayerId merely
// selects the one that moves the pawn.
TEST(HomePawn, SetsOffRightAsPlayerOneAndLeftAsPlayerTwo) {
    for (int id : {1, 2}) {
        SCOPED_TRACE(id);
        HomePawnEngine e(id);
        ASSERT_TRUE(e.loaded);
        EXPECT_EQ(e.moved(3), (id == 1 ? Vec2{1, 0} : Vec2{-1, 0}));
        EXPECT_EQ(flags(e.pawn(), 1), "---R");
        EXPECT_EQ(flags(e.pawn(), 2), "-L--");
    }
}

// Every fixed turn and every tag that is not a trigger, against every heading:
// a pawn is turned only across its line of travel, never sent back.
TEST(HomePawn, TurnTriggersTurnOnlyAcrossTheLineOfTravel) {
    struct Case {
        const char* tag;
        const char* after[4];  // heading up, left, down, right
    };
    // Read "coll-left" across: a pawn heading up or down turns left, one heading left carries on,
    // and one heading right stays right because left would send it back. "coll-Up" and "coll-4Way"
    // change nothing, which pins the tag match as case sensitive.
    const Case cases[] = {
        {"coll-left", {"-L--", "-L--", "-L--", "---R"}}, {"coll-right", {"---R", "-L--", "---R", "---R"}},
        {"coll-up", {"U---", "U---", "--D-", "U---"}},   {"coll-down", {"U---", "--D-", "--D-", "--D-"}},
        {"Untagged", {"U---", "-L--", "--D-", "---R"}},  {"coll-Up", {"U---", "-L--", "--D-", "---R"}},
        {"coll-4Way", {"U---", "-L--", "--D-", "---R"}},
    };
    for (int id : {1, 2}) {
        for (const Case& c : cases) {
            for (int h = 0; h < 4; ++h) {
                SCOPED_TRACE("player " + std::to_string(id) + " " + kPress[h] + " into " + c.tag);
                HomePawnEngine e(id);
                e.steps(1);
                ASSERT_TRUE(e.press("Pawn", "homeMovement", kPress[h], id));
                // Taken after the press and before the touch, so the last check sees what the
                // trigger alone did to the other group.
                const std::string other = flags(e.pawn(), 3 - id);
                e.pawn().onTrigger(e.tagged(c.tag));
                EXPECT_EQ(flags(e.pawn(), id), c.after[h]);
                EXPECT_EQ(flags(e.pawn(), 3 - id), other) << "the other group stays";
            }
        }
    }
}

// Each junction against each heading, drawn many times: which headings come
// out, and how often.
TEST(HomePawn, JunctionsDrawAWayOutButNeverBack) {
    struct Case {
        const char* tag;
        int heading;                          // index into kPress
        std::map<std::string, double> share;  // heading after the touch -> expected share
    };
    const Case cases[] = {
        {"coll-up-down", 0, {{"U---", 1.0}}},
        {"coll-up-down", 2, {{"--D-", 1.0}}},
        {"coll-up-down", 1, {{"U---", 0.5}, {"--D-", 0.5}}},
        {"coll-up-down", 3, {{"U---", 0.5}, {"--D-", 0.5}}},
        {"coll-left-right", 1, {{"-L--", 1.0}}},
        {"coll-left-right", 3, {{"---R", 1.0}}},
        {"coll-left-right", 0, {{"-L--", 0.5}, {"---R", 0.5}}},
        {"coll-left-right", 2, {{"-L--", 0.5}, {"---R", 0.5}}},
        {"coll-4way", 3, {{"U---", 0.25}, {"--D-", 0.25}, {"---R", 0.5}}},
        {"coll-4way", 1, {{"U---", 0.25}, {"--D-", 0.25}, {"-L--", 0.5}}},
        {"coll-4way", 0, {{"U---", 0.5}, {"-L--", 0.25}, {"---R", 0.25}}},
        {"coll-4way", 2, {{"--D-", 0.5}, {"-L--", 0.25}, {"---R", 0.25}}},
    };
    constexpr int kDraws = 2000;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kPress[c.heading]) + " into " + c.tag);
        HomePawnEngine e(1);
        e.random().setSeed(17);
        e.steps(1);
        engine::GameObject& junction = e.tagged(c.tag);
        std::map<std::string, int> seen;
        for (int i = 0; i < kDraws; ++i) {
            ASSERT_TRUE(e.press("Pawn", "homeMovement", kPress[c.heading], 1));
            e.pawn().onTrigger(junction);
            ++seen[flags(e.pawn(), 1)];
        }
        for (const auto& [after, count] : seen) EXPECT_TRUE(c.share.count(after) == 1) << "never expected: " << after;
        for (const auto& [after, share] : c.share)
            EXPECT_NEAR(static_cast<double>(seen[after]) / kDraws, share, 0.05) << after;
    }
}

TEST(HomePawn, AStandingPawnTakesAnyWayAFourWayJunctionDraws) {
    HomePawnEngine e(1);
    e.steps(1);
    engine::GameObject& junction = e.tagged("coll-4way");
    std::map<std::string, int> seen;
    for (int i = 0; i < 400; ++i) {
        // The pawn sets off right, so clearing this flag leaves its whole group false before the
        // first touch.
        e.pawn().p1Right = false;
        e.pawn().onTrigger(junction);
        ++seen[flags(e.pawn(), 1)];
    }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen.count("----"), 0u);
}

// Here the contact comes from the physics step, unlike the tests that call onTrigger themselves.
// The first two steps must still go right, which shows that the turn happens at the strip and not
// at the start.
TEST(HomePawn, ATriggerOnTheWayTurnsThePawnThroughThePhysicsWorld) {
    HomePawnEngine e(1, json::array({pawns_testing::trigger("Strip", "coll-up", 0.5f, 0, 0.1f, 0.1f)}));
    ASSERT_TRUE(e.loaded);
    EXPECT_EQ(e.moved(2), (Vec2{1, 0}));
    e.steps(20);
    EXPECT_EQ(flags(e.pawn(), 1), "U---");
    EXPECT_EQ(e.moved(3), (Vec2{0, 1}));
}

// The home pawns steer as the match's do: the held key alone while held, and
// its heading kept once it is let go.
TEST(HomePawn, HoldingWMovesPlayerOneUpWhileHeldAndUpOnAfterwards) {
    HomePawnEngine e(1);
    EXPECT_EQ(e.moved(3), (Vec2{1, 0}));
    e.input().setHeld(Key::W, true);
    EXPECT_EQ(e.moved(3), (Vec2{0, 1}));
    EXPECT_EQ(flags(e.pawn(), 1), "---R") << "while held the keys leave the flags alone";
    e.input().setHeld(Key::W, false);
    EXPECT_EQ(e.moved(3), (Vec2{0, 1}));
    EXPECT_EQ(flags(e.pawn(), 1), "U---");
}

TEST(HomePawn, KeysInTheirOrderOfPriorityForEachPlayer) {
    struct Case {
        int id;
        std::vector<Key> held;
        Vec2 expected;
    };
    const Case cases[] = {
        {1, {Key::S, Key::D}, {0, -1}}, {1, {Key::A}, {-1, 0}},        {1, {Key::I}, {1, 0}},
        {2, {Key::K}, {0, -1}},         {2, {Key::I, Key::J}, {0, 1}}, {2, {Key::L, Key::W}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        HomePawnEngine e(c.id);
        for (Key k : c.held) e.input().setHeld(k, true);
        // Player 2's own flag says left: any of its held keys wins over it; the other player's keys do nothing.
        EXPECT_EQ(e.moved(3), c.expected);
    }
}

// Each pawn carries both flag groups, and the number passed by the button picks the group to
// change. Player one's pawn therefore records a press for player two without acting on it.
TEST(HomePawn, AButtonForPlayerTwoOnPlayerOnesPawnLeavesItsHeadingAlone) {
    HomePawnEngine e(1);
    e.steps(1);
    ASSERT_TRUE(e.press("Pawn", "homeMovement", "PressedUp", 2));
    EXPECT_EQ(flags(e.pawn(), 2), "U---");
    EXPECT_EQ(flags(e.pawn(), 1), "---R");
    EXPECT_EQ(e.moved(3), (Vec2{1, 0}));
    // A number that is neither 1 nor 2 must leave both groups as they were.
    ASSERT_TRUE(e.press("Pawn", "homeMovement", "PressedLeft", 9));
    EXPECT_EQ(flags(e.pawn(), 1), "---R");
    EXPECT_EQ(flags(e.pawn(), 2), "U---");
}

TEST(HomePawn, AnotherPlayerIdNeverMovesOrTurns) {
    HomePawnEngine e(3);
    e.input().setHeld(Key::W, true);
    e.input().setHeld(Key::I, true);
    EXPECT_EQ(e.moved(3), (Vec2{0, 0}));
    e.pawn().onTrigger(e.tagged("coll-4way"));
    EXPECT_EQ(flags(e.pawn(), 1), "---R");
    EXPECT_EQ(flags(e.pawn(), 2), "-L--");
}

// The home screen's own maze, left to itself for twenty game minutes: neither
// pawn ever leaves the maze's floor, and neither ever stands still.
class HomeMaze : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(HomeMaze, KeepsBothPawnsInsideAndMovingForever) {
    home_testing::HomeEngine e;
    e.random().setSeed(GetParam());
    e.prefs().setInt("ConsentGiven", 1);
    e.start();
    const engine::GameObject& maze = e.object("HomeMaze");
    const auto* floor = maze.getComponent<engine::render::TilemapRenderer>();
    ASSERT_NE(floor, nullptr);
    const engine::Vec3 centre = maze.position();
    // The corridors lie inside the outer wall, one tile in from the floor's edge.
    const float halfW = floor->columns() * 0.25f - 0.5f, halfH = floor->rows() * 0.25f - 0.5f;
    const char* pawns[] = {"HomePlayer1", "HomePlayer2"};
    engine::Vec3 last[2] = {e.object(pawns[0]).position(), e.object(pawns[1]).position()};
    std::map<std::pair<int, int>, int> visits[2];
    constexpr int kFrames = 20 * 60 * 10;  // 0.1 s frames: five physics steps each
    for (int frame = 0; frame < kFrames; ++frame) {
        e.runFrame(0.1f);
        for (int i = 0; i < 2; ++i) {
            const engine::Vec3 p = e.object(pawns[i]).position();
            ASSERT_LE(std::abs(p.x - centre.x), halfW - 0.2f + 0.03f) << pawns[i] << " at frame " << frame;
            ASSERT_LE(std::abs(p.y - centre.y), halfH - 0.2f + 0.03f) << pawns[i] << " at frame " << frame;
            ASSERT_GT(std::abs(p.x - last[i].x) + std::abs(p.y - last[i].y), 0.05f)
                << pawns[i] << " stands still at frame " << frame;
            last[i] = p;
            ++visits[i][{static_cast<int>(std::lround((p.x - centre.x) / 0.5f)),
                         static_cast<int>(std::lround((p.y - centre.y) / 0.5f))}];
        }
    }
    // Both wander the whole maze, not one loop of it.
    EXPECT_GE(visits[0].size(), 40u);
    EXPECT_GE(visits[1].size(), 40u);
}

// Every seed runs as a test of its own, so a failure names the random sequence that reproduces it.
INSTANTIATE_TEST_SUITE_P(Seeds, HomeMaze, ::testing::Values(2024u, 7u, 99u));

}  // namespace

namespace {

TEST(HomeMazeLook, EachPawnWearsItsPlayersChosenLook) {
    home_testing::HomeEngine e;
    e.prefs().setString("Player1Skin", "foxSkin");
    e.prefs().setString("Player2Skin", "yellowDisk");
    e.start();
    const auto& one = *e.object("HomePlayer1").getComponent<engine::render::SpriteRenderer>();
    const auto& two = *e.object("HomePlayer2").getComponent<engine::render::SpriteRenderer>();
    EXPECT_EQ(one.sprite(), "Player/foxPlayer");
    EXPECT_EQ(two.sprite(), "Player/silver_coin");
    EXPECT_EQ(two.color(), (engine::Color{1, 235.0f / 255, 4.0f / 255, 1}));
}

}  // namespace
