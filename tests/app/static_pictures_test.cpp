// The maze's tile layers drawn from one painted picture must give the picture
// that drawing them tile by tile gives (itself held up against SDL's plain
// drawing by the drawing tests), while the camera pans after the pawns: each
// case plays a match twice side by side, with the same seed and input, and
// compares the two pictures pixel for pixel every few frames. On maps whose
// tiles span whole pixels the two are the same at any camera position; on any
// map the picture is painted again only now and then, not every frame.
#include "app/modules.hpp"
#include "engine/base/log.hpp"
#include "engine/base/random.hpp"
#include "engine/objects/engine.hpp"
#include "engine/platform/video.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/render_system.hpp"
#include "support/game_run.hpp"
#include "support/sdl_pixels.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Case {
    const char* what;
    int scene;
    int kind;  // BotHumanIndexNo
    int map;   // MapIndexNo
    const char* script;
};

class MatchRun {
public:
    MatchRun(const Case& c, bool pictures, bool windowed) {
        engine.log().setEcho(false);
        engine::platform::WindowOptions w;
        w.headless = !windowed;
        app::SystemOptions options;
        options.drawEveryFrame = true;
        if (!testing_support::installGame(video, engine, w, c.script, c.what, options)) return;
        render().setStaticPictures(pictures);
        engine.prefs().setInt("BotHumanIndexNo", c.kind);
        engine.prefs().setInt("MapIndexNo", c.map);
        engine.prefs().setInt("CollectThreshold", 20);
        engine.random().setSeed(5);
        ok = engine.loadSceneNow(c.scene);
    }
    engine::render::RenderSystem& render() { return engine.installed<engine::render::RenderSystem>(); }
    std::vector<std::uint32_t> frame() {
        testing_support::playFrame(engine, kFrame);
        auto* sdl = static_cast<SDL_Renderer*>(video.renderer().nativeRenderer());
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(sdl, &w, &h);
        area = {0, 0, w, h};
        return testing_support::readPixels(sdl, area);
    }

    engine::platform::Video video;  // outlives the engine's textures
    engine::Engine engine;
    SDL_Rect area{};
    bool ok = false;
};

// Both pawns walk, so the camera between them pans; in the bot match the bot walks too.
constexpr const char* kWalk = "2 key D down\n3 key J down\n40 key D up\n40 key S down\n70 key J up\n70 key K down\n";

const Case kWholePixelTiles[] = {
    {"a duel on map 1", 3, 1, 0, kWalk},
    {"a bot match on map 1", 4, 0, 0, kWalk},
    {"a duel on map 5", 3, 1, 4, kWalk},
};

void playSideBySide(const Case& c, bool windowed) {
    SCOPED_TRACE(std::string(c.what) + (windowed ? ", in a 540 x 960 window" : ", on the whole canvas"));
    MatchRun pictured(c, true, windowed);
    MatchRun tiled(c, false, windowed);
    ASSERT_TRUE(pictured.ok && tiled.ok);
    constexpr int kFrames = 96;
    int mismatches = 0;
    for (int f = 0; f < kFrames && mismatches < 3; ++f) {
        const auto a = pictured.frame();
        const auto b = tiled.frame();
        if (f % 4 != 3) continue;
        const std::string diff = testing_support::pixelDifferences(a, b, pictured.area);
        if (!diff.empty()) {
            ++mismatches;
            ADD_FAILURE() << "frame " << f << ": " << diff << " (tile by tile)";
        }
    }
    // Painted at the start and again only as the view neared the picture's edge.
    const auto paints = pictured.render().staticPicturesPainted();
    EXPECT_GE(paints, 1u);
    EXPECT_LE(paints, static_cast<std::uint64_t>(kFrames / 8));
    EXPECT_EQ(tiled.render().staticPicturesPainted(), 0u);
}

}  // namespace

TEST(StaticPictures, GiveThePictureOfTileByTileDrawingInAWindow) {
    for (const Case& c : kWholePixelTiles) playSideBySide(c, true);
}

TEST(StaticPictures, GiveThePictureOfTileByTileDrawingOnTheWholeCanvas) { playSideBySide(kWholePixelTiles[0], false); }

TEST(StaticPictures, AreRepaintedOnlyNowAndThenWhereTilesSpanPartPixels) {
    // Map 3's tiles are 53.3 pixels wide on the canvas: where the edges fall
    // may differ by a pixel from a tile-by-tile draw, but the picture still
    // follows the panning camera by copying, not by painting every frame.
    const Case c{"a duel on map 3", 3, 1, 2, kWalk};
    MatchRun pictured(c, true, true);
    ASSERT_TRUE(pictured.ok);
    for (int f = 0; f < 96; ++f) pictured.frame();
    EXPECT_GE(pictured.render().staticPicturesPainted(), 1u);
    EXPECT_LE(pictured.render().staticPicturesPainted(), 12u);
}
