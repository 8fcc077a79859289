// Path-finding costs: one A* query on generated mazes of 32 x 32 and 128 x 128
// cells, and a scan of each of the game's maze maps.
//
// Baselines in the same binary (astar_baselines.hpp): Boost Graph's astar_search
// and a flat-array A* with std::priority_queue, on the same grid with the same
// costs, neighbours and heuristic, answering the same queries; all three are
// checked to find paths of equal cost before anything is timed.
//   - a scan as a physics-query grid graph does it: one overlap query of the
//     agent's circle against the Box2D world per cell.
//
// Names: "FIGURE/ours" and "FIGURE/baseline"; goals in tools/bench_goals.json.
#include "astar_baselines.hpp"
#include "engine/base/log.hpp"
#include "engine/nav/nav.hpp"
#include "engine/objects/engine.hpp"
#include "engine/physics/physics.hpp"
#include "engine/tiled/tiled_import.hpp"
#include "maze_carve.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <queue>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using engine::nav::GridPathfinder;
using engine::nav::NavGrid;

// ---- Generated mazes ------------------------------------------------------------

/// A maze of corridors one cell wide (a depth-first carve over the odd cells),
/// with one wall in twelve between corridors knocked out so that, as in the
/// game's maps, there is more than one way round.
NavGrid makeMaze(int size, unsigned seed) {
    NavGrid grid;
    grid.reset(size, size, {0, 0}, 1.0f);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) grid.setWalkable(x, y, false);
    std::mt19937 rng(seed);
    bench_support::carveMaze(size, rng, [&](int x, int y) { grid.setWalkable(x, y, true); });
    for (int y = 1; y + 1 < size; ++y)
        for (int x = 1; x + 1 < size; ++x)
            if ((x + y) % 2 == 1 && rng() % 12 == 0) grid.setWalkable(x, y, true);
    grid.computeComponents();
    return grid;
}

struct Query {
    int start;
    int goal;
};

/// Pairs of walkable cells in one region, drawn the same way for both searches.
std::vector<Query> makeQueries(const NavGrid& grid, int count, unsigned seed) {
    std::vector<int> open;
    for (int y = 0; y < grid.height(); ++y)
        for (int x = 0; x < grid.width(); ++x)
            if (grid.walkable(grid.node(x, y))) open.push_back(grid.node(x, y));
    std::mt19937 rng(seed);
    std::vector<Query> queries;
    while (static_cast<int>(queries.size()) < count) {
        const int a = open[rng() % open.size()];
        const int b = open[rng() % open.size()];
        if (a != b && grid.component(a) == grid.component(b)) queries.push_back({a, b});
    }
    return queries;
}

struct MazeCase {
    NavGrid grid;
    std::vector<Query> queries;
    std::unique_ptr<bench_support::BoostAStar> boost;  // built over `grid` once
    std::string problem;
};

const MazeCase& maze(int size) {
    static std::unordered_map<int, MazeCase> cases;
    auto found = cases.find(size);
    if (found != cases.end()) return found->second;
    MazeCase c;
    c.grid = makeMaze(size, 1234u + static_cast<unsigned>(size));
    c.queries = makeQueries(c.grid, 256, 99u);
    GridPathfinder finder;
    bench_support::FlatAStar flat;
    c.boost = std::make_unique<bench_support::BoostAStar>(c.grid);
    std::vector<int> path;
    for (const Query& q : c.queries) {
        const bool found = finder.search(c.grid, q.start, q.goal, true, path);
        if (!found || flat.search(c.grid, q.start, q.goal, path) != finder.cost() ||
            c.boost->search(q.start, q.goal, path) != finder.cost()) {
            c.problem = "the searches disagree on a path's cost";
            break;
        }
    }
    return cases.emplace(size, std::move(c)).first->second;
}

void AStarOurs(benchmark::State& state, int size) {
    const MazeCase& c = maze(size);
    if (!c.problem.empty()) {
        state.SkipWithError(c.problem.c_str());
        return;
    }
    GridPathfinder finder;
    finder.prepare(c.grid);
    std::vector<int> path;
    path.reserve(c.grid.nodeCount());
    std::size_t i = 0;
    double expanded = 0;
    for (auto _ : state) {
        const Query& q = c.queries[i++ % c.queries.size()];
        benchmark::DoNotOptimize(finder.search(c.grid, q.start, q.goal, true, path));
        benchmark::DoNotOptimize(path.data());
        expanded += finder.expanded();
    }
    state.counters["cells"] = static_cast<double>(c.grid.width() * c.grid.height());
    state.counters["expanded_per_query"] = expanded / static_cast<double>(std::max<std::size_t>(i, 1));
}

template <class Search>
void AStarBaseline(benchmark::State& state, int size, Search&& search) {
    const MazeCase& c = maze(size);
    if (!c.problem.empty()) {
        state.SkipWithError(c.problem.c_str());
        return;
    }
    std::vector<int> path;
    path.reserve(c.grid.nodeCount());
    std::size_t i = 0;
    for (auto _ : state) {
        const Query& q = c.queries[i++ % c.queries.size()];
        benchmark::DoNotOptimize(search(c, q, path));
        benchmark::DoNotOptimize(path.data());
    }
}

void AStarFlat(benchmark::State& state, int size) {
    bench_support::FlatAStar flat;
    AStarBaseline(state, size, [&](const MazeCase& c, const Query& q, std::vector<int>& path) {
        return flat.search(c.grid, q.start, q.goal, path);
    });
}

