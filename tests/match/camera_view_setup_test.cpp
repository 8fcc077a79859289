// The match camera on small scenes: the zoom per map, and the midpoint it keeps
// while both competitors are on screen (the renderers' word in a duel, the
// class-wide flags in a bot match), frozen as soon as one leaves the view.
#include "match/camera_view_setup.hpp"

#include "engine/prefs/prefs.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "match/pawns_fixture.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace {

using engine::Vec3;
using pawns_testing::json;
using pawns_testing::PawnEngine;

// Puts the camera under test at the origin; `fields` names the objects it follows, and `size` is
// the zoom the scene starts with.
json cameraWith(json fields, float size = 6) {
    return pawns_testing::camera(0, 0, size, json::array({{{"type", "CameraViewSetup"}, {"fields", fields}}}));
}

void expectAt(const engine::GameObject& o, Vec3 expected) {
    const Vec3 p = o.position();
    EXPECT_NEAR(p.x, expected.x, 1e-4);
    EXPECT_NEAR(p.y, expected.y, 1e-4);
    // Depth is compared without the tolerance given to x and y, because following must leave the
    // camera's z at -10.
    EXPECT_FLOAT_EQ(p.z, expected.z);
}

TEST(MatchCamera, ZoomsToTheChosenMapAndKeepsTheSceneZoomOtherwise) {
    // An absent index acts like index 0 and gives 6, whereas a stored index outside 0 to 5 leaves
    // the scene's own 4.25. No map zoom equals 4.25, so an untouched zoom can't be mistaken for a
    // chosen one.
    const std::pair<std::optional<int>, float> cases[] = {
        {std::nullopt, 6}, {0, 6}, {1, 8}, {2, 9}, {3, 6.5f}, {4, 7.5f}, {5, 8}, {6, 4.25f}, {-1, 4.25f}, {100, 4.25f},
    };
    for (const auto& [index, size] : cases) {
        SCOPED_TRACE(index ? std::to_string(*index) : "absent");
        PawnEngine e;
        if (index) e.prefs().setInt("MapIndexNo", *index);
        ASSERT_TRUE(e.load(json::array({cameraWith(json::object(), 4.25f)})));
        e.steps(3);
        EXPECT_FLOAT_EQ(e.component<engine::render::Camera>("Main Camera").orthographicSize(), size);
        e.prefs().setInt("MapIndexNo", 2);
        e.steps(2);
        EXPECT_FLOAT_EQ(e.component<engine::render::Camera>("Main Camera").orthographicSize(), size)
            << "the zoom is set once, at start";
    }
}

// A duel with pawns at (1, 2) and (-1, 0), so the first midpoint is (0, 1), away from the camera's
// start at the origin.
struct Duel : ::testing::Test {
    PawnEngine e;
    void SetUp() override {
        e.prefs().setInt("BotHumanIndexNo", 1);
        ASSERT_TRUE(e.load(json::array({cameraWith({{"player1T", "P1"}, {"player2T", "P2"}}),
                                        pawns_testing::pawn("P1", 1, 1, 2), pawns_testing::pawn("P2", 2, -1, 0)})));
    }
    engine::GameObject& cam() { return e.object("Main Camera"); }
};

TEST_F(Duel, FollowsTheMidpointOnceBothPawnsAreSeen) {
    e.steps(1);
    expectAt(cam(), {0, 0, -10});  // nothing has been seen before the first picture
    e.steps(1);
    expectAt(cam(), {0, 1, -10});
    // With player 2 still at (-1, 0), the midpoint becomes ((2 - 1) / 2, (3 + 0) / 2) = (0.5,
    // 1.5).
    e.object("P1").setPosition({2, 3, 0});
    e.steps(1);
    expectAt(cam(), {0.5f, 1.5f, -10});
}

TEST_F(Duel, StaysWhilePlayerTwoIsOffScreenAndFollowsOnceItIsSeen) {
    e.object("P2").setPosition({-30, 0, 0});
    for (float x : {1.5f, 2.0f, -1.0f}) {
        e.object("P1").setPosition({x, 2, 0});
        // Two steps, because visibility comes from the previous picture: one draws the new
        // positions, the next could act on them.
        e.steps(2);
        expectAt(cam(), {0, 0, -10});
    }
    e.object("P2").setPosition({1, -1, 0});
    e.steps(2);
    // Player 1 was left at (-1, 2) by the loop, so with player 2 at (1, -1) the midpoint is (0,
    // 0.5).
    expectAt(cam(), {0, 0.5f, -10});
}

