// Corner forgiveness: a pawn running along a corridor and tapped toward a side
// opening a little early, exactly on time or a little late slides to the
// opening and takes it; pressed into a wall with no opening near, it stays.
// The heading rules are untouched: the tap sets the heading at once.
#include "match/pawns_fixture.hpp"
#include "match/player_control.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using pawns_testing::json;
using pawns_testing::PawnEngine;

json box(const std::string& name, float x, float y, float w, float h) {
    return {{"name", name},
            {"position", pawns_testing::vec3(x, y)},
            {"components", {{{"type", "BoxCollider2D"}, {"fields", {{"size", {w, h}}}}}}}};
}

// A corridor one tile (0.5) wide along y = 0 from x = -3 to 3 and, when `opening`,
// a side corridor going up from it, centred on x = 0, as the maps' wall layers are
// built: one box per run of wall tiles.
json corridor(bool opening) {
    json walls = json::array({box("Floor", 0, -0.5f, 6.5f, 0.5f)});
    if (opening) {
        walls.push_back(box("UpperLeft", -1.625f, 1.25f, 2.75f, 2.0f));
        walls.push_back(box("UpperRight", 1.625f, 1.25f, 2.75f, 2.0f));
    } else {
        walls.push_back(box("Upper", 0, 1.25f, 6.5f, 2.0f));
    }
    return walls;
}

struct TurnCase {
    const char* name;
    bool opening;
    float tapAt;  // the pawn's x when up is tapped; the opening's centre is at x = 0
    bool takesIt;
};

void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class CornerTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(CornerTurn, ATapNearAnOpeningTakesIt) {
    const TurnCase& c = GetParam();
    PawnEngine e;
    json objects = corridor(c.opening);
    objects.push_back(pawns_testing::pawn("Pawn", 1, -2, 0, {{"p1Right", true}}));
    ASSERT_TRUE(e.load(objects));
    auto& pawn = e.object("Pawn");
    auto& control = e.component<match::PlayerControl>("Pawn");
    // Run right until the tap point, then tap up: the heading changes at once.
    int guard = 0;
    while (pawn.position().x < c.tapAt && ++guard < 500) e.steps(1);
    control.pressedUp(1);
    EXPECT_EQ(control.heading(), (engine::Vec2{0, 1}));
    const float tappedAt = pawn.position().x;
    e.steps(50);  // one second: two units at the pawn's speed
    const engine::Vec3 p = pawn.position();
    if (c.takesIt) {
        EXPECT_GT(p.y, 1.0f) << "up the side corridor";
        EXPECT_NEAR(p.x, 0, 0.06f) << "in its middle";
    } else {
        // Pressed into the wall where it was tapped: not carried sideways.
        EXPECT_NEAR(p.y, 0.05f, 0.03f);
        EXPECT_NEAR(p.x, tappedAt, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Taps, CornerTurn,
    ::testing::Values(TurnCase{"Early", true, -0.3f, true}, TurnCase{"SlightlyEarly", true, -0.12f, true},
                      TurnCase{"Exact", true, 0.0f, true}, TurnCase{"SlightlyLate", true, 0.08f, true},
                      TurnCase{"Late", true, 0.22f, true}, TurnCase{"OnTheFarCorner", true, 0.25f, true},
                      TurnCase{"Later", true, 0.32f, true}, TurnCase{"TooEarly", true, -0.8f, false},
                      TurnCase{"NoOpening", false, -0.3f, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
