// The match view always shows the action. The camera stays midway between the
// two competitors; for that to work on every map, both must then be clear of
// the HUD strips at the top and bottom and inside the view's width, wherever
// they stand, with their name labels; and the view must never reach past the
// ground drawn round the maze. Walked over every pair of corridor cells of
// every map, in the bot scene and in the duel scene as the game lays them out.
#include "app/sim/bag_chaser.hpp"
#include "engine/base/random.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/tilemap_renderer.hpp"
#include "engine/ui/ui_system.hpp"
#include "match/game_engine.hpp"
#include "match/game_manager.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::platform::RectF;

struct ViewCase {
    int scene;  // build index: 3 the duel, 4 the bot match
    int map;
};

void PrintTo(const ViewCase& c, std::ostream* os) {
    *os << (c.scene == 3 ? "duel" : "bot match") << " on map " << c.map + 1;
}

class ViewFit : public ::testing::TestWithParam<ViewCase> {};

TEST_P(ViewFit, TheMidpointViewKeepsBothCompetitorsClearOfTheStripsOnGround) {
    const auto [scene, map] = GetParam();
    match_testing::GameEngine e;
    e.random().setSeed(1);
    e.prefs().setInt("BotHumanIndexNo", scene == 3 ? 1 : 0);
    e.prefs().setInt("MapIndexNo", map);
    ASSERT_TRUE(e.loadSceneNow(scene));
    e.runFrame(1.0f / 60);  // the start-ups: map, zoom, HUD layout

    auto& ui = e.installed<engine::ui::UiSystem>();
    const auto canvas = e.installed<engine::render::RenderSystem>().canvasSize();
    // The strips: whatever the HUD shows at the top and at the bottom edge.
    float top = 0, bottom = static_cast<float>(canvas.h);
    for (const char* name : {"P1Display", "P1Controller", "P2Display", "P2Controller", "Pause"}) {
        const engine::GameObject* o = e.findByPath(std::string("Canvas/") + name);
        if (o == nullptr || !o->activeInHierarchy()) continue;
        const RectF r = ui.screenRect(*o);
        if (r.y + r.h / 2 < canvas.h / 2.0f) top = std::max(top, r.y + r.h);
        else bottom = std::min(bottom, r.y);
    }
    ASSERT_GT(top, 0);
    ASSERT_LT(bottom, canvas.h);

    engine::GameObject* cameraObject = e.findByPath("Main Camera");
    engine::GameObject* pawn = e.findByPath("Player1");
    engine::GameObject* label = e.findByPath("P1Label");
    const auto* gm = e.findByPath("GameManager")->getComponent<match::GameManager>();
    ASSERT_NE(cameraObject, nullptr);
    ASSERT_NE(pawn, nullptr);
    ASSERT_NE(label, nullptr);
    auto& camera = *cameraObject->getComponent<engine::render::Camera>();
    const engine::GameObject* mapObject = gm->currentMap.get();
    ASSERT_NE(mapObject, nullptr);
    const engine::render::WorldRect ground = mapObject->getComponent<engine::render::TilemapRenderer>()->bounds();
    const engine::Vec2 sprite = pawn->getComponent<engine::render::SpriteRenderer>()->size();

    // A competitor's picture (its disk and its name label above it) when it stands
    // at `at` and the camera at `view`, in canvas units.
    auto pictured = [&](engine::Vec2 at, engine::Vec2 view) {
        cameraObject->setPosition({view.x, view.y, -10});
        pawn->setPosition({at.x, at.y, 0});
        label->setPosition({at.x, at.y + 0.6f, 0});
        const engine::Vec2 a = camera.worldToScreen({at.x - sprite.x / 2, at.y + sprite.y / 2, 0});
        const engine::Vec2 b = camera.worldToScreen({at.x + sprite.x / 2, at.y - sprite.y / 2, 0});
        const RectF l = ui.screenRect(*label);
        return RectF{std::min(a.x, l.x), std::min(a.y, l.y), std::max(b.x, l.x + l.w) - std::min(a.x, l.x),
                     std::max(b.y, l.y + l.h) - std::min(a.y, l.y)};
    };

    const sim::Maze maze(*mapObject);
    std::vector<engine::Vec2> cells;
    for (int r = 0; r < maze.rows(); ++r)
        for (int c = 0; c < maze.columns(); ++c)
            if (maze.open(c, r)) cells.push_back(maze.centre(c, r));
    ASSERT_GT(cells.size(), 20u);

    int pairs = 0, clipped = 0, bare = 0;
    std::ostringstream first;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        for (std::size_t j = i; j < cells.size(); ++j) {
            ++pairs;
            const engine::Vec2 view = (cells[i] + cells[j]) * 0.5f;
            for (const engine::Vec2 at : {cells[i], cells[j]}) {
                const RectF p = pictured(at, view);
                if (p.x >= 0 && p.x + p.w <= canvas.w && p.y >= top && p.y + p.h <= bottom) continue;
                if (clipped++ == 0)
                    first << "at (" << at.x << ", " << at.y << ") with the other at the far end: canvas box " << p.x
                          << ", " << p.y << ", " << p.w << " x " << p.h << " outside 0.." << canvas.w << " x " << top
                          << ".." << bottom;
            }
            const engine::render::WorldRect seen = camera.viewRect();
            if (seen.xMin < ground.xMin || seen.xMax > ground.xMax || seen.yMin < ground.yMin ||
                seen.yMax > ground.yMax)
                ++bare;
        }
    }
    EXPECT_EQ(clipped, 0) << "of " << pairs << " pairs; first " << first.str();
    EXPECT_EQ(bare, 0) << "views of " << pairs << " reach past the ground drawn round the maze";
}

std::vector<ViewCase> everyMapInBothScenes() {
    std::vector<ViewCase> out;
    for (int scene : {3, 4})
        for (int map = 0; map < 6; ++map) out.push_back({scene, map});
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryMap, ViewFit, ::testing::ValuesIn(everyMapInBothScenes()), [](const auto& info) {
    return std::string(info.param.scene == 3 ? "Duel" : "Bot") + "Map" + std::to_string(info.param.map + 1);
});

}  // namespace
