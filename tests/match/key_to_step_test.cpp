// A key that a frame reads moves the pawn in the first physics step after it.
// At 60 frames a second over the game's 50 steps a second some frames run no
// step: a key read in such a frame waits for the next frame's step, never
// longer, and a key read in a frame with a step moves the pawn in that frame.
#include "engine/base/time.hpp"
#include "engine/script/script.hpp"
#include "match/pawns_fixture.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using pawns_testing::json;
using pawns_testing::PawnEngine;

constexpr float kFrame = 1.0f / 60.0f;

TEST(KeyToStep, ThePawnMovesInTheFirstPhysicsStepAfterTheFrameThatReadTheKey) {
    bool sawFrameWithoutStep = false;
    bool sawFrameWithStep = false;
    for (int readAt = 1; readAt <= 6; ++readAt) {
        SCOPED_TRACE("the key read in frame " + std::to_string(readAt));
        PawnEngine e;
        std::vector<engine::script::ScriptAction> actions;
        std::string error;
        ASSERT_TRUE(engine::script::parseScript(std::to_string(readAt) + " key D down\n", actions, error)) << error;
        e.addSystem(std::make_unique<engine::script::ScriptPlayer>(e, actions));
        ASSERT_TRUE(e.load(json::array({pawns_testing::pawn("Pawn", 1, 0, 0)})));

        // Frame by frame: whether it ran a step, and whether the pawn moved.
        int firstStepFrame = -1;
        for (int frame = 0; frame <= readAt + 2; ++frame) {
            ASSERT_EQ(e.time().frameCount, frame);
            const auto stepsBefore = e.time().stepCount;
            const float xBefore = e.object("Pawn").position().x;
            e.runFrame(kFrame);
            const bool stepped = e.time().stepCount > stepsBefore;
            const bool moved = e.object("Pawn").position().x > xBefore + 1e-5f;
            if (frame == readAt) (stepped ? sawFrameWithStep : sawFrameWithoutStep) = true;
            if (frame >= readAt && stepped && firstStepFrame < 0) firstStepFrame = frame;
            if (frame < readAt || firstStepFrame < 0) {
                EXPECT_FALSE(moved) << "frame " << frame;
            } else if (frame == firstStepFrame) {
                EXPECT_TRUE(moved) << "frame " << frame << ", its first step";
            }
        }
        ASSERT_GE(firstStepFrame, readAt);
        EXPECT_LE(firstStepFrame, readAt + 1) << "a key waits at most one frame for a step";
    }
    // Both kinds of reading frame were played.
    EXPECT_TRUE(sawFrameWithStep);
    EXPECT_TRUE(sawFrameWithoutStep);
}

}  // namespace
