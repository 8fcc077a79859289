// Movers that set their own position, as the pawns do, against static walls:
// stopped at the wall's face at any game speed, sliding along it, pressed into
// a corner, and the maze maps' wall-face turn triggers reached that way.
#include "engine/physics/world_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using engine::GameObject;
using engine::Rigidbody2D;
using physics_testing::kStep;
using physics_testing::TestMover;
using physics_testing::WorldEngine;

// Box2D keeps bodies a small skin away from polygons; a mover rests within this of the face.
constexpr float kRestTolerance = 0.03f;

struct FastCase {
    float speed;
    float wallThickness;
};

void PrintTo(const FastCase& c, std::ostream* os) { *os << "speed " << c.speed << ", wall " << c.wallThickness; }

class FastMover : public ::testing::TestWithParam<FastCase> {};

TEST_P(FastMover, StopsAtTheWallFaceAndNeverPassesOrSticks) {
    const auto [speed, thickness] = GetParam();
    WorldEngine e;
    constexpr float r = 0.2f;
    const float face = 1.0f;  // the wall's left face
    e.wall("Wall", face + thickness / 2, 0, thickness, 4);
    GameObject& pawn = e.pawn("Pawn", -1, 0, r, {speed, 0});
    float farthest = -1;
    for (int i = 0; i < 100; ++i) {
        e.steps(1);
        farthest = std::max(farthest, pawn.position().x);
        ASSERT_LE(pawn.position().x, face - r + 1e-3f) << "inside the wall after step " << i;
    }
    EXPECT_NEAR(pawn.position().x, face - r, kRestTolerance);
    EXPECT_NEAR(pawn.position().y, 0, 1e-4);
    // Turned round, it leaves at once: nothing holds it in the wall.
    pawn.getComponent<TestMover>()->velocity = {-speed, 0};
    e.steps(5);
    EXPECT_NEAR(pawn.position().x, face - r - 5 * speed * kStep, kRestTolerance);
}

INSTANTIATE_TEST_SUITE_P(Speeds, FastMover,
                         ::testing::Values(FastCase{2, 0.5f}, FastCase{10, 0.5f}, FastCase{10, 0.05f},
                                           FastCase{25, 0.05f}, FastCase{45, 0.5f}),
                         [](const auto& info) {
                             return "Speed" + std::to_string(int(info.param.speed)) + "Wall" +
                                    std::to_string(int(info.param.wallThickness * 100));
                         });

TEST(Walls, AMoverPressedAgainstAFloorSlidesAlongIt) {
    WorldEngine e;
    constexpr float r = 0.2f;
    e.wall("Floor", 0, -0.25f, 20, 0.5f);  // top face at y = 0
    GameObject& pawn = e.pawn("Pawn", -5, r + 0.1f, r, {5, -5});
    e.steps(50);  // one second
    EXPECT_NEAR(pawn.position().y, r, kRestTolerance);
    // Nearly all of the motion along the floor survives (no friction to stick it).
    EXPECT_NEAR(pawn.position().x, 0, 0.1f);
}

TEST(Walls, AMoverPressedIntoACornerRestsInIt) {
    WorldEngine e;
    constexpr float r = 0.2f;
    e.wall("Right", 1.25f, 0, 0.5f, 4);  // face at x = 1
    e.wall("Top", 0, 1.25f, 4, 0.5f);    // face at y = 1
    GameObject& pawn = e.pawn("Pawn", 0, 0, r, {10, 7});
    for (int i = 0; i < 100; ++i) {
        e.steps(1);
        ASSERT_LE(pawn.position().x, 1 - r + 1e-3f);
        ASSERT_LE(pawn.position().y, 1 - r + 1e-3f);
    }
    EXPECT_NEAR(pawn.position().x, 1 - r, kRestTolerance);
    EXPECT_NEAR(pawn.position().y, 1 - r, kRestTolerance);
}

TEST(Walls, BodiesArePlacedWhereTheyStandWhenFirstStepped) {
    // The match set-up puts pawns on their start pipes before the first step; the
    // body must start there, not be dragged there through the walls between.
    WorldEngine e;
    e.wall("Wall", 0, 0, 0.5f, 4);
    GameObject& pawn = e.pawn("Pawn", -0.46f, 0, 0.2f, {0, 0});
    pawn.setPosition({0.46f, 0, 0});  // across the wall, within a short hop
    e.steps(3);
    EXPECT_FLOAT_EQ(pawn.position().x, 0.46f);
    // Later, a teleport is asked for explicitly; a plain move would be swept.
    pawn.getComponent<Rigidbody2D>()->teleport({-0.46f, 0, 0});
    e.steps(1);
    EXPECT_FLOAT_EQ(pawn.position().x, -0.46f);
    pawn.setPosition({0.46f, 0, 0});
    e.steps(1);
    EXPECT_NEAR(pawn.position().x, -0.25f - 0.2f, kRestTolerance);
}

