#include "engine/nav/astar.hpp"

#include <algorithm>
#include <cstdlib>

namespace engine::nav {

namespace {
constexpr std::int32_t kClosed = -2;

std::uint64_t makeKey(std::uint32_t f, std::uint32_t g) {
    return (std::uint64_t(f) << 32) | std::uint64_t(0xFFFFFFFFu - g);
}
}  // namespace

void GridPathfinder::prepare(const NavGrid& grid) {
    nodes_.assign(grid.nodeCount(), Node{});
    heap_.clear();
    heap_.reserve(grid.nodeCount());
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
    auto heuristic = [&](int node) -> std::uint32_t {
        const auto dx = static_cast<std::uint32_t>(std::abs(node % stride - goalX));
        const auto dy = static_cast<std::uint32_t>(std::abs(node / stride - goalY));
        if (!diagonals) return kStraightCost * (dx + dy);
        return kStraightCost * std::max(dx, dy) + (kDiagonalCost - kStraightCost) * std::min(dx, dy);
    };
    const std::uint8_t* walk = grid.walkableData();
    const int straight[4] = {1, -1, stride, -stride};
    // Each diagonal with the two straight steps beside it.
    const int diagonal[4][3] = {{stride + 1, 1, stride},
                                {stride - 1, -1, stride},
                                {-stride + 1, 1, -stride},
                                {-stride - 1, -1, -stride}};

    heap_.clear();
    Node& first = nodes_[static_cast<std::size_t>(start)];
    first.stamp = stamp_;
    first.g = 0;
    first.parent = -1;
    push(start, makeKey(heuristic(start), 0));

    auto relax = [&](int from, int to, std::uint32_t g) {
        Node& node = nodes_[static_cast<std::size_t>(to)];
        if (node.stamp != stamp_) {
            node.stamp = stamp_;
            node.g = g;
            node.parent = from;
            push(to, makeKey(g + heuristic(to), g));
        } else if (node.heapIndex != kClosed && g < node.g) {
            node.g = g;
            node.parent = from;
            decrease(node.heapIndex, makeKey(g + heuristic(to), g));
        }
    };

    while (!heap_.empty()) {
        const int cur = pop();
        Node& node = nodes_[static_cast<std::size_t>(cur)];
        node.heapIndex = kClosed;
        if (cur == goal) {
            cost_ = node.g;
            for (int at = goal; at != -1; at = nodes_[static_cast<std::size_t>(at)].parent) out.push_back(at);
            std::reverse(out.begin(), out.end());
            return true;
        }
        ++expanded_;
        const std::uint32_t g = node.g;
        for (int step : straight)
            if (walk[cur + step] != 0) relax(cur, cur + step, g + kStraightCost);
        if (!diagonals) continue;
        for (const auto& d : diagonal)
            if (walk[cur + d[0]] != 0 && walk[cur + d[1]] != 0 && walk[cur + d[2]] != 0)
                relax(cur, cur + d[0], g + kDiagonalCost);
    }
    return false;
}

// ---- The open list: a binary heap that knows where each node sits ---------------------

void GridPathfinder::push(std::int32_t node, std::uint64_t key) {
    heap_.push_back({key, node});
    const auto i = static_cast<std::int32_t>(heap_.size() - 1);
    nodes_[static_cast<std::size_t>(node)].heapIndex = i;
    siftUp(i);
}

void GridPathfinder::decrease(std::int32_t heapIndex, std::uint64_t key) {
    heap_[static_cast<std::size_t>(heapIndex)].key = key;
    siftUp(heapIndex);
}

std::int32_t GridPathfinder::pop() {
    const std::int32_t top = heap_.front().node;
    heap_.front() = heap_.back();
    heap_.pop_back();
    if (!heap_.empty()) {
        nodes_[static_cast<std::size_t>(heap_.front().node)].heapIndex = 0;
        siftDown(0);
    }
    return top;
}

void GridPathfinder::siftUp(std::int32_t i) {
    const HeapItem item = heap_[static_cast<std::size_t>(i)];
    while (i > 0) {
        const std::int32_t parent = (i - 1) / 2;
        const HeapItem& p = heap_[static_cast<std::size_t>(parent)];
        if (p.key <= item.key) break;
        heap_[static_cast<std::size_t>(i)] = p;
        nodes_[static_cast<std::size_t>(p.node)].heapIndex = i;
        i = parent;
    }
    heap_[static_cast<std::size_t>(i)] = item;
    nodes_[static_cast<std::size_t>(item.node)].heapIndex = i;
}

void GridPathfinder::siftDown(std::int32_t i) {
    const auto size = static_cast<std::int32_t>(heap_.size());
    const HeapItem item = heap_[static_cast<std::size_t>(i)];
    while (true) {
        std::int32_t child = 2 * i + 1;
        if (child >= size) break;
        if (child + 1 < size && heap_[static_cast<std::size_t>(child + 1)].key < heap_[static_cast<std::size_t>(child)].key)
            ++child;
        const HeapItem& c = heap_[static_cast<std::size_t>(child)];
        if (item.key <= c.key) break;
        heap_[static_cast<std::size_t>(i)] = c;
        nodes_[static_cast<std::size_t>(c.node)].heapIndex = i;
        i = child;
    }
    heap_[static_cast<std::size_t>(i)] = item;
    nodes_[static_cast<std::size_t>(item.node)].heapIndex = i;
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
