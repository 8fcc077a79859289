// A* on a NavGrid, on flat arrays sized once per grid, and the string pulling
// that turns a chain of cells into the few straight legs a person would run.
#pragma once

#include "engine/base/math.hpp"
#include "engine/nav/grid.hpp"

#include <cstdint>
#include <vector>

namespace engine::nav {

/// Costs: 10 per straight step, 14 per diagonal one (a diagonal step needs both
/// cells beside it walkable, so paths never cut a wall's corner).
inline constexpr std::uint32_t kStraightCost = 10;
inline constexpr std::uint32_t kDiagonalCost = 14;

/// Search state for one grid, sized by prepare() (or the first search on a grid
/// of a new size). After that warm-up a search allocates nothing, as long as
/// `out` has kept its capacity.
class GridPathfinder {
public:
    /// Sizes the buffers for `grid`.
    void prepare(const NavGrid& grid);

    /// The cheapest path from node `start` to node `goal`, both included, into
    /// `out`. False (and `out` empty) when either is blocked or they are not connected.
    bool search(const NavGrid& grid, int start, int goal, bool diagonals, std::vector<int>& out);

    /// Nodes expanded by the last search.
    [[nodiscard]] int expanded() const { return expanded_; }
    /// Cost of the last path found.
    [[nodiscard]] std::uint32_t cost() const { return cost_; }

private:
    struct Node {
        std::uint32_t g = 0;
        std::int32_t parent = -1;
        std::uint32_t stamp = 0;  // equals the search's stamp once the node was reached
        bool closed = false;      // expanded in this search
    };
    struct OpenItem {
        std::int32_t node;
        std::uint32_t g;  // the cost it was reached with; a cheaper later path makes this item stale
        std::int32_t x;   // the cell's column and row in the padded storage, carried so that
        std::int32_t y;   // expanding it needs no division
    };
    /// The open list is a bucket queue on f (Dial's): with a consistent
    /// heuristic and integer step costs, every f pushed lies between the f being
    /// expanded and that f plus twice the dearest step, so a ring of buckets
    /// indexed by f replaces the binary heap and both push and pop cost O(1).
    static constexpr std::uint32_t kBuckets = 32;  // a power of two above 2 * kDiagonalCost
    static_assert(kBuckets > 2 * kDiagonalCost && (kBuckets & (kBuckets - 1)) == 0);
    std::vector<OpenItem> buckets_[kBuckets];

    std::vector<Node> nodes_;
    std::uint32_t stamp_ = 0;
    int expanded_ = 0;
    std::uint32_t cost_ = 0;
};

/// String pulling over `points` (the mover's position, the turning cells, the
/// goal): keeps the first point, then from each kept point jumps to the farthest
/// later one that NavGrid::clearLine reaches with `margin`, until the last.
/// Legs from the first point use `firstMargin` instead (a mover standing off a
/// cell's centre may run on as close to the walls as it already is).
/// `out` gets the kept points, the first included.
void smoothPath(const NavGrid& grid, const std::vector<Vec2>& points, float margin, std::vector<Vec2>& out,
                float firstMargin = -1);

}  // namespace engine::nav
