// The human pawn driven through the real engine: keys and sticky headings in
// their order of priority, the on-screen buttons, turn triggers against every
// heading, the stored look, and a bag taken by player 2.
#include "match/player_control.hpp"

#include "core/universal_manager.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/physics/physics.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/text.hpp"
#include "match/game_manager.hpp"
#include "match/pawns_fixture.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

namespace {

using engine::Key;
using engine::Vec2;
using pawns_testing::json;
using pawns_testing::PawnEngine;

// The flags of one set as a string "ULDR" with '-' for false, for readable tables.
std::string flags(const match::PlayerControl& p, int set) {
    // A set number other than 1 reads player 2's flags, so callers pass 1 or 2. With only p1Left
    // set, set 1 reads "-L--".
    if (set == 1)
        return std::string{p.p1Up ? 'U' : '-', p.p1Left ? 'L' : '-', p.p1Down ? 'D' : '-', p.p1Right ? 'R' : '-'};
    return std::string{p.p2Up ? 'U' : '-', p.p2Left ? 'L' : '-', p.p2Down ? 'D' : '-', p.p2Right ? 'R' : '-'};
}

// Where the pawn went in `n` steps, rounded to the direction of travel.
Vec2 moved(PawnEngine& e, const std::string& path, int n) {
    // Runs the engine as it measures, so successive calls carry on from where the pawn stands. At
    // speed 2, five steps of 0.02 s cover 0.2 units, far above the 1e-4 that counts as rest; each
    // axis then becomes -1, 0 or 1.
    const engine::Vec3 before = e.object(path).position();
    e.steps(n);
    const engine::Vec3 after = e.object(path).position();
    auto sign = [](float d) { return d > 1e-4f ? 1.0f : (d < -1e-4f ? -1.0f : 0.0f); };
    return {sign(after.x - before.x), sign(after.y - before.y)};
}

// One row of the steering table: the keys held, a button tapped beforehand if there is one, and
// the direction expected in the signs that moved() returns.
struct SteerCase {
    const char* name;
    int playerId;
    std::vector<Key> held;
    const char* button;  // PressedUp... with the pawn's own number, or nullptr
    Vec2 expected;
};

// GoogleTest finds this by argument lookup and prints a failing row in words instead of raw bytes.
void PrintTo(const SteerCase& c, std::ostream* os) {
    *os << c.name << ": player " << c.playerId << ", keys";
    for (Key k : c.held) *os << " " << engine::keyName(k);
    *os << ", button " << (c.button != nullptr ? c.button : "none") << " -> ";
    PrintTo(c.expected, os);
}

class Steering : public ::testing::TestWithParam<SteerCase> {};

// Taps the button first and holds the keys afterwards, so a row with both shows a held key beating
// a flag that is already set.
TEST_P(Steering, TheFirstHeldKeyOrFlagInUpLeftDownRightOrderWins) {
    const SteerCase& c = GetParam();
    PawnEngine e;
    ASSERT_TRUE(e.load(json::array({pawns_testing::pawn("Pawn", c.playerId, 0, 0)})));
    // One step before any input, so the pawn's start-up is over when the button and keys arrive.
    e.steps(1);
    if (c.button != nullptr) {
        ASSERT_TRUE(e.press("Pawn", "playerControl", c.button, c.playerId));
    }
    // A key stays held through the following steps until it is set to false.
    for (Key k : c.held) e.input().setHeld(k, true);
    EXPECT_EQ(moved(e, "Pawn", 5), c.expected);
}

// Rows with two keys pair different directions to make the order visible: W with D goes up, A with
// S left, S with D down. The pawn with id 3 stays put even when tapped with its own number. Row
// names become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Pawn, Steering,
    ::testing::Values(SteerCase{"Nothing", 1, {}, nullptr, {0, 0}}, SteerCase{"W", 1, {Key::W}, nullptr, {0, 1}},
                      SteerCase{"A", 1, {Key::A}, nullptr, {-1, 0}}, SteerCase{"S", 1, {Key::S}, nullptr, {0, -1}},
                      SteerCase{"D", 1, {Key::D}, nullptr, {1, 0}},
                      SteerCase{"WandD", 1, {Key::W, Key::D}, nullptr, {0, 1}},
                      SteerCase{"AandS", 1, {Key::A, Key::S}, nullptr, {-1, 0}},
                      SteerCase{"SandD", 1, {Key::S, Key::D}, nullptr, {0, -1}},
                      SteerCase{"SOverRightFlag", 1, {Key::S}, "PressedRight", {0, -1}},
                      // A held key alone steers, even against a flag that comes earlier.
                      SteerCase{"DOverUpFlag", 1, {Key::D}, "PressedUp", {1, 0}},
                      SteerCase{"SOverLeftFlag", 1, {Key::S}, "PressedLeft", {0, -1}},
                      SteerCase{"FlagAlone", 1, {}, "PressedDown", {0, -1}},
                      SteerCase{"Player1IgnoresIJKL", 1, {Key::I, Key::J, Key::K, Key::L}, nullptr, {0, 0}},
                      SteerCase{"I", 2, {Key::I}, nullptr, {0, 1}}, SteerCase{"J", 2, {Key::J}, nullptr, {-1, 0}},
                      SteerCase{"K", 2, {Key::K}, nullptr, {0, -1}}, SteerCase{"L", 2, {Key::L}, nullptr, {1, 0}},
                      SteerCase{"IandL", 2, {Key::I, Key::L}, nullptr, {0, 1}},
                      SteerCase{"KOverRightFlag", 2, {Key::K}, "PressedRight", {0, -1}},
                      SteerCase{"Player2IgnoresWASD", 2, {Key::W, Key::A, Key::S, Key::D}, nullptr, {0, 0}},
                      SteerCase{"OtherIdNeverMoves", 3, {Key::W, Key::I}, "PressedUp", {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Letting go of the keys leaves the pawn the heading they gave, as a tap would:
// the flags say so afterwards, and a tap then steers as ever.
TEST(Pawn, TapRightThenHoldWMovesUpWhileHeldAndKeepsUpAfter) {
    PawnEngine e;
    ASSERT_TRUE(e.load(json::array({pawns_testing::pawn("Pawn", 1, 0, 0)})));
    e.steps(1);
    ASSERT_TRUE(e.press("Pawn", "playerControl", "PressedRight", 1));
    EXPECT_EQ(moved(e, "Pawn", 3), (Vec2{1, 0}));
    // The right flag from the tap is still set here, so the turn upward shows the key overruling
    // it.
    e.input().setHeld(Key::W, true);
    EXPECT_EQ(moved(e, "Pawn", 3), (Vec2{0, 1}));
    e.input().setHeld(Key::W, false);
    EXPECT_EQ(moved(e, "Pawn", 3), (Vec2{0, 1}));
    const auto& pawn = e.component<match::PlayerControl>("Pawn");
    EXPECT_TRUE(pawn.p1Up && !pawn.p1Right) << "the keys' heading is kept in the flags";
    // The tap has to replace the heading the released key left behind, just as it would replace
    // one from an earlier tap.
    ASSERT_TRUE(e.press("Pawn", "playerControl", "PressedLeft", 1));
    EXPECT_EQ(moved(e, "Pawn", 3), (Vec2{-1, 0}));
}

TEST(Pawn, MovesSpeedUnitsPerSecondAndKeepsItsDepth) {
    PawnEngine e;
    ASSERT_TRUE(e.load(json::array({pawns_testing::pawn("Pawn", 1, 1, 1, {{"speed", 3}})})));
    // The pawn builder places everything at z 0, so a depth worth keeping has to be set by hand.
    e.object("Pawn").setPosition({1, 1, 0.25f});
    e.steps(1);
    // Tapped only after the first step, so exactly the 50 steps below count as travel: 50 x 0.02 s
    // at speed 3 is 3 units, from x = 1 to x = -2.
    ASSERT_TRUE(e.press("Pawn", "playerControl", "PressedLeft", 1));
    e.steps(50);  // one second of physics steps
    const engine::Vec3 p = e.object("Pawn").position();
    EXPECT_NEAR(p.x, 1 - 3.0f, 1e-3);
    EXPECT_NEAR(p.y, 1, 1e-4);
    EXPECT_FLOAT_EQ(p.z, 0.25f);
}

// A button's number, not the pawn's own, chooses the flag set; a tap clears the
// other three flags of that set and nothing of the other set.
TEST(Pawn, ButtonsSetOneFlagOfTheNamedSet) {
    // The expected strings are written as flags() gives them, one for each set.
    struct Case {
        const char* op;
        int arg;
        const char* set1;
        const char* set2;
    };
    const Case cases[] = {
        {"PressedUp", 1, "U---", "---R"},    {"PressedLeft", 1, "-L--", "---R"},  {"PressedDown", 1, "--D-", "---R"},
        {"PressedRight", 1, "---R", "---R"}, {"PressedUp", 2, "---R", "U---"},    {"PressedLeft", 2, "---R", "-L--"},
        {"PressedDown", 2, "---R", "--D-"},  {"PressedRight", 2, "---R", "---R"}, {"PressedUp", 0, "---R", "---R"},
        {"PressedUp", 3, "---R", "---R"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + "(" + std::to_string(c.arg) + ")");
        PawnEngine e;
        ASSERT_TRUE(e.load(json::array({pawns_testing::pawn("Pawn", 1, 0, 0)})));
        auto& p = e.component<match::PlayerControl>("Pawn");
        // Both sets start out heading right, so an untouched set still reads "---R" while a tapped
        // one shows its new flag alone. Numbers 0 and 3 name no set and must leave both as they
        // were.
        p.pressedRight(1);
        p.pressedRight(2);
        // No step is run afterwards: the flags change within the call itself.
        ASSERT_TRUE(e.press("Pawn", "playerControl", c.op, c.arg));
        EXPECT_EQ(flags(p, 1), c.set1);
        EXPECT_EQ(flags(p, 2), c.set2);
    }
}

// Every turn trigger against every heading: a pawn crossing the trigger's axis
// (or standing) is turned, one already running along it keeps its way.
TEST(Pawn, TurnTriggersTurnOnlyAPawnThatCrossesTheirAxis) {
    struct Case {
        const char* tag;
        const char* heading;  // button to press first, nullptr for standing
        const char* after;
    };
    // Each trigger is tried against standing and all four headings. Into coll-left, a pawn going
    // up becomes "-L--" while one going right stays "---R". The last two rows show that an
    // unrelated tag turns nobody and that tags are matched by case, since coll-Left leaves a
    // standing pawn standing.
    const Case cases[] = {
        {"coll-left", nullptr, "-L--"},        {"coll-left", "PressedUp", "-L--"},
        {"coll-left", "PressedDown", "-L--"},  {"coll-left", "PressedLeft", "-L--"},
        {"coll-left", "PressedRight", "---R"}, {"coll-right", nullptr, "---R"},
        {"coll-right", "PressedUp", "---R"},   {"coll-right", "PressedDown", "---R"},
        {"coll-right", "PressedLeft", "-L--"}, {"coll-right", "PressedRight", "---R"},
        {"coll-up", nullptr, "U---"},          {"coll-up", "PressedUp", "U---"},
        {"coll-up", "PressedDown", "--D-"},    {"coll-up", "PressedLeft", "U---"},
        {"coll-up", "PressedRight", "U---"},   {"coll-down", nullptr, "--D-"},
        {"coll-down", "PressedUp", "U---"},    {"coll-down", "PressedDown", "--D-"},
        {"coll-down", "PressedLeft", "--D-"},  {"coll-down", "PressedRight", "--D-"},
        {"Untagged", "PressedLeft", "-L--"},   {"coll-Left", nullptr, "----"},
    };
    for (int id : {1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string("player ") + std::to_string(id) + " " + (c.heading ? c.heading : "standing") +
                         " into " + c.tag);
            // A new engine for every row, so no flag or trigger contact carries over from the row
            // before.
            PawnEngine e;
            // The trigger sits right ahead of the pawn so the first step's move reaches it.
            ASSERT_TRUE(e.load(json::array(
                {pawns_testing::pawn("Pawn", id, 0, 0), pawns_testing::trigger("Strip", c.tag, 0, 0, 0.6f, 0.6f)})));
            auto& p = e.component<match::PlayerControl>("Pawn");
            if (c.heading != nullptr) {
                // Pressed before the first step, because the heading must be in place when the
                // trigger first meets the pawn.
                ASSERT_TRUE(e.press("Pawn", "playerControl", c.heading, id));
            }
            e.steps(2);
            EXPECT_EQ(flags(p, id), c.after);
            // 3 - id names the other player: 2 for player 1, and 1 for player 2.
            EXPECT_EQ(flags(p, 3 - id), "----") << "the other player's flags stay untouched";
        }
    }
}

TEST(Pawn, StandingStillInADownTriggerStartsMovingDown) {
    PawnEngine e;
    ASSERT_TRUE(e.load(json::array(
        {pawns_testing::pawn("Pawn", 1, 0, 0), pawns_testing::trigger("Strip", "coll-down", 0, 0, 0.6f, 0.6f)})));
    // These steps let the trigger set its flag; the travel is measured afterwards. The table above
    // checks flags alone, while this shows that the flag really moves a pawn nobody has steered.
    e.steps(2);
    EXPECT_EQ(moved(e, "Pawn", 5), (Vec2{0, -1}));
}

TEST(Pawn, AHeldKeyStillBeatsTheHeadingATriggerGave) {
    PawnEngine e;
    ASSERT_TRUE(e.load(json::array(
        {pawns_testing::pawn("Pawn", 1, 0, 0), pawns_testing::trigger("Strip", "coll-down", 0, 0, 0.6f, 0.6f)})));
    // Held from before the first step, so key and trigger compete from the start.
    e.input().setHeld(Key::A, true);
    e.steps(2);
    // The trigger still writes its flag while the key is down; the key only wins the choice of
    // direction.
    EXPECT_TRUE(e.component<match::PlayerControl>("Pawn").p1Down);
    EXPECT_EQ(moved(e, "Pawn", 5), (Vec2{-1, 0}));
}

TEST(Pawn, APawnWithAnotherIdIgnoresTurnTriggers) {
    PawnEngine e;
    ASSERT_TRUE(e.load(json::array(
        {pawns_testing::pawn("Pawn", 3, 0, 0), pawns_testing::trigger("Strip", "coll-up", 0, 0, 0.6f, 0.6f)})));
    // No flag set belongs to id 3, so both have to be read to show that the trigger wrote to
    // neither.
    e.steps(3);
    auto& p = e.component<match::PlayerControl>("Pawn");
    EXPECT_EQ(flags(p, 1), "----");
    EXPECT_EQ(flags(p, 2), "----");
}

// A pawn that keeps pushing into a wall stays out of it: only the transform
// moves, and the physics world sweeps that move.
TEST(Pawn, NeverPassesThroughAWall) {
    PawnEngine e;
    json wall{{"name", "Wall"},
              {"position", pawns_testing::vec3(1, 0)},
              {"components", {{{"type", "BoxCollider2D"}, {"fields", {{"size", {0.5, 3}}}}}}}};
    // At speed 20 the pawn wants 0.4 units each step, nearly the wall's thickness of 0.5, so a
    // move that was not swept could carry it deep into the wall.
    ASSERT_TRUE(e.load(json::array({pawns_testing::pawn("Pawn", 1, 0, 0, {{"speed", 20}}), wall})));
    e.input().setHeld(Key::D, true);
    e.steps(100);
    // The wall's near face is at 1 - 0.25 = 0.75 and the pawn's radius is 0.2, so its centre may
    // reach 0.55, with 0.01 allowed for contact.
    EXPECT_LE(e.object("Pawn").position().x, 1 - 0.25f - 0.2f + 0.01f);
}

// One row of the look table: what is stored for the player, and the sprite and tint the pawn must
// show after its start-up.
struct LookCase {
    int playerId;
    // An absent key is a case of its own: it gives the coin in the player's default tint, whereas
    // an unknown name leaves the scene's look alone.
    std::optional<std::string> stored;  // nullopt: key absent
    const char* sprite;
    engine::Color color;
};

// Prints a failing row in words, with the stored name in quotes so that a leading space shows.
void PrintTo(const LookCase& c, std::ostream* os) {
    *os << "player " << c.playerId << ", stored " << (c.stored ? "\"" + *c.stored + "\"" : "none") << " -> " << c.sprite
        << " ";
    PrintTo(c.color, os);
}

class Look : public ::testing::TestWithParam<LookCase> {};

// The tint the pawn builder writes into its SpriteRenderer. The two must stay equal, as this is
// how a row says that the look was not touched.
constexpr engine::Color kSceneGrey{0.5f, 0.5f, 0.5f, 1};

TEST_P(Look, TheStoredNameChoosesSpriteAndTintOrChangesNothing) {
    const LookCase& c = GetParam();
    PawnEngine e;
    // Stored before the scene is loaded, because the look is expected to be in place after the
    // first step.
    if (c.stored) e.prefs().setString(c.playerId == 2 ? "Player2Skin" : "Player1Skin", *c.stored);
    ASSERT_TRUE(e.load(json::array({pawns_testing::pawn("Pawn", c.playerId, 0, 0)})));
    e.steps(1);
    const auto& r = e.component<engine::render::SpriteRenderer>("Pawn");
    EXPECT_EQ(r.sprite(), c.sprite);
    EXPECT_EQ(r.color(), c.color);
}

// Disks share the coin sprite and differ by tint, while the animal skins bring their own sprite
// with a white tint. Names must match exactly: "foxskin" in small letters or " blueDisk" with a
// leading space keeps the scene's mouse and grey.
INSTANTIATE_TEST_SUITE_P(
    Pawn, Look,
    ::testing::Values(LookCase{1, std::nullopt, "Player/silver_coin", {0, 0, 1, 1}},
                      LookCase{2, std::nullopt, "Player/silver_coin", {1, 0, 0, 1}},
                      LookCase{1, "yellowDisk", "Player/silver_coin", {1, 235.0f / 255, 4.0f / 255, 1}},
                      LookCase{2, "purpleDisk", "Player/silver_coin", {175.0f / 255, 0, 1, 1}},
                      LookCase{1, "rabbitSkin", "Player/rabbitPlayer", {1, 1, 1, 1}},
                      LookCase{2, "chickenSkin", "Player/chickenPlayer", {1, 1, 1, 1}},
                      LookCase{1, "FoxSkin", "Player/mousePlayer", kSceneGrey},
                      LookCase{1, "foxskin", "Player/mousePlayer", kSceneGrey},
                      LookCase{2, "greenDisk", "Player/mousePlayer", kSceneGrey},
                      LookCase{2, "", "Player/mousePlayer", kSceneGrey},
                      LookCase{1, " blueDisk", "Player/mousePlayer", kSceneGrey},
                      LookCase{3, std::nullopt, "Player/mousePlayer", kSceneGrey}),
    [](const auto& info) {
        // "Player1_yellowDisk_2": the stored name's letters, and the row for the ones that repeat.
        std::string stored = info.param.stored ? *info.param.stored : "absent";
        // Test names may not contain spaces, so " blueDisk" becomes Player1_blueDisk_10. The cast
        // is needed because isalnum is undefined for negative char values.
        std::erase_if(stored, [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); });
        return "Player" + std::to_string(info.param.playerId) + "_" + (stored.empty() ? "empty" : stored) + "_" +
               std::to_string(info.index);
    });

// Follows the flag both ways: true at the camera's centre, false 50 units to the side, and true
// again after the return. Two steps follow each jump so that the flag can catch up with the new
// position.
TEST(Pawn, ReportsOnScreenThroughTheClassWideFlag) {
    PawnEngine e;
    ASSERT_TRUE(e.load(json::array({pawns_testing::camera(0, 0, 5), pawns_testing::pawn("Pawn", 1, 0, 0)})));
    e.steps(1);
    EXPECT_TRUE(match::PlayerControl::state(e).visibility);
    e.object("Pawn").getComponent<engine::Rigidbody2D>()->teleport({50, 0, 0});
    e.steps(2);
    EXPECT_FALSE(match::PlayerControl::state(e).visibility);
    e.object("Pawn").getComponent<engine::Rigidbody2D>()->teleport({0, 1, 0});
    e.steps(2);
    EXPECT_TRUE(match::PlayerControl::state(e).visibility);
}

}  // namespace

namespace {

// Sent off from every pipe of every map in every direction and never steered
// again, a pawn keeps to the corridors (never into a wall, not even partly) and
// comes to rest only where a corridor ends or meets another, never in a bend:
// the triggers turn it and the physics world stops it.
class PawnOnMap : public ::testing::TestWithParam<int> {};

TEST_P(PawnOnMap, FollowsTheCorridorsAndStopsOnlyAtEndsAndJunctions) {
    // Map indices count from 0 and the files from 1, so index 0 loads maps/map1.json.
    const int mapIndex = GetParam();
    const std::string file = "maps/map" + std::to_string(mapIndex + 1) + ".json";
    pawns_testing::PawnEngine e;
    ASSERT_TRUE(pawns_testing::loadWithMaps(e, json::array({{{"name", "Map"}, {"map", file}},
                                                            pawns_testing::pawn("Pawn", 1, 0, 0)})));
    const engine::GameObject& map = e.object("Map");
    // Built from the imported map object, so it can only be made once the scene is loaded.
    const sim::Maze maze(map);
    ASSERT_NE(maze.walls, nullptr);
    std::vector<engine::Vec3> starts;
    // The map's first child has to be the holder of the pipe groups; every pipe in every group
    // becomes a starting point.
    for (const engine::GameObject* group : map.child(0)->children())
        for (const engine::GameObject* pipe : group->children()) starts.push_back(pipe->position());
    ASSERT_FALSE(starts.empty());

    auto& pawn = e.component<match::PlayerControl>("Pawn");
    auto& body = e.component<engine::Rigidbody2D>("Pawn");
    for (const engine::Vec3& start : starts) {
        for (const char* button : {"PressedUp", "PressedDown", "PressedLeft", "PressedRight"}) {
            SCOPED_TRACE(::testing::Message() << "from " << start.x << "," << start.y << " " << button);
            // pressedUp clears the other three flags, and dropping p1Up then leaves none, so the
            // pawn stands still whatever the previous run left behind.
            pawn.pressedUp(1);
            pawn.p1Up = false;
            body.teleport(start);
            // A trigger at the starting point may turn the standing pawn during these steps; the
            // button pressed next replaces that heading.
            e.steps(2);
            ASSERT_TRUE(e.press("Pawn", "playerControl", button, 1));
            engine::Vec3 last = e.object("Pawn").position();
            const auto [sc, sr] = maze.cellAt(start);
            const std::string b = button;
            // Tells whether the cell next to the start, in the pressed direction, is open. Rows
            // count downward, so up is the row before.
            const bool way = b == "PressedUp"     ? maze.open(sc, sr - 1)
                             : b == "PressedDown" ? maze.open(sc, sr + 1)
                             : b == "PressedLeft" ? maze.open(sc - 1, sr)
                                                  : maze.open(sc + 1, sr);
            float farthest = 0;
            int still = 0;
            // Ends after five steps in a row without movement. A pawn circling a loop never rests,
            // so 1000 steps, 20 seconds of game time, are the cap.
            for (int i = 0; i < 1000 && still < 5; ++i) {
                e.steps(1);
                const engine::Vec3 p = e.object("Pawn").position();
                const auto [c, r] = maze.cellAt(p);
                ASSERT_TRUE(maze.open(c, r)) << "inside a wall at " << p.x << "," << p.y;
                // Clearance to the walls beside the cell: a corridor is a tile, the pawn 0.4 across.
                const engine::Vec2 mid = maze.centre(c, r);
                // How far the centre may stray from the middle of its cell: half a tile less the
                // pawn's radius of 0.2, plus 0.01 of tolerance. A tile of 0.5 would leave 0.06.
                const float slack = maze.tile() / 2 - 0.2f + 0.01f;
                // Only a closed neighbour limits the pawn on its side. World y grows upward while
                // rows grow downward, so row r - 1 bounds positive y.
                const bool clear = (maze.open(c - 1, r) || p.x - mid.x >= -slack) &&
                                   (maze.open(c + 1, r) || p.x - mid.x <= slack) &&
                                   (maze.open(c, r - 1) || p.y - mid.y <= slack) &&
                                   (maze.open(c, r + 1) || p.y - mid.y >= -slack);
                ASSERT_TRUE(clear) << "into a wall beside cell " << c << "," << r << " at " << p.x << "," << p.y;
                // One step of real movement sets the count back to 0, so a short hesitation is not
                // taken for rest.
                still = (std::abs(p.x - last.x) < 1e-4f && std::abs(p.y - last.y) < 1e-4f) ? still + 1 : 0;
                last = p;
                // The greatest distance from the start, not the last one, so a pawn that comes
                // back round to its start still counts as having got going.
                farthest = std::max(farthest, (p - start).length());
            }
            // Nothing is asked of a pawn sent against a wall, since it may rightly stay where it
            // is.
            if (way) {
                EXPECT_GE(farthest, maze.tile()) << "an open way, yet the pawn did not get going";
            }
            if (still < 5) continue;  // round a loop for good: fine
            const auto [c, r] = maze.cellAt(last);
            // Two open sides with left and right differing means one sideways and one upright
            // opening, which is a bend. In a straight corridor left and right are both open or
            // both closed, so it does not count.
            const bool bend = maze.openSides(c, r) == 2 && maze.open(c - 1, r) != maze.open(c + 1, r);
            EXPECT_FALSE(bend) << "came to rest in the bend at cell " << c << "," << r;
        }
    }
}

// The range leaves out its upper end: indices 0 to 5, shown as map1 to map6.
INSTANTIATE_TEST_SUITE_P(AllMaps, PawnOnMap, ::testing::Range(0, 6),
                         [](const auto& info) { return "map" + std::to_string(info.param + 1); });

}  // namespace

namespace {

// The duel scene as the game ships it: a pawn that reaches the bag runs the
// pickup for its own player.
struct DuelPickup : ::testing::TestWithParam<int> {
    // The test parameter is the number of the player who takes the bag, so each test runs once for
    // either side.
    pawns_testing::PawnEngine e;
    // Borrowed from the loaded scene and valid only as long as that scene is.
    match::GameManager* gm = nullptr;

