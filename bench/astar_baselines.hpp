// Two honest baselines for the path-finder, answering the same queries on the
// same NavGrid with the same moves (10 per straight step, 14 per diagonal step
// with both cells beside it open) and the same octile heuristic:
//   - FlatAStar: what a competent engineer writes first: flat arrays sized once
//     per grid and reset by a search stamp, std::priority_queue with lazy
//     deletion, every buffer kept between searches;
//   - BoostAStar: Boost Graph's astar_search over a compressed-sparse-row graph
//     of the walkable cells built once per grid, with property maps kept between
//     searches, stopping at the goal the way Boost's documentation does (a visitor
//     that throws).
// Both return the cost of the cheapest path (UINT32_MAX when there is none) and
// the path's nodes.
#pragma once

#include "engine/nav/grid.hpp"

#include <boost/graph/astar_search.hpp>
#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <boost/property_map/property_map.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <queue>
#include <utility>
#include <vector>

namespace bench_support {

inline std::uint32_t octile(int ax, int ay, int bx, int by) {
    const auto dx = static_cast<std::uint32_t>(std::abs(ax - bx));
    const auto dy = static_cast<std::uint32_t>(std::abs(ay - by));
    return 10 * std::max(dx, dy) + 4 * std::min(dx, dy);
}

/// Calls step(to, cost) for every move out of walkable node `from`.
template <class Step>
void forEachMove(const engine::nav::NavGrid& grid, int from, Step&& step) {
    const int s = grid.stride();
    for (int d : {1, -1, s, -s})
        if (grid.walkable(from + d)) step(from + d, 10u);
    const int diagonal[4][3] = {{s + 1, 1, s}, {s - 1, -1, s}, {-s + 1, 1, -s}, {-s - 1, -1, -s}};
    for (const auto& d : diagonal)
        if (grid.walkable(from + d[0]) && grid.walkable(from + d[1]) && grid.walkable(from + d[2]))
            step(from + d[0], 14u);
}

class FlatAStar {
public:
    std::uint32_t search(const engine::nav::NavGrid& grid, int start, int goal, std::vector<int>& path) {
        path.clear();
        if (g_.size() != grid.nodeCount()) {
            g_.assign(grid.nodeCount(), 0);
            parent_.assign(grid.nodeCount(), -1);
            seen_.assign(grid.nodeCount(), 0);
            closed_.assign(grid.nodeCount(), 0);
            search_ = 0;
        }
        ++search_;
        open_.clear();
        const int s = grid.stride();
        const int gx = goal % s;
        const int gy = goal / s;
        auto reach = [&](int from, int to, std::uint32_t g) {
            const auto at = static_cast<std::size_t>(to);
            if (seen_[at] == search_ && (closed_[at] != 0 || g_[at] <= g)) return;
            if (seen_[at] != search_) {
                seen_[at] = search_;
                closed_[at] = 0;
            }
            g_[at] = g;
            parent_[at] = from;
            open_.push({g + octile(to % s, to / s, gx, gy), g, to});
        };
        reach(-1, start, 0);
        while (!open_.empty()) {
            const Open top = open_.top();
            open_.pop();
            const auto at = static_cast<std::size_t>(top.node);
            if (closed_[at] != 0 || top.g != g_[at]) continue;
            closed_[at] = 1;
            if (top.node == goal) {
                for (int n = goal; n != -1; n = parent_[static_cast<std::size_t>(n)]) path.push_back(n);
                std::reverse(path.begin(), path.end());
                return top.g;
            }
            forEachMove(grid, top.node, [&](int to, std::uint32_t cost) { reach(top.node, to, top.g + cost); });
        }
        return std::numeric_limits<std::uint32_t>::max();
    }

private:
    struct Open {
        std::uint32_t f;
        std::uint32_t g;
        int node;
        // Lowest f first; among equal f the deeper node, as GridPathfinder does.
        bool operator>(const Open& o) const { return f != o.f ? f > o.f : g < o.g; }
    };
    /// A std::priority_queue whose storage survives between searches.
    struct OpenList : std::priority_queue<Open, std::vector<Open>, std::greater<>> {
        void clear() { c.clear(); }
    };
    std::vector<std::uint32_t> g_;
    std::vector<std::int32_t> parent_;
    std::vector<std::uint32_t> seen_;
    std::vector<std::uint8_t> closed_;
    OpenList open_;
    std::uint32_t search_ = 0;
};

class BoostAStar {
public:
    explicit BoostAStar(const engine::nav::NavGrid& grid) : stride_(grid.stride()) {
        vertexOf_.assign(grid.nodeCount(), -1);
        for (int n = 0; n < static_cast<int>(grid.nodeCount()); ++n)
            if (grid.walkable(n)) {
                vertexOf_[static_cast<std::size_t>(n)] = static_cast<int>(nodeOf_.size());
                nodeOf_.push_back(n);
            }
        std::vector<std::pair<std::size_t, std::size_t>> edges;
        std::vector<Edge> weights;
        for (std::size_t v = 0; v < nodeOf_.size(); ++v)
            forEachMove(grid, nodeOf_[v], [&](int to, std::uint32_t cost) {
                edges.emplace_back(v, static_cast<std::size_t>(vertexOf_[static_cast<std::size_t>(to)]));
                weights.push_back({cost});
            });
        graph_ = Graph(boost::edges_are_sorted, edges.begin(), edges.end(), weights.begin(), nodeOf_.size());
        predecessor_.resize(nodeOf_.size());
        distance_.resize(nodeOf_.size());
        rank_.resize(nodeOf_.size());
        color_.resize(nodeOf_.size());
    }

