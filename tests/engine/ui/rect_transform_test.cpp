// Anchor, pivot and docking arithmetic of UI rectangles (y up, canvas units), and
// the same rectangles as the hit tests see them on the screen (y down).
#include "engine/ui/rect_transform.hpp"
#include "support/presentation_rig.hpp"

#include <gtest/gtest.h>

using engine::Vec2;
using engine::ui::Edge;
using engine::ui::RectTransform;
using engine::ui::UiRect;

namespace {

// Parent rectangle for most cases. With y up, y 0 is the bottom edge and 1920 the top, so expected
// values near 1720 lie close to the top of the screen.
constexpr UiRect kScreen{0, 0, 1080, 1920};

// Compares field by field with gtest's float tolerance, because the expected values come out of
// fractional anchors and pivots. The checks don't stop the test, so one run shows every field that
// is off.
void expectRect(const UiRect& got, const UiRect& want) {
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
    EXPECT_FLOAT_EQ(got.w, want.w);
    EXPECT_FLOAT_EQ(got.h, want.h);
}

}  // namespace

// The size is the anchors' span plus sizeDelta. The pivot point is the anchored position added to
// the anchors, and the lower-left corner lies pivot times size before it. The header has anchors
// spanning 1080 x 0 at y 1920, so its size is 1040 x 180, its pivot point is (540, 1900) and its
// corner is (540 - 520, 1900 - 180) = (20, 1720).
TEST(RectTransform, AnchorsPivotPositionAndSizePlaceTheRectangle) {
    const struct {
        const char* what;
        UiRect parent;
        // sizeDelta is the plain size only where the two anchors coincide. Between stretched
        // anchors it is added to their span, so -40 with a centred pivot leaves a margin of 20 on
        // both sides.
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        UiRect want;
    } cases[] = {
        {"centred, fixed size",
         kScreen,
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 100},
         {490, 910, 100, 100}},
        {"stretched over the parent", kScreen, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, kScreen},
        {"stretched with a margin", kScreen, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20, 1040, 1880}},
        {"a header along the top", kScreen, {0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {-40, 180}, {20, 1720, 1040, 180}},
        {"bottom-left corner, pivot at its corner",
         kScreen,
         {0, 0},
         {0, 0},
         {0, 0},
         {40, 140},
         {160, 160},
         {40, 140, 160, 160}},
        {"top-right corner, pivot at its corner",
         kScreen,
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {200, 100},
         {870, 1810, 200, 100}},
        {"pivot off-centre moves the box, not the pivot point",
         kScreen,
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 1},
         {0, 0},
         {100, 50},
         {540, 910, 100, 50}},
        {"inside an offset parent, stretched across half of it",
         {100, 200, 400, 300},
         {0.25f, 0.5f},
         {0.75f, 0.5f},
         {0, 0.5f},
         {5, 0},
         {10, 50},
         {205, 325, 210, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform rt;
        rt.setAnchors(c.anchorMin, c.anchorMax);
        rt.setPivot(c.pivot);
        rt.setAnchoredPosition(c.position);
        rt.setSizeDelta(c.sizeDelta);
        // The parent is passed in, so no scene is needed. In the offset parent the anchors span x
        // 200..400 at y 350, which gives x 200 + 5, width 200 + 10 and y 350 - 25.
        expectRect(rt.resolve(c.parent), c.want);
    }
}

// The expected box follows from edge, inset and size alone: at the top y is 1920 - 20 - 180 =
// 1720, at the bottom it is the inset. Rows that differ just in the pivot must therefore give the
// same rectangle.
TEST(RectTransform, DockingSetsOnlyTheAxisAcrossTheEdgeWhateverThePivot) {
    const struct {
        const char* what;
        Edge edge;
        float inset, size;
        Vec2 pivot;
        UiRect want;
    } cases[] = {
        // Across: 20 from each side of the 1080-wide parent (the horizontal setup stays).
        {"top, pivot centre", Edge::Top, 20, 180, {0.5f, 0.5f}, {20, 1720, 1040, 180}},
        {"top, pivot at the bottom", Edge::Top, 20, 180, {0.5f, 0}, {20, 1720, 1040, 180}},
        {"top, pivot at the top", Edge::Top, 20, 180, {0.5f, 1}, {20, 1720, 1040, 180}},
        {"top, no inset", Edge::Top, 0, 300, {0.5f, 0.25f}, {20, 1620, 1040, 300}},
        {"bottom, pivot centre", Edge::Bottom, 30, 200, {0.5f, 0.5f}, {20, 30, 1040, 200}},
        {"bottom, pivot at the top", Edge::Bottom, 30, 200, {0.5f, 1}, {20, 30, 1040, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform rt;
        rt.setAnchors({0, 0.5f}, {1, 0.5f});
        rt.setPivot(c.pivot);
        // 333 here and the height 77 below are leftovers that docking has to overwrite. If either
        // survived, the box would miss its expected y or height.
        rt.setAnchoredPosition({0, 333});
        rt.setSizeDelta({-40, 77});
        rt.setInsetAndSizeFromParentEdge(c.edge, c.inset, c.size);
        expectRect(rt.resolve(kScreen), c.want);
        // The horizontal anchors are untouched by docking to the top or bottom.
        EXPECT_EQ(rt.anchorMin().x, 0);
        EXPECT_EQ(rt.anchorMax().x, 1);
    }
}

// The height of 200 and y 860 come from the transform's defaults: centred vertically, 960 - 100.
// Docking replaces the width of 50, and on the right x is 1080 - 10 - 300 = 770 in spite of the
// off-centre pivot.
TEST(RectTransform, DockingToTheSidesKeepsTheHeight) {
    const struct {
        Edge edge;
        float inset, size;
        UiRect want;
    } cases[] = {
        {Edge::Left, 10, 300, {10, 860, 300, 200}},
        {Edge::Right, 10, 300, {770, 860, 300, 200}},
    };
    for (const auto& c : cases) {
        RectTransform rt;
        rt.setSizeDelta({50, 200});
        rt.setPivot({0.3f, 0.5f});
        rt.setInsetAndSizeFromParentEdge(c.edge, c.inset, c.size);
        expectRect(rt.resolve(kScreen), c.want);
    }
}

TEST(RectTransform, NestedRectanglesReachTheScreenWithYDown) {
    testing_support::PresentationRig rig;
    ASSERT_TRUE(rig.load(R"({"name": "S", "objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Bar", "components": [{"type": "RectTransform", "fields": {
            "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 200]}}],
         "children": [
          {"name": "Icon", "components": [{"type": "RectTransform", "fields": {
              "anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5], "sizeDelta": [150, -20],
              "anchoredPosition": [30, 0]}}]},
          {"name": "Fill"}]}]}]})"));
    // Bar hangs from the canvas's top edge, at y 1720..1920 with y up, which becomes 0..200 once y
    // is flipped.
    const auto bar = rig.ui().screenRect(rig.object("Canvas/Bar"));
    EXPECT_EQ(bar, (engine::platform::RectF{0, 0, 1080, 200}));
    // Icon resolves against Bar, not the canvas: its height is 200 - 20 = 180, centred to leave 10
    // above and below, and its x is Bar's left edge plus 30.
    const auto icon = rig.ui().screenRect(rig.object("Canvas/Bar/Icon"));
    EXPECT_EQ(icon, (engine::platform::RectF{30, 10, 150, 180}));
    // An object without a rectangle fills its parent's.
    EXPECT_EQ(rig.ui().screenRect(rig.object("Canvas/Bar/Fill")), bar);
}
