// The scroll view: a drag past the threshold scrolls and clicks nothing, a short
// press is still a click, the wheel scrolls the view under the mouse, the offset
// stays between the top and the content's bottom, and what lies outside the
// viewport is neither hit nor drawn.
#include "engine/ui/scroll_view.hpp"
#include "engine/presentation/input_router.hpp"
#include "engine/ui/button.hpp"
#include "support/click_counts.hpp"
#include "support/presentation_rig.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

using engine::Vec2;
using engine::platform::PlatformEvent;
using testing_support::ClickCounts;
using testing_support::PresentationRig;

namespace {

// The viewport covers x 240..840, y 560..1360 on the screen (y down). The content
// is five red buttons of 400 stacked from its top: Item0 at y 560..960, Item1 at
// 960..1360 and Item2 below the viewport until it is scrolled. Content 2000 high
// in a viewport 800 high scrolls at most 1200.
const char* kScene = R"({"name": "S", "objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Behind", "components": [
       {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
       {"type": "Image", "fields": {"color": [0, 0, 0, 1]}}, {"type": "Button"}]},
    {"name": "View", "components": [
       {"type": "RectTransform", "fields": {"sizeDelta": [600, 800]}},
       {"type": "Image", "fields": {"color": [0, 0, 1, 1]}}, {"type": "ScrollView"}],
     "children": [{"name": "Content", "components": [
       {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                            "sizeDelta": [0, 2000]}}],
       "children": [
         {"name": "Item0", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1],
            "pivot": [0.5, 1], "anchoredPosition": [0, 0], "sizeDelta": [-100, 380]}},
            {"type": "Image", "fields": {"color": [1, 0, 0, 1]}}, {"type": "Button"}]},
         {"name": "Item1", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1],
            "pivot": [0.5, 1], "anchoredPosition": [0, -400], "sizeDelta": [-100, 380]}},
            {"type": "Image", "fields": {"color": [1, 0, 0, 1]}}, {"type": "Button"}]},
         {"name": "Item2", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1],
            "pivot": [0.5, 1], "anchoredPosition": [0, -800], "sizeDelta": [-100, 380]}},
            {"type": "Image", "fields": {"color": [1, 0, 0, 1]}}, {"type": "Button"}]}]}]}]}]})";

struct Step {
    enum { Down, Move, Up } kind;
    Vec2 at;
};

}  // namespace

