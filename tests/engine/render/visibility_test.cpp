// Sprite visibility to the cameras, worked out from bounds (so headless runs see
// the same), with one hook per change and none while nothing changes.
#include "engine/objects/registry.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "support/presentation_rig.hpp"

#include <gtest/gtest.h>

#include <functional>

using engine::Vec3;
using testing_support::PresentationRig;

namespace {

// The scene text names this type, so the registry creates it during the load and the tests fetch
// it afterwards through the rig. Nothing resets the counts, so expected values are running totals.
class VisibilityCounter : public engine::Behaviour {
public:
    int shown = 0;
    int hidden = 0;
    void onVisible() override { ++shown; }
    void onInvisible() override { ++hidden; }
};

// The camera shows y -5..5 and x -2.8125..2.8125 (the canvas's 9:16 aspect).
const char* kScene = R"({"name": "S", "objects": [
  {"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "fields": {"orthographicSize": 5}}]},
  {"name": "Coin", "components": [
     {"type": "SpriteRenderer", "fields": {"sprite": "Player/silver_coin"}}, {"type": "VisibilityCounter"}]}]})";

}  // namespace

TEST(SpriteVisibility, EachChangeFiresOneHookAndSteadyFramesFireNone) {
    using Step = std::function<void(PresentationRig&)>;
    // Builds a step without moving anything yet. The coordinates are captured by value because
    // this call has long returned when the loop runs the step.
    auto moveTo = [](float x, float y) {
        return [x, y](PresentationRig& r) { r.object("Coin").setPosition(Vec3{x, y, 0}); };
    };
    // The rows are one continuous run over a single scene, so moving or dropping one shifts the
    // totals after it. The edge rows bracket the coin's half-width: the view ends at x = 2.8125,
    // so being seen at 3.2 needs more than 0.3875 and being hidden at 3.4 needs less than 0.5875.
    const struct {
        const char* what;
        Step step;
        bool visible;
        int shown, hidden;  // hooks so far
    } steps[] = {
        {"still in view", [](PresentationRig&) {}, true, 1, 0},
        {"moved within the view", moveTo(1, 2), true, 1, 0},
        {"overlapping the right edge by a little", moveTo(3.2f, 0), true, 1, 0},
        {"just past the right edge", moveTo(3.4f, 0), false, 1, 1},
        {"far away", moveTo(40, 40), false, 1, 1},
        {"back in view", moveTo(0, -4.6f), true, 2, 1},
        {"just past the right edge again", moveTo(3.45f, 0), false, 2, 2},
        {"a rotation that brings a corner in", [](PresentationRig& r) { r.object("Coin").setRotation(45); }, true, 3,
         2},
        {"grown past the camera on every side",
         [](PresentationRig& r) {
             // The coin still stands at x = 3.45. At scale 30 its bounds surround the view with no
             // corner inside, so testing corners alone would call it hidden. Both changes land
             // before the next frame, so the small unrotated coin in between causes no hook.
             r.object("Coin").setRotation(0);
             r.object("Coin").setLocalScale({30, 30});
         },
         true, 3, 2},
        {"the renderer switched off",
         [](PresentationRig& r) {
             // Size and position go back to the middle of the view first, which leaves the
             // disabled renderer as the sole reason for the coin to be hidden.
             r.object("Coin").setLocalScale({1, 1});
             r.object("Coin").setPosition(Vec3{0, 0, 0});
             r.component<engine::render::SpriteRenderer>("Coin").setEnabled(false);
         },
         false, 3, 3},
        {"switched on again",
         [](PresentationRig& r) { r.component<engine::render::SpriteRenderer>("Coin").setEnabled(true); }, true, 4, 3},
        {"no sprite to show",
         [](PresentationRig& r) { r.component<engine::render::SpriteRenderer>("Coin").setSprite(""); }, false, 4, 4},
        {"a sprite again",
         [](PresentationRig& r) {
             r.component<engine::render::SpriteRenderer>("Coin").setSprite("Player/silver_coin");
         },
         true, 5, 4},
        {"the only camera switched off", [](PresentationRig& r) { r.object("Camera").setActive(false); }, false, 5, 5},
        {"the camera back, moved over the coin's new place",
         [](PresentationRig& r) {
             // The moved camera covers x 47.1875 to 52.8125 and y 45 to 55, which holds the coin
             // at (52, 46).
             r.object("Camera").setActive(true);
             r.object("Camera").setPosition(Vec3{50, 50, -10});
             r.object("Coin").setPosition(Vec3{52, 46, 0});
         },
         true, 6, 5},
    };
    PresentationRig rig;
    // Registration has to come before the load, which looks the component type up by this name.
    rig.engine.registry().add<VisibilityCounter>("VisibilityCounter");
    ASSERT_TRUE(rig.load(kScene));
    auto& counter = rig.component<VisibilityCounter>("Coin");
    auto& sprite = rig.component<engine::render::SpriteRenderer>("Coin");
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.step(rig);
        // Two frames: the second must add no hook.
        rig.frame();
        rig.frame();
        EXPECT_EQ(sprite.isVisible(), s.visible);
        EXPECT_EQ(counter.shown, s.shown);
        EXPECT_EQ(counter.hidden, s.hidden);
    }
}

