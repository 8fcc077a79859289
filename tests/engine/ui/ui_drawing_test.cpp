// What the UI draws, read back from headless frames: a text is rasterised once and
// again only when what shapes it changes; an image fills part of its rectangle
// from the side, the bottom, or round the clock.
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "support/presentation_rig.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

using testing_support::Picture;
using testing_support::PresentationRig;

// The counter in the renderer's stats keeps growing, so the test follows it as a running total.
// The steps act on one and the same label and build on each other: "the same text set again" must
// come before "new text", and "shown again" needs the hiding step before it.
TEST(UiText, APictureIsRasterisedOnceAndAgainOnlyWhenTheTextOrSizeChanges) {
    PresentationRig rig(PresentationRig::Drawing::Headless);
    ASSERT_TRUE(rig.drawing());
    // Frames are to be drawn even when nothing changes, so a count that stays put speaks of a
    // reused picture and not of a frame that was left out.
    rig.render().setDrawEveryFrame(true);
    ASSERT_TRUE(rig.load(R"({"name": "S", "objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Score", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [600, 100]}},
                                         {"type": "Text", "fields": {"text": "Score 0"}}]},
        {"name": "Hint", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [600, 100],
                                                                         "anchoredPosition": [0, 300]}},
                                        {"type": "Text", "fields": {"text": "Swipe to move"}}]}]}]})"));
    auto rasterised = [&] { return rig.renderer().stats().textsRasterised; };
    auto& score = rig.component<engine::ui::Text>("Canvas/Score");
    const auto afterFirst = rasterised();
    // One picture for each of the two labels, made by the time load returns. The Hint label is not
    // touched again, so later growth has to come from Score.
    EXPECT_EQ(afterFirst, 2u);
    const struct {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; each gets the
        // label as its argument.
        void (*change)(engine::ui::Text&);
        unsigned more;
    } steps[] = {
        {"nothing changes", [](engine::ui::Text&) {}, 0},
        {"the same text set again", [](engine::ui::Text& t) { t.setText("Score 0"); }, 0},
        {"a new colour is only a tint",
         [](engine::ui::Text& t) {
             t.setColor({1, 0, 0, 1});
         },
         0},
        {"new text", [](engine::ui::Text& t) { t.setText("Score 1"); }, 1},
        {"a new size", [](engine::ui::Text& t) { t.setFontSize(60); }, 1},
        {"bold", [](engine::ui::Text& t) { t.setBold(true); }, 1},
        {"hidden: nothing to draw", [](engine::ui::Text& t) { t.gameObject().setActive(false); }, 0},
        {"shown again as it was", [](engine::ui::Text& t) { t.gameObject().setActive(true); }, 0},
    };
    // Goes 2, 3 with the new text, 4 with the new size, 5 with bold, and stays 5 through hiding
    // and showing.
    auto total = afterFirst;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.change(score);
        // Several frames per step tell a single new picture from one made on every frame: the
        // latter would add five where one is expected.
        for (int i = 0; i < 5; ++i) rig.frame();
        total += s.more;
        EXPECT_EQ(rasterised(), total);
    }
}

namespace {

// A white image on a black background, so one colour channel is enough to tell a filled point from
// an empty one.
const char* kFillScene = R"({"name": "S", "objects": [
  {"name": "Camera", "components": [{"type": "Camera", "fields": {"backgroundColor": [0, 0, 0, 1]}}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Bar", "components": [
       {"type": "RectTransform", "fields": {"sizeDelta": [800, 800]}},
       {"type": "Image", "fields": {"color": [1, 1, 1, 1]}}]}]}]})";

}  // namespace

