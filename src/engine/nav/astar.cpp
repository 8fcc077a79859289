#include "engine/nav/astar.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>

namespace engine::nav {

void GridPathfinder::prepare(const NavGrid& grid) {
    nodes_.assign(grid.nodeCount(), Node{});
    // The buckets keep whatever room they grew to between searches.
    for (auto& bucket : buckets_) bucket.clear();
    stamp_ = 0;
}

bool GridPathfinder::search(const NavGrid& grid, int start, int goal, bool diagonals, std::vector<int>& out) {
    out.clear();
    expanded_ = 0;
    cost_ = 0;
    if (nodes_.size() != grid.nodeCount()) prepare(grid);
    const auto n = static_cast<int>(grid.nodeCount());
    if (start < 0 || goal < 0 || start >= n || goal >= n) return false;
    if (!grid.walkable(start) || !grid.walkable(goal)) return false;
    if (grid.component(start) != grid.component(goal)) return false;

    if (++stamp_ == 0) {
        for (Node& node : nodes_) node.stamp = 0;
        stamp_ = 1;
    }
    const int stride = grid.stride();
    const int goalX = goal % stride;
    const int goalY = goal / stride;
    // Takes the cell's coordinates, not its node: the expanded node's are worked out
    // once and its neighbours' follow by adding, which keeps divisions out of the
    // inner loop.
    auto heuristic = [&](int x, int y) -> std::uint32_t {
        const auto dx = static_cast<std::uint32_t>(std::abs(x - goalX));
        const auto dy = static_cast<std::uint32_t>(std::abs(y - goalY));
        if (!diagonals) return kStraightCost * (dx + dy);
        return kStraightCost * std::max(dx, dy) + (kDiagonalCost - kStraightCost) * std::min(dx, dy);
    };
    const std::array<int, 8> step = grid.moveSteps();
    const int stepX[8] = {1, -1, 0, 0, 1, -1, 1, -1};
    const int stepY[8] = {0, 0, 1, -1, 1, 1, -1, -1};
    const std::uint8_t allowed = diagonals ? 0xFF : NavGrid::kStraightMoves;

    for (auto& bucket : buckets_) bucket.clear();
    Node& first = nodes_[static_cast<std::size_t>(start)];
    first.stamp = stamp_;
    first.g = 0;
    first.parent = -1;
    first.closed = false;

    std::uint32_t f = heuristic(start % stride, start / stride);
    std::size_t open = 1;
    buckets_[f % kBuckets].push_back({start, 0, start % stride, start / stride});

    auto relax = [&](int from, int to, int x, int y, std::uint32_t g) {
        Node& node = nodes_[static_cast<std::size_t>(to)];
        if (node.stamp != stamp_) {
            node.stamp = stamp_;
            node.closed = false;
        } else if (node.closed || g >= node.g) {
            return;
        }
        node.g = g;
        node.parent = from;
        // f never falls (the heuristic is consistent) and rises by less than kBuckets.
        buckets_[(g + heuristic(x, y)) % kBuckets].push_back({to, g, x, y});
        ++open;
    };

    while (open > 0) {
        auto& bucket = buckets_[f % kBuckets];
        if (bucket.empty()) {
            ++f;
            continue;
        }
        // Last in, first out: among equal f the node reached last, usually the
        // deepest, is expanded first, which keeps ties from fanning out.
        const OpenItem item = bucket.back();
        bucket.pop_back();
        --open;
        const int cur = item.node;
        Node& node = nodes_[static_cast<std::size_t>(cur)];
        // A node reached again more cheaply was pushed once more; the older
        // entry is stale (or the node already closed) and is dropped here.
        if (node.closed || item.g != node.g) continue;
        node.closed = true;
        if (cur == goal) {
            cost_ = node.g;
            for (int at = goal; at != -1; at = nodes_[static_cast<std::size_t>(at)].parent) out.push_back(at);
            std::reverse(out.begin(), out.end());
            return true;
        }
        ++expanded_;
        const std::uint32_t g = node.g;
        const int x = item.x;
        const int y = item.y;
        for (unsigned moves = grid.moves(cur) & allowed; moves != 0; moves &= moves - 1) {
            const int i = std::countr_zero(moves);
            relax(cur, cur + step[i], x + stepX[i], y + stepY[i], g + (i < 4 ? kStraightCost : kDiagonalCost));
        }
    }
    return false;
}

// ---- Smoothing --------------------------------------------------------------------------

void smoothPath(const NavGrid& grid, const std::vector<Vec2>& points, float margin, std::vector<Vec2>& out,
                float firstMargin) {
    if (firstMargin < 0) firstMargin = margin;
    out.clear();
    if (points.empty()) return;
    out.push_back(points.front());
    std::size_t anchor = 0;
    while (anchor + 1 < points.size()) {
        // Neighbours in the chain are always joined; beyond that, as far as the line reaches.
        std::size_t next = anchor + 1;
        for (std::size_t j = anchor + 2; j < points.size(); ++j) {
            if (!grid.clearLine(points[anchor], points[j], anchor == 0 ? firstMargin : margin)) break;
            next = j;
        }
        out.push_back(points[next]);
        anchor = next;
    }
}

}  // namespace engine::nav
