// What one drawn frame of each screen costs, as a player's device would draw
// it: SDL's software renderer into a 540 x 960 window (the dummy video driver's
// framebuffer), and into the full 1080 x 1920 canvas (the headless picture).
// Each screen is loaded from the game's own scenes and left to settle for a
// second before frames are timed; the bot match runs on, the end panel is the
// bot match decided (player 1's score set to the threshold).
//
// "duel_panning" is the duel with both players walking, a new way every half
// second, so the camera between them pans in nearly every frame: the worst
// case for drawing only what changed, where the maze comes from one painted
// picture.
//
// The window draws again only what changed since the frame before, so a still
// screen costs little; "screen/NAME_1080x1920_whole" draws every frame whole on
// the full canvas, as a frame in which everything moves (the match camera
// panning) must.
//
// Names: "screen/NAME_540x960", "screen/NAME_1080x1920" and
// "screen/NAME_1080x1920_whole"; goals (time per frame) in tools/bench_goals.json.
#include "app/modules.hpp"
#include "engine/base/log.hpp"
#include "engine/base/random.hpp"
#include "engine/objects/engine.hpp"
#include "engine/platform/video.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/render_system.hpp"
#include "match/game_manager.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Screen {
    const char* name;
    int scene;
    int kind;              // BotHumanIndexNo: 0 bot match, 1 duel
    bool decided;          // the end panel: the match is over
    bool walking = false;  // both players walk, a new way every half second: the camera pans
};

constexpr Screen kScreens[] = {
    {"home", 0, 0, false},
    {"setup", 1, 0, false},
    {"shop", 2, 0, false},
    {"duel", 3, 1, false},
    {"bot_match", 4, 0, false},
    {"end_panel", 4, 0, true},
    {"duel_panning", 3, 1, false, true},
};

class DrawnScreen {
public:
    DrawnScreen(const Screen& screen, bool windowed, bool whole) {
        engine_.log().setEcho(false);
        engine::platform::WindowOptions w;
        w.headless = !windowed;
        w.redrawChangesOnly = !whole;
        w.width = 540;
        w.height = 960;
        std::string error;
        if (!video_.open(w, error)) {
            problem_ = "no window: " + error;
            return;
        }
        app::registerAllComponents(engine_.registry());
        app::SystemOptions options;
        options.renderer = &video_.renderer();
        options.events = &video_.events();
        app::installSystems(engine_, options);
        engine_.installed<engine::render::RenderSystem>().setDrawEveryFrame(true);  // headless draws only for pictures
        engine_.loadSceneTable(MAZEBAGS_DATA_DIR "/scenes");
        // The first-run question would cover the home screen: answered.
        engine_.prefs().setInt("ConsentGiven", 1);
        engine_.prefs().setInt("PolicyAccepted", 1);
        engine_.prefs().setInt("BotHumanIndexNo", screen.kind);
        engine_.prefs().setInt("CollectThreshold", 5);
        engine_.random().setSeed(7);
        if (!engine_.loadSceneNow(screen.scene)) {
            problem_ = std::string("scene ") + std::to_string(screen.scene) + " did not load";
            return;
        }
        if (screen.decided) {
            auto* gm = engine_.findByName("GameManager");
            auto* manager = gm != nullptr ? gm->getComponent<match::GameManager>() : nullptr;
            if (manager == nullptr) {
                problem_ = "no match controller";
                return;
            }
            engine_.runFrame(kFrame);
            manager->bagsCollected1 = manager->collectThreshold;
            manager->checkForWinner();
        }
        walking_ = screen.walking;
        for (int i = 0; i < 60; ++i) frame();
    }

    [[nodiscard]] const std::string& problem() const { return problem_; }
    void frame() {
        if (walking_ && frames_ % 30 == 0) {
            using engine::Key;
            static constexpr Key kWays[2][4] = {{Key::W, Key::D, Key::S, Key::A}, {Key::L, Key::K, Key::J, Key::I}};
            const int step = frames_ / 30;
            for (int p = 0; p < 2; ++p)
                for (int k = 0; k < 4; ++k) engine_.input().setHeld(kWays[p][k], k == (step + p) % 4);
        }
        ++frames_;
        engine_.runFrame(kFrame);
    }

private:
    engine::platform::Video video_;  // outlives the engine's textures
    engine::Engine engine_;
    std::string problem_;
    bool walking_ = false;
    long frames_ = 0;
};

void DrawScreen(benchmark::State& state, Screen screen, bool windowed, bool whole) {
    DrawnScreen s(screen, windowed, whole);
    if (!s.problem().empty()) {
        state.SkipWithError(s.problem().c_str());
        return;
    }
    for (auto _ : state) s.frame();
}

const bool registered = [] {
    for (const Screen& screen : kScreens) {
        for (bool windowed : {true, false}) {
            const std::string name = std::string("screen/") + screen.name + (windowed ? "_540x960" : "_1080x1920");
            benchmark::RegisterBenchmark(name.c_str(), DrawScreen, screen, windowed, false)
                ->Unit(benchmark::kMillisecond);
        }
        const std::string whole = std::string("screen/") + screen.name + "_1080x1920_whole";
        benchmark::RegisterBenchmark(whole.c_str(), DrawScreen, screen, false, true)->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