TEST(UiImage, FillAmountShowsThePartOfTheImageItSays) {
    // The image covers x 140..940, y 560..1360 on the screen (y down); points are
    // fractions of it from its top-left corner.
    const struct {
        const char* what;
        engine::ui::FillMethod method;
        // Its meaning depends on the method: for horizontal 0 is left and 1 is right, for vertical
        // 0 is bottom and 1 is top. The radial rows use 0, the top.
        int origin;
        // A share of the whole, from 0 to 1. For a radial fill it is a share of the full turn:
        // 0.125 is 45 degrees clockwise from the top. The point (0.6, 0.1) lies about 14 degrees
        // round from the centre and is lit; (0.9, 0.45) lies at about 83 degrees and is dark.
        float amount;
        // Points are chosen on both sides of the fill's edge but not on it, so the exact pixel
        // where the edge falls does not matter.
        std::vector<std::pair<float, float>> lit, dark;
    } cases[] = {
        {"horizontal from the left, a quarter",
         engine::ui::FillMethod::Horizontal,
         0,
         0.25f,
         {{0.05f, 0.5f}, {0.2f, 0.1f}},
         {{0.3f, 0.5f}, {0.9f, 0.5f}}},
        {"horizontal from the right, a quarter",
         engine::ui::FillMethod::Horizontal,
         1,
         0.25f,
         {{0.95f, 0.5f}, {0.8f, 0.9f}},
         {{0.7f, 0.5f}, {0.1f, 0.5f}}},
        {"vertical from the bottom, a third",
         engine::ui::FillMethod::Vertical,
         0,
         1.0f / 3,
         {{0.5f, 0.95f}, {0.1f, 0.7f}},
         {{0.5f, 0.6f}, {0.5f, 0.1f}}},
        {"vertical from the top, a third",
         engine::ui::FillMethod::Vertical,
         1,
         1.0f / 3,
         {{0.5f, 0.05f}, {0.9f, 0.3f}},
         {{0.5f, 0.4f}, {0.5f, 0.9f}}},
        {"radial from the top, a quarter (the top-right corner)",
         engine::ui::FillMethod::Radial,
         0,
         0.25f,
         {{0.75f, 0.25f}, {0.95f, 0.05f}},
         {{0.25f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}}},
        {"radial from the top, three quarters",
         engine::ui::FillMethod::Radial,
         0,
         0.75f,
         {{0.75f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}},
         {{0.25f, 0.25f}, {0.1f, 0.1f}}},
        {"radial from the top, an eighth",
         engine::ui::FillMethod::Radial,
         0,
         0.125f,
         {{0.6f, 0.1f}},
         {{0.9f, 0.45f}, {0.4f, 0.1f}}},
        {"nothing filled", engine::ui::FillMethod::Horizontal, 0, 0, {}, {{0.5f, 0.5f}, {0.05f, 0.05f}}},
        {"all filled", engine::ui::FillMethod::Radial, 0, 1, {{0.05f, 0.05f}, {0.5f, 0.5f}, {0.95f, 0.95f}}, {}},
    };
    // The process id keeps test processes that run at the same time from writing over each other's
    // picture.
    const auto dir = std::filesystem::temp_directory_path() / ("mazebags-fill-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PresentationRig rig(PresentationRig::Drawing::Headless);
        ASSERT_TRUE(rig.drawing());
        ASSERT_TRUE(rig.load(kFillScene));
        auto& image = rig.component<engine::ui::Image>("Canvas/Bar");
        image.setFillMethod(c.method);
        image.setFillAmount(c.amount);
        image.setFillOrigin(c.origin);
        const std::string file = (dir / "fill.png").string();
        // The request has to come before the frame that serves it, and the file is read after that
        // frame. Every case uses the same file name, so a picture must be read before the next
        // case replaces it.
        rig.render().requestScreenshot(file);
        rig.frame();
        Picture shot(file);
        ASSERT_TRUE(shot.ok());
        // The point arithmetic below holds for a 1080 x 1920 frame alone: (1080 - 800) / 2 = 140
        // and (1920 - 800) / 2 = 560.
        ASSERT_EQ(shot.width(), 1080);
        ASSERT_EQ(shot.height(), 1920);
        // Turns a fraction of the image into a screen pixel: (0.05, 0.5) becomes (140 + 40, 560 +
        // 400) = (180, 960).
        auto at = [&](std::pair<float, float> f) {
            return shot.at(static_cast<int>(140 + f.first * 800), static_cast<int>(560 + f.second * 800));
        };
        for (const auto& p : c.lit) {
            SCOPED_TRACE(testing::Message() << "lit at " << p.first << ", " << p.second);
            // White is 255 and black 0; the limits of 200 and 50 leave room for small differences
            // in drawing.
            EXPECT_GT(at(p).r, 200);
        }
        for (const auto& p : c.dark) {
            SCOPED_TRACE(testing::Message() << "dark at " << p.first << ", " << p.second);
            EXPECT_LT(at(p).r, 50);
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(UiImage, ASlicedImageKeepsItsCornersAndStretchesTheRest) {
    PresentationRig rig(PresentationRig::Drawing::Headless);
    ASSERT_TRUE(rig.drawing());
    // A square rounded panel drawn five times wider than high.
    ASSERT_TRUE(rig.load(R"({"name": "S", "objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Panel", "components": [
           {"type": "RectTransform", "fields": {"sizeDelta": [1000, 200]}},
           {"type": "Image", "fields": {"sprite": "UI/panel", "imageType": "sliced"}}]}]}]})"));
    rig.render().setDrawEveryFrame(true);
    // Recording has to be on before the frame whose draws are to be inspected.
    rig.renderer().setRecording(true);
    rig.frame();
    const auto& draws = rig.renderer().recorded();
    // Three columns by three rows. The checks rely on the drawing order: the first piece is the
    // top-left corner and the last the bottom-right one.
    ASSERT_EQ(draws.size(), 9u);
    // The panel centred on a 1080 x 1920 screen: (1080 - 1000) / 2 = 40 and (1920 - 200) / 2 =
    // 860.
    const engine::platform::RectF box{40, 860, 1000, 200};
    const auto& first = draws.front();
    const auto& last = draws.back();
    // Corners: square, a quarter of the shorter side, at the box's corners.
    EXPECT_NEAR(first.destination.w, 50, 1);
    EXPECT_NEAR(first.destination.h, 50, 1);
    EXPECT_EQ(first.destination.x, box.x);
    EXPECT_EQ(first.destination.y, box.y);
    EXPECT_NEAR(last.destination.x + last.destination.w, box.x + box.w, 0.5);
    EXPECT_NEAR(last.destination.y + last.destination.h, box.y + box.h, 0.5);
    EXPECT_NEAR(last.destination.w, 50, 1);
    // The pieces tile the box without gaps.
    float area = 0;
    // With edges of 50 the corners give 4 x 2500, the top and bottom strips 2 x 900 x 50, the
    // sides 2 x 50 x 100 and the middle 900 x 100, together 200000 = 1000 x 200.
    for (const auto& d : draws) area += d.destination.w * d.destination.h;
    EXPECT_NEAR(area, box.w * box.h, 1);
    // The corner's source is the texture's own corner, as square as it is drawn.
    ASSERT_TRUE(first.hasSource);
    EXPECT_EQ(first.source.x, 0);
    EXPECT_EQ(first.source.w, first.source.h);

    // A fill still draws the whole sprite, cut.
    auto& image = rig.component<engine::ui::Image>("Canvas/Panel");
    // From here on the record is replaced by a new frame, so everything read through `draws`,
    // `first` and `last` has to be checked above.
    image.setFillMethod(engine::ui::FillMethod::Horizontal);
    image.setFillAmount(0.5f);
    rig.frame();
    // One draw and not ten: a filled image is not sliced, and the record holds the latest frame
    // without the nine pieces of the one before.
    EXPECT_EQ(rig.renderer().recorded().size(), 1u);
}