// The renderers speak of the last picture, so the frame in which a pawn jumps
// away still follows it; from the next one the camera holds still.
TEST_F(Duel, HoldsStillOnceAPawnIsReportedGone) {
    e.steps(2);
    e.object("P2").setPosition({-3, -14, 0});
    e.steps(1);
    // The jump is still followed to the midpoint of (1, 2) and (-3, -14), which is (-1, -6). At
    // zoom 6 the view then reaches down to y = -12, leaving player 2 below it.
    const Vec3 frozen = cam().position();
    EXPECT_FALSE(e.component<engine::render::SpriteRenderer>("P2").isVisible());
    // Player 1 is put back near the camera, so player 2's absence alone has to hold the view.
    e.object("P1").setPosition({frozen.x + 1, frozen.y + 1, 0});
    e.steps(3);
    expectAt(cam(), frozen);
    e.object("P2").setPosition({frozen.x - 1, frozen.y, 0});
    e.steps(2);
    expectAt(cam(), {frozen.x, frozen.y + 0.5f, -10});
}

TEST_F(Duel, AsksTheRenderersNotTheClassWideFlags) {
    e.steps(2);
    match::PlayerControl::state(e).visibility = false;
    match::AiPlayer::state(e).visibility = false;
    e.object("P1").setPosition({3, 2, 0});
    e.steps(1);
    // The midpoint of (3, 2) and (-1, 0) is reached although both flags were lowered just before
    // the step.
    expectAt(cam(), {1, 1, -10});
}

// No match kind is stored here, and the camera then treats the match as one against the bot. The
// start positions (2, 4) and (-2, 0) give the midpoint (0, 2).
struct BotMatch : ::testing::Test {
    PawnEngine e;
    void SetUp() override {
        ASSERT_TRUE(e.load(json::array({cameraWith({{"player1T", "P1"}, {"aiPlayerT", "AIplayer"}}),
                                        pawns_testing::pawn("P1", 1, 2, 4), pawns_testing::bot(-2, 0)})));
    }
    engine::GameObject& cam() { return e.object("Main Camera"); }
};

TEST_F(BotMatch, CentresBetweenPawnAndBotWhenBothFlagsAreUp) {
    e.steps(2);
    EXPECT_TRUE(match::PlayerControl::state(e).visibility);
    EXPECT_TRUE(match::AiPlayer::state(e).visibility);
    expectAt(cam(), {0, 2, -10});
}

TEST_F(BotMatch, FreezesWhileEitherFlagIsDown) {
    e.steps(2);
    for (bool* flag : {&match::PlayerControl::state(e).visibility, &match::AiPlayer::state(e).visibility}) {
        *flag = false;
        // Following would move the camera to (0.25, 2). The half-unit shift is small, so staying
        // at (0, 2) is owed to the lowered flag.
        e.object("P1").setPosition({2.5f, 4, 0});
        e.steps(2);
        expectAt(cam(), {0, 2, -10});
        *flag = true;
        // Pawn and flag are both restored before the next pass, so each flag is tested with the
        // other one up.
        e.object("P1").setPosition({2, 4, 0});
    }
    e.steps(1);
    expectAt(cam(), {0, 2, -10});
}

TEST_F(BotMatch, FreezesWhenTheBotLeavesTheView) {
    e.steps(2);
    e.object("AIplayer").setPosition({-40, 0, 0});
    e.steps(3);
    EXPECT_FALSE(match::AiPlayer::state(e).visibility);
    // The resting place is read after the bot has gone; what matters is that player 1's later move
    // no longer changes it.
    const Vec3 frozen = cam().position();
    e.object("P1").setPosition({1, 3, 0});
    e.steps(3);
    expectAt(cam(), frozen);
}

TEST(MatchCamera, StaysPutForAnyOtherKindOfMatch) {
    PawnEngine e;
    e.prefs().setInt("BotHumanIndexNo", 5);
    // All three targets are wired and placed near the camera. Either pairing would pull it off the
    // origin, to (0.5, 2) or (0, 2), so staying there shows that the match kind decides.
    ASSERT_TRUE(e.load(json::array({cameraWith({{"player1T", "P1"}, {"player2T", "P2"}, {"aiPlayerT", "AIplayer"}}),
                                    pawns_testing::pawn("P1", 1, 2, 4), pawns_testing::pawn("P2", 2, -1, 0),
                                    pawns_testing::bot(-2, 0)})));
    e.steps(4);
    expectAt(e.object("Main Camera"), {0, 0, -10});
}

}  // namespace
