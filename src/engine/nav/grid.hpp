// The walkable grid that path-finding runs on: one byte per cell, connected
// regions labelled once per scan, and a line-of-sight test for smoothing.
#pragma once

#include "engine/base/math.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace engine::nav {

/// A rectangle of cells over the world, row 0 at the bottom (y up). Cells are
/// stored with a blocked border one cell wide around them, so a search can step
/// to any neighbour without a bounds check. A node is an index into that padded
/// storage; node(x, y) and nodeAt(point) convert to it.
class NavGrid {
public:
    /// `width` x `height` cells of `cellSize`, the lower-left corner at `origin`; all walkable.
    void reset(int width, int height, Vec2 origin, float cellSize);

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] float cellSize() const { return cellSize_; }
    [[nodiscard]] Vec2 origin() const { return origin_; }
    [[nodiscard]] int stride() const { return width_ + 2; }
    /// Size of the padded storage: every node index is below it.
    [[nodiscard]] std::size_t nodeCount() const { return walkable_.size(); }

    [[nodiscard]] bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    [[nodiscard]] int node(int x, int y) const { return (y + 1) * stride() + (x + 1); }
    [[nodiscard]] int cellX(int node) const { return node % stride() - 1; }
    [[nodiscard]] int cellY(int node) const { return node / stride() - 1; }
    /// The node under a world point, or -1 outside the grid.
    [[nodiscard]] int nodeAt(Vec2 world) const;
    /// The world centre of a node's cell.
    [[nodiscard]] Vec2 center(int node) const;

    [[nodiscard]] bool walkable(int node) const { return walkable_[static_cast<std::size_t>(node)] != 0; }
    void setWalkable(int x, int y, bool walkable);
    [[nodiscard]] const std::uint8_t* walkableData() const { return walkable_.data(); }
    [[nodiscard]] int walkableCount() const;

    /// Labels the 4-connected walkable regions (1, 2, ...) and works out each
    /// cell's moves (see moves()). Call after editing cells.
    void computeComponents();
    /// The region of a walkable node (0 for a blocked one). Two nodes in different
    /// regions have no path between them, so a search need not even start.
    [[nodiscard]] int component(int node) const { return component_[static_cast<std::size_t>(node)]; }

    /// The moves out of a walkable node as of the last computeComponents(), one
    /// bit per neighbour in the order of kMoveSteps: bits 0-3 the straight steps
    /// to walkable cells, bits 4-7 the diagonal steps whose cell and both cells
    /// beside it are walkable (so a diagonal never cuts a wall's corner).
    [[nodiscard]] std::uint8_t moves(int node) const { return moves_[static_cast<std::size_t>(node)]; }
    /// The node offsets of the eight moves, in bit order: +x, -x, +y, -y, then
    /// (+x,+y), (-x,+y), (+x,-y), (-x,-y).
    [[nodiscard]] std::array<int, 8> moveSteps() const;
    static constexpr std::uint8_t kStraightMoves = 0x0F;

    /// The walkable node nearest to `world` within `rings` cells around the cell
    /// under it, in region `region` (0: any); -1 when there is none.
    [[nodiscard]] int nearestWalkable(Vec2 world, int rings, int region) const;

    /// Whether a square of half-size `margin` (in cells) moved along the segment
    /// from `a` to `b` touches walkable cells only. Exact, not sampled: it visits
    /// each column the swept square crosses and the rows it spans there.
    [[nodiscard]] bool clearLine(Vec2 a, Vec2 b, float margin) const;

    /// The largest margin, up to `cap` (in cells), that a square round `point`
    /// may have and still touch walkable cells only; 0 in a blocked cell. How much
    /// room a mover has where it stands.
    [[nodiscard]] float freeMargin(Vec2 point, float cap) const;

private:
    int width_ = 0;
    int height_ = 0;
    float cellSize_ = 1;
    Vec2 origin_;
    std::vector<std::uint8_t> walkable_;
    std::vector<std::int32_t> component_;
    std::vector<std::uint8_t> moves_;
    std::vector<std::int32_t> queue_;
};

}  // namespace engine::nav
