// A* against plain oracles on small grids (breadth-first search for straight
// steps, Dijkstra when diagonals are allowed), and the smoothing that turns
// cell chains into straight legs.
#include "engine/nav/astar.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <queue>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::Vec2;
using engine::nav::GridPathfinder;
using engine::nav::NavGrid;

/// Rows as drawn, top row first; '#' blocked. Cells are 1 unit, the grid's
/// lower-left corner at the origin.
NavGrid gridFrom(const std::vector<std::string>& rows) {
    NavGrid g;
    const int h = static_cast<int>(rows.size());
    const int w = static_cast<int>(rows.front().size());
    // With the origin at (0, 0) and cells of 1 unit, cell (x, y) has its centre at (x + 0.5, y +
    // 0.5), which the points in the tests below rely on.
    g.reset(w, h, {0, 0}, 1);
    // Rows are drawn downwards but y grows upwards, so row r becomes y = h - 1 - r: of four rows,
    // row 0 is y = 3 and row 3 is y = 0.
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x)
            if (rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)] == '#')
                g.setWalkable(x, h - 1 - r, false);
    g.computeComponents();
    return g;
}

// The value of blocked is the chance of a wall for each cell on its own, so 0.0 gives an open
// grid. A fixed seed repeats the same grid on each run with the same standard library.
NavGrid randomGrid(int w, int h, double blocked, unsigned seed) {
    std::mt19937 rng(seed);
    std::bernoulli_distribution wall(blocked);
    std::vector<std::string> rows(static_cast<std::size_t>(h), std::string(static_cast<std::size_t>(w), '.'));
    for (auto& row : rows)
        for (char& c : row)
            if (wall(rng)) c = '#';
    return gridFrom(rows);
}

// A diagonal step needs both cells it passes between to be free: from (1, 1) to (2, 2) these are
// (2, 1) and (1, 2). Both ends must be inside the grid; the two side cells then are as well, so no
// bounds check is needed.
bool diagonalAllowed(const NavGrid& g, int from, int to) {
    const int dx = g.cellX(to) - g.cellX(from);
    const int dy = g.cellY(to) - g.cellY(from);
    return g.walkable(g.node(g.cellX(from) + dx, g.cellY(from))) &&
           g.walkable(g.node(g.cellX(from), g.cellY(from) + dy));
}

/// Neighbours as the game allows them: straight steps, and diagonal steps past no wall corner.
std::vector<std::pair<int, int>> neighbours(const NavGrid& g, int n, bool diagonals) {
    std::vector<std::pair<int, int>> out;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0) continue;
            const bool diagonal = dx != 0 && dy != 0;
            if (diagonal && !diagonals) continue;
            const int x = g.cellX(n) + dx;
            const int y = g.cellY(n) + dy;
            if (!g.inside(x, y) || !g.walkable(g.node(x, y))) continue;
            if (diagonal && !diagonalAllowed(g, n, g.node(x, y))) continue;
            // The 14 is 10 times the square root of 2, rounded down; whole numbers let the costs
            // be compared exactly with the finder's.
            out.emplace_back(g.node(x, y), diagonal ? 14 : 10);
        }
    }
    return out;
}

/// Steps from `start` to every node (-1: unreachable), by breadth-first search.
std::vector<int> bfs(const NavGrid& g, int start) {
    std::vector<int> dist(g.nodeCount(), -1);
    std::deque<int> queue{start};
    dist[static_cast<std::size_t>(start)] = 0;
    while (!queue.empty()) {
        const int n = queue.front();
        queue.pop_front();
        for (auto [m, cost] : neighbours(g, n, false)) {
            (void)cost;
            if (dist[static_cast<std::size_t>(m)] >= 0) continue;
            dist[static_cast<std::size_t>(m)] = dist[static_cast<std::size_t>(n)] + 1;
            queue.push_back(m);
        }
    }
    return dist;
}

/// Cheapest cost from `start` to every node (-1: unreachable), by Dijkstra.
std::vector<int> dijkstra(const NavGrid& g, int start) {
    std::vector<int> dist(g.nodeCount(), -1);
    std::priority_queue<std::pair<int, int>, std::vector<std::pair<int, int>>, std::greater<>> open;
    open.emplace(0, start);
    while (!open.empty()) {
        auto [d, n] = open.top();
        open.pop();
        // A node can be queued several times at different costs, because its distance is fixed
        // only when it is taken out. The first one out is the cheapest; the rest are stale and
        // skipped.
        if (dist[static_cast<std::size_t>(n)] >= 0) continue;
        dist[static_cast<std::size_t>(n)] = d;
        for (auto [m, cost] : neighbours(g, n, true))
            if (dist[static_cast<std::size_t>(m)] < 0) open.emplace(d + cost, m);
    }
    return dist;
}

