// Rotated rectangles: where a turned rectangle's corners land (children carried
// round with their parent), taps that land on a turned button and miss the place
// it would have had upright, and a text under a half-turned strip drawn upside
// down on the screen.
#include "engine/ui/button.hpp"
#include "engine/ui/rect_transform.hpp"
#include "support/presentation_rig.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <map>
#include <string>

using engine::Vec2;
using testing_support::Picture;
using testing_support::PresentationRig;

namespace {

// Screen canvas 1080 x 1920, centre (540, 960). Strips are 400 x 100 and centred
// unless said otherwise, so upright they cover x 340..740, y 910..1010 (y up).
const char* kCorners = R"({"name": "S", "objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Upright", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [400, 100]}}]},
    {"name": "Half", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [400, 100], "rotation": 180}}],
     "children": [
       {"name": "Tip", "components": [{"type": "RectTransform", "fields": {
          "anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "pivot": [1, 0.5], "sizeDelta": [50, 50]}}]},
       {"name": "Back", "components": [{"type": "RectTransform", "fields": {
          "anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "pivot": [1, 0.5], "sizeDelta": [50, 50],
          "rotation": 180}}]}]},
    {"name": "Quarter", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [400, 100], "rotation": 90}}]},
    {"name": "Clockwise", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [400, 100], "rotation": -90}}]},
    {"name": "Corner pivot", "components": [{"type": "RectTransform", "fields": {
       "sizeDelta": [400, 100], "pivot": [0, 0], "rotation": 90}}]},
    {"name": "Eighth", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [400, 100], "rotation": 45}}]},
    {"name": "Round", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [400, 100], "rotation": 720}}]}
  ]}]})";

}  // namespace

TEST(UiRotation, ATurnedRectanglesCornersLandWhereTheTurnTakesThem) {
    PresentationRig rig;
    ASSERT_TRUE(rig.load(kCorners));
    // Corners in the order laid out: bottom-left, top-left, top-right, bottom-right.
    const struct {
        const char* path;
        std::array<Vec2, 4> corners;
    } cases[] = {
        {"Canvas/Upright", {{{340, 910}, {340, 1010}, {740, 1010}, {740, 910}}}},
        {"Canvas/Half", {{{740, 1010}, {740, 910}, {340, 910}, {340, 1010}}}},
        // Laid out at the strip's right end (x 690..740), carried round to its left end.
        {"Canvas/Half/Tip", {{{390, 985}, {390, 935}, {340, 935}, {340, 985}}}},
        // A half turn of its own about the strip's right end under the strip's
        // half turn about its centre: upright again, moved to the far end.
        {"Canvas/Half/Back", {{{290, 935}, {290, 985}, {340, 985}, {340, 935}}}},
        {"Canvas/Quarter", {{{590, 760}, {490, 760}, {490, 1160}, {590, 1160}}}},
        {"Canvas/Clockwise", {{{490, 1160}, {590, 1160}, {590, 760}, {490, 760}}}},
        // Turned about its bottom-left corner, which stays put.
        {"Canvas/Corner pivot", {{{540, 960}, {440, 960}, {440, 1360}, {540, 1360}}}},
        {"Canvas/Eighth", {{{433.934f, 783.223f}, {363.223f, 853.934f}, {646.066f, 1136.777f}, {716.777f, 1066.066f}}}},
        {"Canvas/Round", {{{340, 910}, {340, 1010}, {740, 1010}, {740, 910}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::array<Vec2, 4> got = engine::ui::cornersOf(rig.object(c.path));
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << "corner " << i);
            EXPECT_NEAR(got[i].x, c.corners[i].x, 0.01f);
            EXPECT_NEAR(got[i].y, c.corners[i].y, 0.01f);
        }
    }
    // The layout itself never sees a rotation.
    EXPECT_EQ(rig.object("Canvas/Half").getComponent<engine::ui::RectTransform>()->rect(),
              (engine::ui::UiRect{340, 910, 400, 100}));
    // The screen box of a turned rectangle is the upright box around it (y down).
    EXPECT_EQ(rig.ui().screenRect(rig.object("Canvas/Quarter")), (engine::platform::RectF{490, 760, 100, 400}));
}

namespace {

// A control strip turned half round, as for a player across the table: Left sits
// at the strip's own left end (upright x 140..240 on the screen), Right at its
// right end (x 840..940); the strip spans the screen's y 285..435. Two single
// buttons are turned a quarter and an eighth.
const char* kTurnedButtons = R"({"name": "S", "objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Strip", "components": [
       {"type": "RectTransform", "fields": {"sizeDelta": [800, 150], "anchoredPosition": [0, 600], "rotation": 180}},
       {"type": "Image", "fields": {"raycastTarget": false}}],
     "children": [
       {"name": "Left", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
                                               "sizeDelta": [100, 120]}},
          {"type": "Image"}, {"type": "Button"}]},
       {"name": "Right", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "pivot": [1, 0.5],
                                               "sizeDelta": [100, 120]}},
          {"type": "Image"}, {"type": "Button"}]}]},
    {"name": "Quarter", "components": [
       {"type": "RectTransform", "fields": {"sizeDelta": [400, 100], "rotation": 90}},
       {"type": "Image"}, {"type": "Button"}]},
    {"name": "Eighth", "components": [
       {"type": "RectTransform", "fields": {"sizeDelta": [400, 100], "anchoredPosition": [0, -600], "rotation": 45}},
       {"type": "Image"}, {"type": "Button"}]}]}]})";

}  // namespace

