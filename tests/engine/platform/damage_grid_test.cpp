// The damage grid: which cells a frame must draw again, given the frame before.
#include "engine/platform/damage_grid.hpp"

#include <gtest/gtest.h>

#include <vector>

using engine::platform::DamageGrid;
using engine::platform::PixelRect;

namespace {

// One draw as the grid is told of it: the pixels it covers and a number standing for its look. The
// cases pick the hashes by hand, so two draws with the same hash count as the same picture, as
// pawn and movedPawn do.
struct Draw {
    PixelRect bounds;
    std::uint64_t hash;
};

/// Two frames of 320 x 320 pixels (10 x 10 cells): the dirty rectangles of the second.
std::vector<PixelRect> dirtyAfter(const std::vector<Draw>& first, const std::vector<Draw>& second) {
    // One grid takes both frames, because the second is judged against what commit() kept of the
    // first.
    DamageGrid grid;
    grid.beginFrame(320, 320);
    for (const Draw& d : first) grid.add(d.bounds, d.hash);
    grid.findDirty();
    grid.commit();
    grid.beginFrame(320, 320);
    for (const Draw& d : second) grid.add(d.bounds, d.hash);
    // A false answer becomes an empty list, which is what the unchanged frame expects.
    if (!grid.findDirty()) return {};
    return grid.dirtyRects();
}

}  // namespace

TEST(DamageGrid, MarksOnlyTheCellsWhoseDrawsChanged) {
    const Draw clear{{0, 0, 320, 320}, 1};
    const Draw pawn{{40, 40, 20, 20}, 2};
    const Draw movedPawn{{100, 40, 20, 20}, 2};
    const Draw recoloured{{40, 40, 20, 20}, 3};
    const Draw panel{{0, 200, 320, 60}, 4};
    struct Case {
        const char* what;
        std::vector<Draw> first, second;
        std::vector<PixelRect> dirty;
    };
    // Cells are 32 pixels wide. The pawn covers pixels 40 to 59, inside cell 1 (32 to 63), and the
    // moved one 100 to 119, inside cell 3 (96 to 127). The panel's rows 200 to 259 touch cell rows
    // 6 to 8, hence 192 and 32 * 3. The swapped case has the same hashes in both frames, so a cell
    // must also depend on the order of its draws.
    const Case cases[] = {
        {"the same frame again", {clear, pawn, panel}, {clear, pawn, panel}, {}},
        {"a draw changed in place", {clear, pawn}, {clear, recoloured}, {{32, 32, 32, 32}}},
        {"a draw moved: where it was and where it is",
         {clear, pawn},
         {clear, movedPawn},
         {{32, 32, 32, 32}, {96, 32, 32, 32}}},
        {"two draws swapped in order where they overlap",
         {clear, pawn, recoloured},
         {clear, recoloured, pawn},
         {{32, 32, 32, 32}}},
        {"a draw gone", {clear, pawn, panel}, {clear, pawn}, {{0, 192, 320, 32 * 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(dirtyAfter(c.first, c.second), c.dirty);
    }
}

TEST(DamageGrid, AFrameAfterAnInvalidationOrAResizeIsDrawnWhole) {
    DamageGrid grid;
    grid.beginFrame(320, 320);
    grid.add({0, 0, 320, 320}, 1);
    grid.findDirty();
    grid.commit();
    grid.invalidate();
    grid.beginFrame(320, 320);
    // The same draw as before, so only the invalidation can make the frame count as wholly dirty.
    grid.add({0, 0, 320, 320}, 1);
    EXPECT_TRUE(grid.allDirty());
    grid.findDirty();
    grid.commit();
    grid.beginFrame(320, 352);
    grid.add({0, 0, 320, 352}, 1);
    EXPECT_TRUE(grid.allDirty()) << "another size";
}

TEST(DamageGrid, ADrawThatCannotBeCutTakesAllItsCellsAlong) {
    DamageGrid grid;
    const PixelRect turned{10, 10, 100, 40};  // cells 0..3 of rows 0..1
    grid.beginFrame(320, 320);
    grid.add(turned, 7);
    grid.add({5, 5, 4, 4}, 8);
    grid.findDirty();
    grid.commit();
    grid.beginFrame(320, 320);
    grid.add(turned, 7);
    grid.add({5, 5, 4, 4}, 9);  // only cell 0 changed
    ASSERT_TRUE(grid.findDirty());
    // Row 2 starts at pixel 64, just below the turned draw, so this area stays untouched.
    EXPECT_FALSE(grid.touches({96, 64, 10, 10}));
    // Cell 0 is dirty and under the turned draw, so the draw's other seven cells must be drawn
    // again too.
    EXPECT_TRUE(grid.spread(turned));
    EXPECT_FALSE(grid.spread(turned)) << "nothing new the second time";
    EXPECT_EQ(grid.dirtyRects(), (std::vector<PixelRect>{{0, 0, 128, 64}}));
}