/// The path's own cost, or -1 when a step is not a legal move.
int walkCost(const NavGrid& g, const std::vector<int>& path, bool diagonals) {
    int cost = 0;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        // Stays -1 when the next node is not among the legal neighbours, which catches jumps,
        // blocked cells and cut corners. A path of one node, or an empty one, costs 0, so the cost
        // alone does not prove that a path reaches its target.
        int step = -1;
        for (auto [m, c] : neighbours(g, path[i], diagonals))
            if (m == path[i + 1]) step = c;
        if (step < 0) return -1;
        cost += step;
    }
    return cost;
}

struct GridCase {
    const char* name;
    std::vector<std::string> rows;
};

// TwoRegions has pairs with no path between them. In DiagonalSqueeze some free cells touch only at
// a corner between two walls, as the top left cell does with (1, 2), so a diagonal step there must
// be refused.
const GridCase kGrids[] = {
    {"Open", {"......", "......", "......", "......"}},
    {"Maze", {"#.#######", "#.....#.#", "###.#.#.#", "#...#...#", "#.#####.#", "#.......#", "#######.#"}},
    {"TwoRegions", {"...#...", "...#...", "...#...", "...#..."}},
    {"DiagonalSqueeze", {".#....", "#.#...", "..#.#.", "....#."}},
    {"Spiral", {".......", ".#####.", ".#...#.", ".#.#.#.", ".#.#...", ".#.####", "......."}},
};

// Failure messages give the index in this list: 0 to 4 are the drawn grids in order, 5 to 16 the
// random ones, so grid 7 is seed 3.
std::vector<NavGrid> allGrids() {
    std::vector<NavGrid> grids;
    for (const auto& c : kGrids) grids.push_back(gridFrom(c.rows));
    for (unsigned seed = 1; seed <= 12; ++seed) grids.push_back(randomGrid(9, 8, 0.3, seed));
    return grids;
}

/// Runs `check(grid, g, s, reference, t)` for every walkable pair of nodes of
/// every test grid, with `reference` the distances from s by `referenceSearch`.
template <class Reference, class Check>
void forEveryWalkablePair(Reference referenceSearch, Check check) {
    int grid = 0;
    for (const NavGrid& g : allGrids()) {
        for (int s = 0; s < static_cast<int>(g.nodeCount()); ++s) {
            if (!g.walkable(s)) continue;
            const std::vector<int> dist = referenceSearch(g, s);
            for (int t = 0; t < static_cast<int>(g.nodeCount()); ++t) {
                // An ASSERT that fails inside the check returns from that call only, so the loop
                // goes on to the next pair.
                if (g.walkable(t)) check(grid, g, s, dist, t);
            }
        }
        ++grid;
    }
}

TEST(AStar, FindsAShortestPathWhereverBreadthFirstSearchFindsOne) {
    GridPathfinder finder;
    std::vector<int> path;
    forEveryWalkablePair(bfs, [&](int grid, const NavGrid& g, int s, const std::vector<int>& dist, int t) {
        const bool found = finder.search(g, s, t, false, path);
        const int expected = dist[static_cast<std::size_t>(t)];
        ASSERT_EQ(found, expected >= 0) << "grid " << grid << " " << s << "->" << t;
        if (!found) {
            EXPECT_TRUE(path.empty());
            return;
        }
        ASSERT_EQ(path.front(), s);
        ASSERT_EQ(path.back(), t);
        // The reference counts steps and the finder adds 10 for each straight step, so 3 steps
        // must cost 30. Recounting the path proves that it is legal as well as short.
        ASSERT_EQ(walkCost(g, path, false), 10 * expected) << "grid " << grid << " " << s << "->" << t;
        ASSERT_EQ(finder.cost(), 10u * static_cast<unsigned>(expected));
    });
}

TEST(AStar, WithDiagonalsMatchesDijkstraAndNeverCutsACorner) {
    GridPathfinder finder;
    std::vector<int> path;
    forEveryWalkablePair(dijkstra, [&](int grid, const NavGrid& g, int s, const std::vector<int>& dist, int t) {
        const bool found = finder.search(g, s, t, true, path);
        ASSERT_EQ(found, dist[static_cast<std::size_t>(t)] >= 0) << "grid " << grid << " " << s << "->" << t;
        if (found) {
            ASSERT_EQ(walkCost(g, path, true), dist[static_cast<std::size_t>(t)]);
        }
    });
}