TEST(UiRotation, ATapHitsATurnedButtonWhereItIsDrawn) {
    // Screen points, y down.
    const struct {
        const char* what;
        Vec2 at;
        const char* clicked;  // nullptr: nothing acts
    } cases[] = {
        {"Left, turned to the strip's right end", {890, 360}, "Left"},
        {"where Left would be upright is Right now", {190, 360}, "Right"},
        {"the middle of the strip holds no button", {540, 360}, nullptr},
        {"the quarter-turned button stands upright", {540, 800}, "Quarter"},
        {"where the quarter-turned button would lie flat", {700, 960}, nullptr},
        {"along the eighth-turned button's rising axis", {646, 1454}, "Eighth"},
        {"its far end upright, off the turned one", {720, 1560}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PresentationRig rig;
        ASSERT_TRUE(rig.load(kTurnedButtons));
        std::map<std::string, int> clicks;
        for (const char* name : {"Canvas/Strip/Left", "Canvas/Strip/Right", "Canvas/Quarter", "Canvas/Eighth"}) {
            auto& b = rig.component<engine::ui::Button>(name);
            const std::string key = b.gameObject().name();
            b.clicked.subscribe(b.gameObject().ref(), [&clicks, key] { ++clicks[key]; });
        }
        rig.ui().tap(c.at);
        int total = 0;
        for (const auto& [name, n] : clicks) total += n;
        if (c.clicked == nullptr) {
            EXPECT_EQ(total, 0);
        } else {
            EXPECT_EQ(clicks[c.clicked], 1);
            EXPECT_EQ(total, 1);
        }
    }
}

TEST(UiRotation, AButtonsCentreOnTheScreenIsWhereItWasTurnedTo) {
    PresentationRig rig;
    ASSERT_TRUE(rig.load(kTurnedButtons));
    EXPECT_EQ(rig.centreOf("Canvas/Strip/Left"), (Vec2{890, 360}));
    EXPECT_EQ(rig.centreOf("Canvas/Strip/Right"), (Vec2{190, 360}));
}

namespace {

std::string textScene(float rotation) {
    return R"({"name": "S", "objects": [
  {"name": "Camera", "components": [{"type": "Camera", "fields": {"backgroundColor": [0, 0, 0, 1]}}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Strip", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [800, 200], "rotation": )" +
           std::to_string(rotation) + R"(}}],
     "children": [{"name": "Score", "components": [
       {"type": "Text", "fields": {"text": "Score: 1/3", "fontSize": 90, "color": [1, 1, 1, 1]}}]}]}]}]})";
}

/// Whether a pixel is lit by the white text.
bool lit(const Picture& p, int x, int y) { return p.at(x, y).r > 128; }

}  // namespace

TEST(UiRotation, ATextUnderAHalfTurnedStripIsDrawnUpsideDown) {
    const auto dir = std::filesystem::temp_directory_path() / ("mazebags-rotation-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto shoot = [&](float rotation, const std::string& name, std::vector<engine::platform::DrawRecord>* draws) {
        PresentationRig rig(PresentationRig::Drawing::Headless);
        EXPECT_TRUE(rig.drawing());
        EXPECT_TRUE(rig.load(textScene(rotation)));
        const std::string file = (dir / name).string();
        rig.render().requestScreenshot(file);
        rig.renderer().setRecording(true);
        rig.frame();
        if (draws != nullptr) *draws = rig.renderer().recorded();
        return file;
    };
    std::vector<engine::platform::DrawRecord> turnedDraws;
    const Picture upright(shoot(0, "upright.png", nullptr));
    const Picture turned(shoot(180, "turned.png", &turnedDraws));
    ASSERT_TRUE(upright.ok());
    ASSERT_TRUE(turned.ok());

    // The text is drawn once, half turned, centred where the strip is.
    ASSERT_EQ(turnedDraws.size(), 1u);
    EXPECT_EQ(turnedDraws[0].angleDegrees, 180);
    const auto& d = turnedDraws[0].destination;
    EXPECT_NEAR(d.x + d.w / 2, 540, 1);
    EXPECT_NEAR(d.y + d.h / 2, 960, 1);

    // The strip covers x 140..940, y 860..1060 on the screen. Turned, each pixel
    // shows what the upright picture has at the point opposite the centre, give
    // or take the one pixel by which a half-pixel position rounds the other way.
    int litUpright = 0;
    int matchSelf = 0;  // the upright text against its own reflection
    for (int y = 860; y < 1060; ++y) {
        for (int x = 140; x < 940; ++x) {
            if (!lit(upright, x, y)) continue;
            ++litUpright;
            if (lit(upright, 1079 - x, 1919 - y)) ++matchSelf;
        }
    }
    ASSERT_GT(litUpright, 1000) << "the text is drawn";
    EXPECT_LT(matchSelf, litUpright * 60 / 100) << "the text does not read the same upside down";
    int bestMatch = 0;
    int bestStray = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            int match = 0;
            int stray = 0;  // lit when turned where the upright text is dark
            for (int y = 860; y < 1060; ++y) {
                for (int x = 140; x < 940; ++x) {
                    const bool was = lit(upright, 1079 - x + dx, 1919 - y + dy);
                    const bool is = lit(turned, x, y);
                    if (was && is) ++match;
                    if (is && !was) ++stray;
                }
            }
            if (match > bestMatch) bestMatch = match, bestStray = stray;
        }
    }
    EXPECT_GT(bestMatch, litUpright * 97 / 100) << "turned, the text is the upright one upside down";
    EXPECT_LT(bestStray, litUpright * 3 / 100);
}