    std::uint32_t search(int start, int goal, std::vector<int>& path) {
        path.clear();
        const auto s = static_cast<Vertex>(vertexOf_[static_cast<std::size_t>(start)]);
        const auto t = static_cast<Vertex>(vertexOf_[static_cast<std::size_t>(goal)]);
        Heuristic heuristic{this, goal % stride_, goal / stride_};
        try {
            boost::astar_search(graph_, s, heuristic,
                                boost::weight_map(boost::get(&Edge::weight, graph_))
                                    .predecessor_map(predecessor_.data())
                                    .distance_map(distance_.data())
                                    .rank_map(rank_.data())
                                    .color_map(color_.data())
                                    .visitor(StopAt{t}));
        } catch (const Found&) {
            for (Vertex v = t;; v = predecessor_[v]) {
                path.push_back(nodeOf_[v]);
                if (v == s) break;
            }
            std::reverse(path.begin(), path.end());
            return distance_[t];
        }
        return std::numeric_limits<std::uint32_t>::max();
    }

private:
    struct Edge {
        std::uint32_t weight;
    };
    using Graph = boost::compressed_sparse_row_graph<boost::directedS, boost::no_property, Edge>;
    using Vertex = boost::graph_traits<Graph>::vertex_descriptor;
    struct Found {};
    struct StopAt : boost::default_astar_visitor {
        Vertex goal;
        explicit StopAt(Vertex g) : goal(g) {}
        void examine_vertex(Vertex v, const Graph&) const {
            if (v == goal) throw Found{};
        }
    };
    struct Heuristic : boost::astar_heuristic<Graph, std::uint32_t> {
        const BoostAStar* self;
        int gx, gy;
        Heuristic(const BoostAStar* s, int x, int y) : self(s), gx(x), gy(y) {}
        std::uint32_t operator()(Vertex v) const {
            const int n = self->nodeOf_[v];
            return octile(n % self->stride_, n / self->stride_, gx, gy);
        }
    };

    int stride_;  // copied: the grid it was built from may move
    std::vector<int> vertexOf_;
    std::vector<int> nodeOf_;
    Graph graph_;
    std::vector<Vertex> predecessor_;
    std::vector<std::uint32_t> distance_;
    std::vector<std::uint32_t> rank_;
    std::vector<boost::default_color_type> color_;
};

}  // namespace bench_support