TEST(Walls, PawnsPushEachOtherButNotThroughWalls) {
    WorldEngine e;
    constexpr float r = 0.2f;
    e.wall("Wall", 1.25f, 0, 0.5f, 4);  // face at x = 1
    GameObject& pusher = e.pawn("Pusher", -1, 0, r, {4, 0});
    GameObject& pushed = e.pawn("Pushed", 0, 0, r, {0, 0});
    for (int i = 0; i < 100; ++i) {
        e.steps(1);
        // Squeezed between a pusher and the wall it may sink by Box2D's slop, no more.
        ASSERT_LE(pushed.position().x, 1 - r + 0.01f);
        ASSERT_LE(pusher.position().x, pushed.position().x - 2 * r + 0.01f);
    }
    EXPECT_NEAR(pushed.position().x, 1 - r, kRestTolerance);
    // A pushed pawn stays where it was left; it does not drift on.
    pusher.getComponent<TestMover>()->velocity = {-4, 0};
    e.steps(10);
    const float x = pushed.position().x;
    e.steps(10);
    EXPECT_NEAR(pushed.position().x, x, 1e-4);
}

TEST(Walls, APawnRunningUpAMazeCornerStopsAtTheWallAndTouchesItsTurnTrigger) {
    // In the maze maps the turn triggers are thin strips on the wall faces at each
    // bend, so a pawn only turns once the wall has stopped it there.
    WorldEngine e;
    physics_testing::TriggerJournal journal;
    engine::SceneDef scene;
    scene.name = "maze";
    scene.objects.push_back(physics_testing::mazeMap("map3.json"));
    ASSERT_TRUE(e.loadSceneDef(scene, 0));
    // map3 is 19 x 21 tiles of 0.5 centred on the origin: column 1 is x = -4.0,
    // row 1 (from the top) is y = 4.5, its top wall face y = 4.75.
    GameObject& pawn = e.pawn("Pawn", -4.0f, 2.5f, 0.2f, {0, 6});
    pawn.addComponent<physics_testing::TriggerLog>();
    e.steps(100);
    EXPECT_NEAR(pawn.position().y, 4.75f - 0.2f, kRestTolerance);
    EXPECT_NEAR(pawn.position().x, -4.0f, 1e-3);
    ASSERT_FALSE(journal.lines.empty());
    EXPECT_EQ(journal.lines.back(), "Pawn<-turn_1_1_right:coll-right");
}

}  // namespace

TEST(Walls, MoversSharingANegativeGroupRunThroughEachOtherButNotThroughWalls) {
    // Head-on in a one-lane corridor, as two competitors meet in the maze.
    WorldEngine e;
    physics_testing::TriggerJournal journal;
    constexpr float r = 0.2f;
    e.wall("Wall", 2.25f, 0, 0.5f, 4);  // face at x = 2
    GameObject& east = e.pawn("East", -1, 0, r, {4, 0});
    GameObject& west = e.pawn("West", 1, 0, r, {-4, 0});
    for (GameObject* o : {&east, &west}) o->getComponent<engine::CircleCollider2D>()->setCollisionGroup(-1);
    GameObject& bag = e.createObject("Bag");
    bag.addComponent<engine::CircleCollider2D>().setTrigger(true);
    bag.addComponent<physics_testing::TriggerLog>();
    bag.getComponent<engine::CircleCollider2D>()->setRadius(0.1f);
    e.steps(50);  // a second: each would run 4 units, through the other and the bag
    EXPECT_NEAR(east.position().x, 2 - r, kRestTolerance) << "stopped by the wall, not by the other";
    EXPECT_NEAR(west.position().x, -3, kRestTolerance);
    EXPECT_NEAR(east.position().y, 0, 1e-4) << "not pushed aside either";
    EXPECT_NEAR(west.position().y, 0, 1e-4);
    // Triggers still see both.
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "Bag<-East:Untagged"), 1);
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "Bag<-West:Untagged"), 1);
}
