// Which parts of the picture changed since the last frame: the output is cut into
// square cells, and each cell keeps a hash of the ordered list of draws that can
// touch it. A cell whose hash is the one of the frame before shows the same
// pixels (the same draws, in the same order, over the same start), so only cells
// whose hash changed are drawn again. With the software renderer, which keeps
// the last picture in its surface, a screen where a pawn moves or a caret blinks
// redraws a few cells instead of the whole output.
//
// Pure arithmetic, no SDL: the window feeds it the draws' bounds and hashes.
#pragma once

#include <cstdint>
#include <vector>

namespace engine::platform {

/// A rectangle in output pixels, half-open: x <= px < x + w.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    [[nodiscard]] bool empty() const { return w <= 0 || h <= 0; }
    [[nodiscard]] PixelRect intersect(const PixelRect& o) const;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

class DamageGrid {
public:
    static constexpr int kCell = 32;

    /// A new frame `width` x `height` pixels: a size that differs from the last
    /// frame's makes all of it dirty.
    void beginFrame(int width, int height);
    /// The pixels on the output are not the last frame's (the window was resized,
    /// uncovered, drawn on by someone else): the next frame is drawn whole.
    void invalidate() { valid_ = false; }
    /// One draw of the frame, in drawing order: `bounds` holds every pixel it can
    /// touch (a larger box is safe, a smaller one is not), `hash` all that decides
    /// its pixels.
    void add(const PixelRect& bounds, std::uint64_t hash);

    /// Once the frame's draws are in: marks the cells whose hash changed. False
    /// when nothing is to be drawn.
    bool findDirty();
    /// A draw that must be redrawn whole or not at all (scaled or turned: SDL
    /// samples a clipped one differently): when it touches a dirty cell, all of
    /// its cells become dirty. True when that marked a cell anew.
    bool spread(const PixelRect& bounds);
    /// Whether `bounds` touches a dirty cell.
    [[nodiscard]] bool touches(const PixelRect& bounds) const;
    /// The dirty cells as few disjoint rectangles (clipped to the output).
    [[nodiscard]] std::vector<PixelRect> dirtyRects() const;
    /// Whether the whole output is dirty.
    [[nodiscard]] bool allDirty() const { return all_; }
    /// How much of the output is dirty, 0 to 1.
    [[nodiscard]] float dirtyShare() const;
    /// The frame was drawn: its hashes are what the next frame compares with.
    void commit();

private:
    [[nodiscard]] bool cellRange(const PixelRect& bounds, int& c0, int& r0, int& c1, int& r1) const;

    int width_ = 0, height_ = 0;
    int columns_ = 0, rows_ = 0;
    bool valid_ = false;  // the output holds the picture whose hashes are in previous_
    bool all_ = true;
    std::vector<std::uint64_t> current_;
    std::vector<std::uint64_t> previous_;
    std::vector<std::uint8_t> dirty_;
};

}  // namespace engine::platform
