#include "engine/nav/astar.hpp"

#include <algorithm>
#include <cstdlib>

namespace engine::nav {

namespace {
std::uint64_t makeKey(std::uint32_t f, std::uint32_t g) {
    return (std::uint64_t(f) << 32) | std::uint64_t(0xFFFFFFFFu - g);
}
}  // namespace

void GridPathfinder::prepare(const NavGrid& grid) {
    nodes_.assign(grid.nodeCount(), Node{});
    heap_.clear();
    // A node sits in the open list once per cheaper path found to it, rarely more
    // than once; room for two entries per node is seldom outgrown, and the list
    // keeps whatever it grew to.
    heap_.reserve(2 * grid.nodeCount());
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
    const std::uint8_t* walk = grid.walkableData();
    const int straight[4] = {1, -1, stride, -stride};
    const int straightX[4] = {1, -1, 0, 0};
    const int straightY[4] = {0, 0, 1, -1};
    // Each diagonal with the two straight steps beside it, then its x and y steps.
    const int diagonal[4][5] = {{stride + 1, 1, stride, 1, 1},
                                {stride - 1, -1, stride, -1, 1},
                                {-stride + 1, 1, -stride, 1, -1},
                                {-stride - 1, -1, -stride, -1, -1}};

    heap_.clear();
    Node& first = nodes_[static_cast<std::size_t>(start)];
    first.stamp = stamp_;
    first.g = 0;
    first.parent = -1;
    first.closed = false;

    // The open list: a binary heap without decrease-key (a cheaper path pushes
    // the node again), so sifting never has to tell the nodes where they sit.
    const auto later = [](const HeapItem& a, const HeapItem& b) { return a.key > b.key; };
    const auto pushItem = [&](HeapItem item) {
        heap_.push_back(item);
        std::push_heap(heap_.begin(), heap_.end(), later);
    };
    const auto popTop = [&] {
        std::pop_heap(heap_.begin(), heap_.end(), later);
        const HeapItem item = heap_.back();
        heap_.pop_back();
        return item;
    };

    pushItem({makeKey(heuristic(start % stride, start / stride), 0), start});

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
        pushItem({makeKey(g + heuristic(x, y), g), to});
    };

    while (!heap_.empty()) {
        const HeapItem top = popTop();
        const int cur = top.node;
        Node& node = nodes_[static_cast<std::size_t>(cur)];
        // A node reached again more cheaply was pushed once more; the older
        // entry is stale (or the node already closed) and is dropped here.
        if (node.closed || 0xFFFFFFFFu - static_cast<std::uint32_t>(top.key) != node.g) continue;
        node.closed = true;
        if (cur == goal) {
            cost_ = node.g;
            for (int at = goal; at != -1; at = nodes_[static_cast<std::size_t>(at)].parent) out.push_back(at);
            std::reverse(out.begin(), out.end());
            return true;
        }
        ++expanded_;
        const std::uint32_t g = node.g;
        const int x = cur % stride;
        const int y = cur / stride;
        for (int i = 0; i < 4; ++i)
            if (walk[cur + straight[i]] != 0)
                relax(cur, cur + straight[i], x + straightX[i], y + straightY[i], g + kStraightCost);
        if (!diagonals) continue;
        for (const auto& d : diagonal)
            if (walk[cur + d[0]] != 0 && walk[cur + d[1]] != 0 && walk[cur + d[2]] != 0)
                relax(cur, cur + d[0], x + d[3], y + d[4], g + kDiagonalCost);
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