void AStarBoost(benchmark::State& state, int size) {
    AStarBaseline(state, size, [](const MazeCase& c, const Query& q, std::vector<int>& path) {
        return c.boost->search(q.start, q.goal, path);
    });
}

// ---- Scanning a match map ---------------------------------------------------------

/// Keeps the colliders: the renderers belong to a module the scan never reads.
void keepColliders(engine::ObjectDef& o) {
    std::erase_if(o.components, [](const engine::ComponentDef& c) {
        return c.type != "BoxCollider2D" && c.type != "CircleCollider2D" && c.type != "Rigidbody2D";
    });
    for (auto& child : o.children) keepColliders(child);
}

/// An engine holding one of the game's maps, read through the Tiled importer,
/// with a graph over it as the bot match sets one up: cells on the tiles, two
/// cells of open ground round the map, the bot's radius as clearance.
struct MapScene {
    engine::Engine e;
    engine::GridGraph* graph = nullptr;
    std::string problem;

    explicit MapScene(int number) {
        e.log().setEcho(false);
        engine::registerPhysicsComponents(e.registry());
        engine::registerNavComponents(e.registry());
        e.addSystem(std::make_unique<engine::PhysicsWorld>(e));
        e.addSystem(std::make_unique<engine::NavSystem>());
        const std::string file = "map" + std::to_string(number) + ".json";
        std::ifstream in(std::string(MAZEBAGS_DATA_DIR) + "/scenes/maps/" + file);
        const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        std::vector<engine::LoadError> errors;
        auto map = engine::importTiledMap(doc, file, errors);
        if (!map) {
            problem = "cannot import " + file;
            return;
        }
        keepColliders(*map);
        engine::SceneDef scene;
        scene.name = "bench";
        scene.objects.push_back(*map);
        if (!e.loadSceneDef(scene, 0, &errors)) {
            problem = "cannot load " + file;
            return;
        }
        int columns = 0;
        int rows = 0;
        for (const auto& layer : doc["layers"])
            if (layer["type"] == "tilelayer") {
                columns = layer["width"];
                rows = layer["height"];
            }
        graph = &e.createObject("Graph").addComponent<engine::GridGraph>();
        graph->setSize(columns + 4, rows + 4);
        graph->setCellSize(0.5f);
        graph->setAgentRadius(0.2f);
        e.system<engine::PhysicsWorld>()->applyPending();
        graph->scan();
        if (graph->grid().walkableCount() == 0) problem = "the scan found no floor in " + file;
    }
};

void ScanMapOurs(benchmark::State& state, int number) {
    MapScene scene(number);
    if (!scene.problem.empty()) {
        state.SkipWithError(scene.problem.c_str());
        return;
    }
    for (auto _ : state) scene.graph->scan();
    state.counters["cells"] = static_cast<double>(scene.graph->grid().width() * scene.graph->grid().height());
    state.counters["fixtures"] = static_cast<double>(scene.e.system<engine::PhysicsWorld>()->fixtureCount());
}

/// One overlap query of the agent's circle per cell against the solid fixtures
/// of static bodies, into the same grid.
void ScanMapBaseline(benchmark::State& state, int number) {
    MapScene scene(number);
    if (!scene.problem.empty()) {
        state.SkipWithError(scene.problem.c_str());
        return;
    }
    const engine::PhysicsWorld& world = *scene.e.system<engine::PhysicsWorld>();
    const NavGrid& shape = scene.graph->grid();
    NavGrid grid;
    const float radius = scene.graph->agentRadius();

    for (auto _ : state) {
        grid.reset(shape.width(), shape.height(), shape.origin(), shape.cellSize());
        for (int y = 0; y < grid.height(); ++y) {
            for (int x = 0; x < grid.width(); ++x) {
                if (world.overlapsStaticSolid(grid.center(grid.node(x, y)), radius)) grid.setWalkable(x, y, false);
            }
        }
        grid.computeComponents();
        benchmark::DoNotOptimize(grid.walkableData());
    }
    // What each found, to compare by eye: the physics query tests the true circle,
    // ours the box grown by the radius, so they may differ by a corner cell or two.
    state.counters["walkable"] = grid.walkableCount();
    state.counters["walkable_ours"] = shape.walkableCount();
}

// Registered by hand so that the figure's name carries the size, not an argument
// suffix after "/ours".
const bool registered = [] {
    for (int size : {32, 128}) {
        const std::string figure = "nav/astar_" + std::to_string(size) + "x" + std::to_string(size);
        benchmark::RegisterBenchmark((figure + "/ours").c_str(), AStarOurs, size)->Unit(benchmark::kMicrosecond);
        // Two figures share our search: against Boost Graph, and against the
        // flat-array A* with std::priority_queue.
        benchmark::RegisterBenchmark((figure + "/baseline").c_str(), AStarBoost, size)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((figure + "_vs_flat/ours").c_str(), AStarOurs, size)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((figure + "_vs_flat/baseline").c_str(), AStarFlat, size)
            ->Unit(benchmark::kMicrosecond);
    }
    for (int number = 1; number <= 6; ++number) {
        const std::string figure = "nav/scan_map" + std::to_string(number);
        benchmark::RegisterBenchmark((figure + "/ours").c_str(), ScanMapOurs, number)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((figure + "/baseline").c_str(), ScanMapBaseline, number)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