TEST(ScrollView, APressIsAClickUntilItMovesPastTheThresholdThenItScrolls) {
    const struct {
        const char* what;
        std::vector<Step> steps;
        const char* clicked;  // nullptr: nothing
        float offset;
    } cases[] = {
        {"a tap on an item clicks it", {{Step::Down, {540, 700}}, {Step::Up, {540, 700}}}, "Item0", 0},
        {"a small wobble is still a click",
         {{Step::Down, {540, 700}}, {Step::Move, {550, 715}}, {Step::Up, {550, 715}}},
         "Item0",
         0},
        {"a drag up scrolls down by as much and clicks nothing",
         {{Step::Down, {540, 1100}}, {Step::Move, {540, 1000}}, {Step::Move, {540, 800}}, {Step::Up, {540, 800}}},
         nullptr,
         300},
        {"dragging back to the start after passing the threshold still clicks nothing",
         {{Step::Down, {540, 700}}, {Step::Move, {540, 600}}, {Step::Move, {540, 700}}, {Step::Up, {540, 700}}},
         nullptr,
         0},
        {"a drag from a gap between items scrolls too",
         {{Step::Down, {260, 1300}}, {Step::Move, {260, 1200}}, {Step::Up, {260, 1200}}},
         nullptr,
         100},
        {"past the bottom it stops where the content ends",
         {{Step::Down, {540, 1350}}, {Step::Move, {540, 0}}, {Step::Move, {540, -2000}}, {Step::Up, {540, -2000}}},
         nullptr,
         1200},
        {"above the top it does not move",
         {{Step::Down, {540, 600}}, {Step::Move, {540, 1300}}, {Step::Up, {540, 1300}}},
         nullptr,
         0},
        {"a press outside the viewport does not scroll it",
         {{Step::Down, {100, 1000}}, {Step::Move, {100, 700}}, {Step::Up, {100, 700}}},
         nullptr,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PresentationRig rig;
        ASSERT_TRUE(rig.load(kScene));
        ClickCounts clicks;
        clicks.watch(rig.engine);
        for (const Step& s : c.steps) {
            if (s.kind == Step::Down) rig.ui().pointerDown(7, s.at);
            else if (s.kind == Step::Move) rig.ui().pointerMove(7, s.at);
            else rig.ui().pointerUp(7, s.at);
        }
        if (c.clicked != nullptr) {
            EXPECT_EQ(clicks.counts[c.clicked], 1);
            EXPECT_EQ(clicks.total(), 1);
        } else {
            EXPECT_EQ(clicks.total() - clicks.counts["Behind"], 0);
        }
        EXPECT_FLOAT_EQ(rig.component<engine::ui::ScrollView>("Canvas/View").offset(), c.offset);
        EXPECT_FALSE(rig.component<engine::ui::Button>("Canvas/View/Content/Item0").pressed());
    }
}

TEST(ScrollView, WhatLiesOutsideTheViewportTakesNoTapUntilScrolledIn) {
    PresentationRig rig;
    ASSERT_TRUE(rig.load(kScene));
    ClickCounts clicks;
    clicks.watch(rig.engine);
    // Item2 is laid out at y 1360..1740, below the viewport: the tap reaches what is behind.
    rig.ui().tap({540, 1500});
    EXPECT_EQ(clicks.counts["Item2"], 0);
    EXPECT_EQ(clicks.counts["Behind"], 1);
    rig.component<engine::ui::ScrollView>("Canvas/View").setOffset(400);
    rig.ui().tap({540, 1100});
    EXPECT_EQ(clicks.counts["Item2"], 1);
    // Item0 is now above the viewport's top edge (y 160..540 on the screen).
    rig.ui().tap({540, 400});
    EXPECT_EQ(clicks.counts["Item0"], 0);
    EXPECT_EQ(clicks.counts["Behind"], 2);
}

TEST(ScrollView, TheWheelScrollsTheViewUnderTheMouseThroughTheInputRouter) {
    PresentationRig rig;
    ASSERT_TRUE(rig.load(kScene));
    engine::presentation::InputRouter router(rig.engine, nullptr);
    auto wheel = [&](Vec2 at, float notches) {
        PlatformEvent e;
        e.type = PlatformEvent::Type::Wheel;
        e.pointer = engine::platform::kMousePointer;
        e.position = at;
        e.wheel = notches;
        router.route(e);
    };
    auto& view = rig.component<engine::ui::ScrollView>("Canvas/View");
    wheel({540, 900}, -2);  // towards the player: down the list
    EXPECT_FLOAT_EQ(view.offset(), 240);
    wheel({540, 900}, 1);
    EXPECT_FLOAT_EQ(view.offset(), 120);
    wheel({100, 900}, -3);  // not over the view
    EXPECT_FLOAT_EQ(view.offset(), 120);
    wheel({540, 900}, 50);
    EXPECT_FLOAT_EQ(view.offset(), 0);
}

TEST(ScrollView, ChildrenAreDrawnOnlyInsideTheViewport) {
    PresentationRig rig(PresentationRig::Drawing::Headless);
    ASSERT_TRUE(rig.drawing());
    ASSERT_TRUE(rig.load(kScene));
    const auto dir = std::filesystem::temp_directory_path() / ("mazebags-scroll-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "scroll.png").string();
    rig.component<engine::ui::ScrollView>("Canvas/View").setOffset(200);
    rig.render().requestScreenshot(file);
    rig.frame();
    testing_support::Picture shot(file);
    ASSERT_TRUE(shot.ok());
    // Item0 now spans y 360..740: red inside the viewport, nothing of it above.
    EXPECT_GT(shot.at(540, 600).r, 200);
    EXPECT_LT(shot.at(540, 500).r, 50);
    EXPECT_LT(shot.at(540, 500).b, 50);  // the black backdrop, not the viewport
    // Item2 spans 1160..1540: drawn down to the viewport's bottom edge at 1360 only.
    EXPECT_GT(shot.at(540, 1300).r, 200);
    EXPECT_LT(shot.at(540, 1420).r, 50);
    std::filesystem::remove_all(dir);
}

TEST(ScrollView, ALetGoDragGlidesOnSlowsAndStopsAndAPressCatchesIt) {
    auto drag = [](PresentationRig& rig, bool holdStill) {
        rig.ui().pointerDown(3, {540, 1300});
        for (int i = 1; i <= 4; ++i) {
            rig.frame();
            rig.ui().pointerMove(3, {540, 1300 - 40.0f * static_cast<float>(i)});  // 40 a frame: 2400 a second
        }
        for (int i = 0; holdStill && i < 12; ++i) rig.frame();
        rig.ui().pointerUp(3, {540, 1140});
    };
    auto view = [](PresentationRig& rig) -> engine::ui::ScrollView& {
        return rig.component<engine::ui::ScrollView>("Canvas/View");
    };
    {
        PresentationRig rig;
        ASSERT_TRUE(rig.load(kScene));
        drag(rig, false);
        const float atRelease = view(rig).offset();
        EXPECT_FLOAT_EQ(atRelease, 160);
        rig.frame();
        const float step1 = view(rig).offset() - atRelease;
        rig.frame();
        const float step2 = view(rig).offset() - atRelease - step1;
        EXPECT_GT(step1, 0) << "it glides on";
        EXPECT_LT(step2, step1) << "and slows down";
        for (int i = 0; i < 600; ++i) rig.frame();
        EXPECT_EQ(view(rig).speed(), 0) << "until it stops (here at the end of the content)";
        EXPECT_LE(view(rig).offset(), view(rig).maxOffset());
    }
    {
        PresentationRig rig;
        ASSERT_TRUE(rig.load(kScene));
        drag(rig, false);
        rig.frame();
        rig.ui().pointerDown(4, {540, 900});  // a finger catches the list
        const float caught = view(rig).offset();
        rig.frame();
        rig.frame();
        EXPECT_FLOAT_EQ(view(rig).offset(), caught);
        rig.ui().pointerUp(4, {540, 900});
    }
    {
        PresentationRig rig;
        ASSERT_TRUE(rig.load(kScene));
        drag(rig, true);  // the finger rested before letting go
        const float atRelease = view(rig).offset();
        rig.frame();
        EXPECT_FLOAT_EQ(view(rig).offset(), atRelease);
    }
}