TEST(AStar, RefusesBlockedEndsAndOutOfRangeNodes) {
    const NavGrid g = gridFrom({"..#", "..#"});
    GridPathfinder finder;
    // The 42 is there to be cleared: a refused search must leave the path empty, not as it was.
    std::vector<int> path{42};
    EXPECT_FALSE(finder.search(g, g.node(0, 0), g.node(2, 0), true, path));
    EXPECT_TRUE(path.empty());
    EXPECT_FALSE(finder.search(g, -1, g.node(0, 0), true, path));
    EXPECT_FALSE(finder.search(g, g.node(0, 0), static_cast<int>(g.nodeCount()), true, path));
    ASSERT_TRUE(finder.search(g, g.node(1, 1), g.node(1, 1), true, path));
    EXPECT_EQ(path, std::vector<int>{g.node(1, 1)});
}

TEST(AStar, KeepsWorkingWhenTheGridChangesSize) {
    GridPathfinder finder;
    std::vector<int> path;
    const NavGrid small = gridFrom({"...", "..."});
    const NavGrid large = randomGrid(30, 20, 0.0, 1);
    ASSERT_TRUE(finder.search(small, small.node(0, 0), small.node(2, 1), true, path));
    ASSERT_TRUE(finder.search(large, large.node(0, 0), large.node(29, 19), true, path));
    // The target is 29 across and 19 up, so the cheapest way takes 19 diagonal steps and 10
    // straight ones: 266 + 100 = 366.
    EXPECT_EQ(finder.cost(), 10u * 10 + 14u * 19);
    // Back on the small grid, data left over from the large one must not change the result: one
    // diagonal and one straight step, 14 + 10.
    ASSERT_TRUE(finder.search(small, small.node(0, 0), small.node(2, 1), true, path));
    EXPECT_EQ(finder.cost(), 24u);
}

// ---- Smoothing --------------------------------------------------------------------

std::vector<Vec2> centres(const NavGrid& g, const std::vector<int>& path) {
    std::vector<Vec2> out;
    for (int n : path) out.push_back(g.center(n));
    return out;
}

TEST(Smoothing, AnOpenRoomIsCrossedInOneLeg) {
    const NavGrid g = gridFrom({"........", "........", "........", "........", "........"});
    GridPathfinder finder;
    std::vector<int> path;
    ASSERT_TRUE(finder.search(g, g.node(0, 0), g.node(7, 3), false, path));  // a staircase of 10 steps
    std::vector<Vec2> legs;
    engine::nav::smoothPath(g, centres(g, path), 0.25f, legs);
    ASSERT_EQ(legs.size(), 2u);
    EXPECT_EQ(legs.back(), g.center(g.node(7, 3)));
}

TEST(Smoothing, ACorridorBendIsTakenAtTheCornerCell) {
    const NavGrid g = gridFrom({
        "#####.#",
        "#####.#",
        "#.....#",
        "#######",
    });
    GridPathfinder finder;
    std::vector<int> path;
    ASSERT_TRUE(finder.search(g, g.node(1, 1), g.node(5, 3), true, path));
    std::vector<Vec2> legs;
    engine::nav::smoothPath(g, centres(g, path), 0.25f, legs);
    // A diagonal from (4, 1) to (5, 2) would cut the wall corner at (4, 2), so the turn has to be
    // at (5, 1) itself. The points are compared exactly with the cell centres.
    const std::vector<Vec2> expected{g.center(g.node(1, 1)), g.center(g.node(5, 1)), g.center(g.node(5, 3))};
    EXPECT_EQ(legs, expected);
}

TEST(Smoothing, LegsNeverCrossABlockedCell) {
    GridPathfinder finder;
    std::vector<int> path;
    std::vector<Vec2> legs;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        const NavGrid g = randomGrid(16, 12, 0.25, seed);
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> pick(0, static_cast<int>(g.nodeCount()) - 1);
        for (int q = 0; q < 30; ++q) {
            const int s = pick(rng);
            const int t = pick(rng);
            // Blocked picks and pairs without a path are passed over. Both picks can be the same
            // cell, whose path of one node is why a single point is accepted below.
            if (!g.walkable(s) || !g.walkable(t) || !finder.search(g, s, t, true, path)) continue;
            engine::nav::smoothPath(g, centres(g, path), 0.25f, legs);
            ASSERT_GE(legs.size(), 1u);
            EXPECT_EQ(legs.front(), g.center(s));
            EXPECT_EQ(legs.back(), g.center(t));
            float smoothLength = 0;
            for (std::size_t i = 0; i + 1 < legs.size(); ++i) {
                // A thin line: every cell the leg itself passes is walkable.
                ASSERT_TRUE(g.clearLine(legs[i], legs[i + 1], 0.0f)) << "seed " << seed;
                smoothLength += (legs[i + 1] - legs[i]).length();
            }
            float rawLength = 0;
            for (std::size_t i = 0; i + 1 < path.size(); ++i)
                rawLength += (g.center(path[i + 1]) - g.center(path[i])).length();
            // A straight leg is never longer than the steps it replaces: in the open room above,
            // 10 steps of 1 unit become a leg of about 7.62. The slack covers rounding in the
            // sums.
            EXPECT_LE(smoothLength, rawLength + 1e-3f);
        }
    }
}