TEST(UiImage, PreserveAspectFitsTheSpriteInsideItsRectangle) {
    PresentationRig rig(PresentationRig::Drawing::Headless);
    ASSERT_TRUE(rig.drawing());
    // UI/button is 512 x 192: in a 400 x 400 square it is 400 x 150, centred.
    ASSERT_TRUE(rig.load(R"({"name": "S", "objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Fit", "components": [
           {"type": "RectTransform", "fields": {"sizeDelta": [400, 400]}},
           {"type": "Image", "fields": {"sprite": "UI/button", "preserveAspect": true}}]},
        {"name": "Fill", "components": [
           {"type": "RectTransform", "fields": {"sizeDelta": [400, 400], "anchoredPosition": [0, 600]}},
           {"type": "Image", "fields": {"sprite": "UI/button"}}]}]}]})"));
    rig.render().setDrawEveryFrame(true);
    rig.renderer().setRecording(true);
    rig.frame();
    const auto& draws = rig.renderer().recorded();
    // The draws come in the order of the siblings in the scene, so index 0 is Fit and index 1 is
    // Fill.
    ASSERT_EQ(draws.size(), 2u);
    // The width is the limit: 400 * 192 / 512 = 150 high. Centred on the screen that starts at 540
    // - 200 = 340 and 960 - 75 = 885.
    EXPECT_EQ(draws[0].destination, (engine::platform::RectF{340, 885, 400, 150}));
    // Rasterised at about the size shown, not squeezed from a square picture.
    const auto fitted = rig.renderer().textureSize(draws[0].texture);
    // The sprite's ratio is about 2.67 and a square picture's would be 1, so the tolerance allows
    // for rounded texture sizes but not for a squeezed picture.
    EXPECT_NEAR(static_cast<float>(fitted.w) / static_cast<float>(fitted.h), 512.0f / 192, 0.15f);
    // Without preserveAspect the whole square is filled. The anchored position counts upwards
    // while the screen counts downwards, so +600 puts the centre at 960 - 600 = 360 and the top at
    // 160.
    EXPECT_EQ(draws[1].destination, (engine::platform::RectF{340, 160, 400, 400}));
}
