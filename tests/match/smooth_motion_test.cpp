// Pawns glide: physics steps at 50 a second and frames at 60, so a pawn's
// transform stands still in every sixth frame; it is drawn between its last two
// steps instead, and the camera between the two pawns and the label above one
// are drawn from where the pawns are drawn. The transforms stay on the steps.
#include "engine/base/random.hpp"
#include "engine/objects/step_motion.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/camera.hpp"
#include "match/game_engine.hpp"
#include "match/game_manager.hpp"
#include "match/pawns_fixture.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using pawns_testing::json;
using pawns_testing::PawnEngine;

constexpr float kFrame = 1.0f / 60.0f;

TEST(SmoothMotion, PawnsAndTheCameraBetweenThemMoveTheSameDistanceEveryFrame) {
    PawnEngine e;  // physics steps of 0.02 s, as in the game
    e.prefs().setInt("BotHumanIndexNo", 1);
    json cam = pawns_testing::camera(0, 0, 6,
                                     json::array({{{"type", "CameraViewSetup"},
                                                   {"fields", {{"player1T", "One"}, {"player2T", "Two"}}}}}));
    ASSERT_TRUE(e.load(json::array({cam, pawns_testing::pawn("One", 1, -1, 0, {{"p1Right", true}}),
                                    pawns_testing::pawn("Two", 2, -1, 1, {{"p2Right", true}})})));
    for (int i = 0; i < 10; ++i) e.runFrame(kFrame);
    const engine::GameObject& one = e.object("One");
    const auto& camera = e.component<engine::render::Camera>("Main Camera");

    const float perFrame = 2 * kFrame;  // speed 2
    int stillFrames = 0;
    engine::Vec3 state = one.position();
    engine::Vec3 drawn = e.motion().drawnPosition(one);
    engine::Vec3 view = camera.drawnPosition();
    const engine::Vec2 onScreen = camera.worldToScreen(drawn);
    for (int frame = 0; frame < 60; ++frame) {
        SCOPED_TRACE(frame);
        e.runFrame(kFrame);
        const engine::Vec3 nextState = one.position();
        const engine::Vec3 nextDrawn = e.motion().drawnPosition(one);
        const engine::Vec3 nextView = camera.drawnPosition();
        // The game's state moves a whole step (0.04) at a time, or not at all.
        const float stepped = (nextState.x - state.x) / 0.04f;
        EXPECT_NEAR(stepped, std::round(stepped), 1e-3f);
        stillFrames += nextState.x == state.x;
        EXPECT_NEAR(nextDrawn.x - drawn.x, perFrame, 1e-4f);
        EXPECT_NEAR(nextView.x - view.x, perFrame, 1e-4f);
        EXPECT_NEAR(camera.worldToScreen(nextDrawn).x, onScreen.x, 0.01f) << "the pawn holds still on the screen";
        state = nextState;
        drawn = nextDrawn;
        view = nextView;
    }
    EXPECT_EQ(stillFrames, 10) << "one frame in six has no physics step";
}

TEST(SmoothMotion, ALabelIsDrawnWithItsPawn) {
    // The game's own duel scene: player 1 runs along a corridor of map 1.
    match_testing::GameEngine e;
    e.prefs().setInt("BotHumanIndexNo", 1);
    e.random().setSeed(3);
    ASSERT_TRUE(e.loadSceneNow(3));
    e.runFrame(kFrame);
    auto* pawn = e.findByPath("Player1");
    auto* label = e.findByPath("P1Label");
    ASSERT_NE(pawn, nullptr);
    ASSERT_NE(label, nullptr);
    // Whichever way its corridor leads.
    auto* control = pawn->getComponent<match::PlayerControl>();
    for (auto press : {&match::PlayerControl::pressedUp, &match::PlayerControl::pressedLeft,
                       &match::PlayerControl::pressedDown, &match::PlayerControl::pressedRight}) {
        const engine::Vec3 before = pawn->position();
        (control->*press)(1);
        for (int i = 0; i < 6; ++i) e.runFrame(kFrame);
        if ((pawn->position() - before).length() > 0.1f) break;
    }
    bool glided = false;
    for (int frame = 0; frame < 30; ++frame) {
        e.runFrame(kFrame);
        const engine::Vec3 p = e.motion().drawnPosition(*pawn);
        const engine::Vec3 l = e.motion().drawnPosition(*label);
        EXPECT_NEAR(l.x, p.x, 1e-5f);
        EXPECT_NEAR(l.y, p.y + 0.6f, 1e-5f);
        glided = glided || p.y != pawn->position().y || p.x != pawn->position().x;
    }
    EXPECT_TRUE(glided) << "the pawn was drawn between steps at least once";
}

}  // namespace