    // Preferences come before the load, so the duel starts with a threshold of 3. The first frame
    // runs the start-ups, after which a bag must already stand on the map; if one of these checks
    // fails, the test body is not run.
    void SetUp() override {
        e.prefs().setInt("BotHumanIndexNo", 1);
        e.prefs().setInt("CollectThreshold", 3);
        std::vector<engine::LoadError> errors;
        ASSERT_TRUE(e.loadSceneNow(3, &errors)) << (errors.empty() ? "" : errors.front().text());
        e.runFrame(1.0f / 60);
        gm = &e.component<match::GameManager>("GameManager");
        ASSERT_TRUE(gm->bag);
    }
    [[nodiscard]] std::string pawnName() const { return "Player" + std::to_string(GetParam()); }
    // Puts the player's pawn on the bag and runs a frame as long as one physics step, so that the
    // contact is noticed. The position is copied first, as the bag may be gone afterwards.
    void touchBag() {
        const engine::Vec3 at = gm->bag->position();
        e.component<engine::Rigidbody2D>(pawnName()).teleport(at);
        e.runFrame(0.02f);
    }
    [[nodiscard]] std::string score(int player) const {
        return e.component<engine::ui::Text>("Canvas/P" + std::to_string(player) + "Display/Score").text();
    }
};

TEST_P(DuelPickup, ScoresForItsPlayerAndPlacesTheNextBagElsewhere) {
    const int id = GetParam();
    // Kept as a reference, not a pointer, because it turns false when the bag is destroyed, and
    // that is checked below.
    const engine::ObjectRef first = gm->bag;
    const int firstPoint = gm->lastPointPick;
    // Read before the pickup, to show that the other player's text is left as it was.
    const std::string otherScore = score(3 - id);
    auto& sound = e.component<engine::audio::AudioSource>("UniversalManager/Audios/CollectItem");
    touchBag();
    EXPECT_EQ(id == 1 ? gm->bagsCollected1 : gm->bagsCollected2, 1);
    EXPECT_EQ(id == 1 ? gm->bagsCollected2 : gm->bagsCollected1, 0);
    EXPECT_EQ(score(id), "Score: 1/3") << "the HUD was refreshed";
    EXPECT_EQ(score(3 - id), otherScore);
    // Exactly one play: a pickup handled twice would sound twice.
    EXPECT_EQ(sound.playCount(), 1);
    EXPECT_GE(sound.pitch(), 1.5f);
    EXPECT_LE(sound.pitch(), 1.6f);
    // The old bag's removal and the new bag's arrival are judged one frame after the pickup, not
    // within it.
    e.runFrame(1.0f / 60);
    EXPECT_FALSE(first) << "the bag is gone";
    ASSERT_TRUE(gm->bag);
    EXPECT_NE(gm->lastPointPick, firstPoint) << "the next bag stands at another point";
    EXPECT_FALSE(gm->gameFinished);
}

TEST_P(DuelPickup, TheWinningBagDecidesTheMatchAndNoBagFollows) {
    const int id = GetParam();
    (id == 1 ? gm->bagsCollected1 : gm->bagsCollected2) = 2;
    touchBag();
    EXPECT_TRUE(gm->gameFinished);
    // The same frame in which an undecided match would show its next bag, so the missing bag below
    // means that none was placed.
    e.runFrame(1.0f / 60);
    EXPECT_FALSE(gm->bag) << "no bag once decided";
    EXPECT_TRUE(e.object("Canvas/WinnerPanel").activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Duel, DuelPickup, ::testing::Values(1, 2),
                         [](const auto& info) { return "player" + std::to_string(info.param); });

}  // namespace
