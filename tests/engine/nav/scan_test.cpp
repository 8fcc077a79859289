// Scanning: the walkable cells of the game's maze maps come out exactly as
// their corridors, with the agent's radius as clearance, and only the static
// solid colliders of active objects count.
#include "engine/physics/world_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using engine::GameObject;
using engine::GridGraph;
using physics_testing::WorldEngine;

struct MapCase {
    const char* file;
    friend void PrintTo(const MapCase& c, std::ostream* os) { *os << c.file; }
};

class MazeScan : public ::testing::TestWithParam<MapCase> {};

TEST_P(MazeScan, WalkableCellsAreTheCorridors) {
    const std::vector<std::string> layout = physics_testing::mazeLayout(GetParam().file);
    const int rows = static_cast<int>(layout.size());
    const int columns = static_cast<int>(layout.front().size());
    WorldEngine e;
    engine::SceneDef scene;
    scene.name = "maze";
    scene.objects.push_back(physics_testing::mazeMap(GetParam().file));
    ASSERT_TRUE(e.loadSceneDef(scene, 0));
    // A graph two cells larger on every side than the map, cells on the tiles.
    GridGraph& graph = e.createObject("Graph").addComponent<GridGraph>();
    graph.setSize(columns + 4, rows + 4);
    graph.setCellSize(0.5f);
    graph.setAgentRadius(0.2f);
    graph.scan();
    const engine::nav::NavGrid& g = graph.grid();
    int corridorRegion = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const int node = g.node(c + 2, rows - 1 - r + 2);
            const bool floor = layout[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] == '.';
            ASSERT_EQ(g.walkable(node), floor) << GetParam().file << " row " << r << " column " << c;
            if (!floor) continue;
            // One connected maze, apart from the open ground outside its walls.
            if (corridorRegion == 0) corridorRegion = g.component(node);
            EXPECT_EQ(g.component(node), corridorRegion);
        }
    }
    EXPECT_NE(g.component(g.node(0, 0)), corridorRegion);

    // A wider agent finds no room in a corridor one tile wide, only in open ground.
    graph.setAgentRadius(0.26f);
    graph.scan();
    auto wall = [&](int r, int c) { return layout[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] == '#'; };
    int narrow = 0;
    for (int r = 1; r + 1 < rows; ++r) {
        for (int c = 1; c + 1 < columns; ++c) {
            if (wall(r, c) || !((wall(r - 1, c) && wall(r + 1, c)) || (wall(r, c - 1) && wall(r, c + 1)))) continue;
            ++narrow;
            ASSERT_FALSE(graph.grid().walkable(graph.grid().node(c + 2, rows - 1 - r + 2))) << r << "," << c;
        }
    }
    EXPECT_GT(narrow, 10);
}

INSTANTIATE_TEST_SUITE_P(Maps, MazeScan,
                         ::testing::Values(MapCase{"map1.json"}, MapCase{"map2.json"}, MapCase{"map3.json"},
                                           MapCase{"map4.json"}, MapCase{"map5.json"}, MapCase{"map6.json"}),
                         [](const auto& info) { return std::string(info.param.file).substr(0, 4); });

TEST(Scan, OnlyStaticSolidCollidersOfActiveObjectsBlock) {
    WorldEngine e;
    // 9 x 1 cells of 1 unit from x = -4.5 to 4.5; agent radius 0 so each collider
    // blocks exactly the cells whose centres it covers.
    GridGraph& graph = e.createObject("Graph").addComponent<GridGraph>();
    graph.setSize(9, 1);
    graph.setCellSize(1);
    graph.setAgentRadius(0);
    e.wall("Wall", -4, 0, 0.5f, 0.5f);
    e.wall("Hidden", -3, 0, 0.5f, 0.5f).setActive(false);
    e.wall("Trigger", -2, 0, 0.5f, 0.5f).getComponent<engine::BoxCollider2D>()->setTrigger(true);
    e.pawn("Pawn", -1, 0, 0.25f, {0, 0});
    GameObject& solidBody = e.wall("StaticBody", 0, 0, 0.5f, 0.5f);
    solidBody.addComponent<engine::Rigidbody2D>().setBodyType(engine::BodyType::Static);
    GameObject& parent = e.createObject("Parent");
    parent.addComponent<engine::Rigidbody2D>();  // a moving body carries its children's colliders
    e.wall("Carried", 1, 0, 0.5f, 0.5f).setParent(&parent);
    GameObject& round = e.createObject("Round");
    round.setPosition({3, 0, 0});
    round.addComponent<engine::CircleCollider2D>().setRadius(0.3f);
    GameObject& doomed = e.wall("Doomed", 4, 0, 0.5f, 0.5f);
    e.destroy(&doomed);

    graph.scan();
    std::string cells;
    for (int x = 0; x < 9; ++x) cells += graph.grid().walkable(graph.grid().node(x, 0)) ? '.' : '#';
    EXPECT_EQ(cells, "#...#..#.");
}

TEST(Scan, ClearanceFollowsTheAgentRadiusRoundRotatedBoxes) {
    WorldEngine e;
    GridGraph& graph = e.createObject("Graph").addComponent<GridGraph>();
    graph.setSize(21, 21);
    graph.setCellSize(0.2f);
    graph.setAgentRadius(0.3f);
    GameObject& box = e.wall("Box", 0, 0, 1.0f, 0.4f);
    box.setRotation(30);
    graph.scan();
    const engine::nav::NavGrid& g = graph.grid();
    const float c = std::cos(30 * engine::kDegToRad);
    const float s = std::sin(30 * engine::kDegToRad);
    for (int y = 0; y < 21; ++y) {
        for (int x = 0; x < 21; ++x) {
            const engine::Vec2 p = g.center(g.node(x, y));
            const float lx = std::fabs(p.x * c + p.y * s) - 0.5f;
            const float ly = std::fabs(-p.x * s + p.y * c) - 0.2f;
            const float distance = std::hypot(std::max(lx, 0.0f), std::max(ly, 0.0f));
            if (std::fabs(distance - 0.3f) < 1e-4f) continue;  // on the boundary either answer is fine
            EXPECT_EQ(g.walkable(g.node(x, y)), distance > 0.3f) << x << "," << y;
        }
    }
}

TEST(Scan, ScanAllSeesTheMapActivatedJustBefore) {
    WorldEngine e;
    engine::SceneDef scene;
    scene.name = "maze";
    engine::ObjectDef map = physics_testing::mazeMap("map1.json");
    map.active = false;
    scene.objects.push_back(map);
    engine::ObjectDef graph;
    graph.name = "Graph";
    graph.components.push_back({"GridGraph", true, {{"width", 15}, {"height", 17}, {"cellSize", 0.5}}, ""});
    scene.objects.push_back(graph);
    ASSERT_TRUE(e.loadSceneDef(scene, 0));
    e.steps(1);  // the graph scans on start: no map is active yet
    GridGraph* g = e.findByName("Graph")->getComponent<GridGraph>();
    const int before = g->grid().walkableCount();
    EXPECT_EQ(before, 15 * 17);
    e.findByName("map1")->setActive(true);
    engine::nav::scanAll(e);
    int walls = 0;
    for (const std::string& row : physics_testing::mazeLayout("map1.json"))
        walls += static_cast<int>(std::count(row.begin(), row.end(), '#'));
    EXPECT_EQ(g->grid().walkableCount(), before - walls);
    EXPECT_EQ(g->version(), 2u);
}

}  // namespace