TEST(ClearLine, SeesOnlyThroughWalkableCells) {
    const NavGrid g = gridFrom({
        "....",
        ".#..",
        "....",
    });
    struct Case {
        Vec2 a, b;
        float margin;
        bool clear;
    };
    // The block covers x and y from 1 to 2. The third line has reached only y = 0.85 at x = 2, so
    // it stays below the block; in the fifth, a margin of 0.45 above y = 0.9 reaches 1.35.
    const Case cases[] = {
        {{0.5f, 0.5f}, {3.5f, 0.5f}, 0.25f, true},   // along the bottom row
        {{0.5f, 0.5f}, {2.5f, 2.5f}, 0.25f, false},  // through the block
        {{0.5f, 0.5f}, {3.5f, 1.2f}, 0.0f, true},    // passes under the block
        {{0.5f, 1.5f}, {0.5f, 2.5f}, 0.45f, true},   // straight up the left column
        {{0.5f, 0.5f}, {1.9f, 0.9f}, 0.45f, false},  // the margin reaches the block
        {{0.5f, 0.5f}, {-0.5f, 0.5f}, 0.0f, false},  // off the grid
        {{3.5f, 2.5f}, {3.5f, 2.5f}, 0.25f, true},   // a point
    };
    for (const Case& c : cases)
        EXPECT_EQ(g.clearLine(c.a, c.b, c.margin), c.clear)
            << "(" << c.a.x << "," << c.a.y << ")->(" << c.b.x << "," << c.b.y << ") margin " << c.margin;
    // The room a point has: up to the cap, its distance to the nearest blocked cell or the edge.
    EXPECT_FLOAT_EQ(g.freeMargin({2.5f, 0.5f}, 0.45f), 0.45f);
    // The block and the left edge are both 0.5 away, more than the cap, so the cap is returned.
    EXPECT_FLOAT_EQ(g.freeMargin({0.5f, 1.3f}, 0.45f), 0.45f);
    EXPECT_NEAR(g.freeMargin({0.8f, 1.5f}, 0.45f), 0.2f, 1e-5);  // the block starts at x = 1
    EXPECT_NEAR(g.freeMargin({3.9f, 2.5f}, 0.45f), 0.1f, 1e-5);  // the grid ends at x = 4
    EXPECT_EQ(g.freeMargin({1.5f, 1.5f}, 0.45f), 0.0f);          // inside the block
}

TEST(NavGridRegions, LabelsSeparateAreasAndFindsTheNearestWalkableCell) {
    const NavGrid g = gridFrom({
        "..#..",
        "..#..",
        "#####",
        ".....",
    });
    // The walls leave three regions: top left, top right and bottom. Blocked cells carry the label
    // 0, so 0 can mean any region when it is passed to nearestWalkable.
    EXPECT_EQ(g.component(g.node(0, 3)), g.component(g.node(1, 2)));
    EXPECT_NE(g.component(g.node(0, 3)), g.component(g.node(4, 3)));
    EXPECT_NE(g.component(g.node(0, 3)), g.component(g.node(0, 0)));
    EXPECT_EQ(g.component(g.node(2, 3)), 0);
    // From inside the wall row, the nearest free cell in the asked region.
    const int bottom = g.component(g.node(0, 0));
    EXPECT_EQ(g.nearestWalkable({0.6f, 1.4f}, 1, bottom), g.node(0, 0));
    // With any region allowed, the nearer centre wins: (0, 2) is 0.9 above the point and (0, 0) is
    // 1.1 below it.
    EXPECT_EQ(g.nearestWalkable({0.6f, 1.6f}, 1, 0), g.node(0, 2));
    // With a reach of 0 only the point's own cell counts, and that one is a wall.
    EXPECT_EQ(g.nearestWalkable({2.5f, 3.5f}, 0, 0), -1);
    // The grid spans x from 0 to 5, and its right edge no longer belongs to a cell.
    EXPECT_EQ(g.nodeAt({5.0f, 0.5f}), -1);
}

}  // namespace