TEST(SpriteVisibility, AnyOfSeveralCamerasMakesASpriteVisible) {
    PresentationRig rig;
    rig.engine.registry().add<VisibilityCounter>("VisibilityCounter");
    ASSERT_TRUE(rig.load(R"({"name": "S", "objects": [
      {"name": "Left", "position": [-20, 0, -10], "components": [{"type": "Camera"}]},
      {"name": "Right", "position": [20, 0, -10], "components": [{"type": "Camera"}]},
      {"name": "Coin", "position": [-20, 0, 0], "components": [
         {"type": "SpriteRenderer", "fields": {"sprite": "Player/silver_coin"}}, {"type": "VisibilityCounter"}]}]})"));
    auto& counter = rig.component<VisibilityCounter>("Coin");
    // The test has not run a frame of its own yet, so the load has already delivered the first
    // hook.
    EXPECT_EQ(counter.shown, 1);
    rig.object("Coin").setPosition(Vec3{20, 0, 0});  // from one camera's view to the other's
    // The jump is judged once, after the move, and over both cameras together. Counting per camera
    // would give a hide and a second show here.
    rig.frame();
    EXPECT_EQ(counter.shown, 1);
    EXPECT_EQ(counter.hidden, 0);
    rig.object("Coin").setPosition(Vec3{0, 0, 0});  // between them
    rig.frame();
    EXPECT_EQ(counter.hidden, 1);
}

TEST(Camera, MapsTheWorldOntoThePortraitCanvas) {
    PresentationRig rig;
    ASSERT_TRUE(rig.load(R"({"name": "S", "objects": [
      {"name": "Camera", "position": [2, 1, -10], "components": [{"type": "Camera", "fields": {"orthographicSize": 8}}]}]})"));
    const auto& cam = rig.component<engine::render::Camera>("Camera");
    // The orthographic size is half the view's height: 8 gives 16 units over 1920 pixels, or 120
    // pixels per unit, and a width of 1080 / 120 = 9 units.
    EXPECT_FLOAT_EQ(cam.pixelsPerUnit(), 1920.0f / 16);
    const auto view = cam.viewRect();
    EXPECT_FLOAT_EQ(view.height(), 16);
    EXPECT_FLOAT_EQ(view.width(), 16 * 1080.0f / 1920);
    const auto centre = cam.worldToScreen({2, 1, 0});
    EXPECT_FLOAT_EQ(centre.x, 540);
    EXPECT_FLOAT_EQ(centre.y, 960);
    // The view spans x -2.5 to 6.5 and y -7 to 9. Its largest y lands on screen row 0, because
    // world y grows upwards and screen y downwards.
    const auto topLeft = cam.worldToScreen({view.xMin, view.yMax, 0});
    EXPECT_NEAR(topLeft.x, 0, 1e-3);
    EXPECT_NEAR(topLeft.y, 0, 1e-3);
    // By hand, x = 2 + (100 - 540) / 120 = -1.667 and y = 1 - (1700 - 960) / 120 = -5.167; mapping
    // that back must return the same pixel.
    const auto back = cam.screenToWorld({100, 1700});
    const auto again = cam.worldToScreen({back.x, back.y, 0});
    EXPECT_NEAR(again.x, 100, 1e-3);
    EXPECT_NEAR(again.y, 1700, 1e-3);
}
