// A drawn frame: 200 sprites and 30 texts through the engine (every phase of the
// frame, the render system and the UI), against a bare SDL loop that draws the
// same textures at the same places with plain SDL calls. Both draw with SDL's
// software renderer into the same off-screen canvas of the same binary.
//
// The bare loop replays the draws the engine made in one recorded frame, so the
// two differ only by what the engine adds: sorting, culling, layout, caches.
// "texts_rasterised" counts texts rasterised per steady-state frame (should be 0).
//
// Names: "FIGURE/ours" and "FIGURE/baseline"; goals in tools/bench_goals.json.
#include "app/modules.hpp"
#include "engine/objects/engine.hpp"
#include "engine/objects/scene_loader.hpp"
#include "engine/platform/window.hpp"
#include "engine/presentation/presentation.hpp"
#include "engine/render/render_system.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// 200 sprites on a 10 x 20 grid filling the camera's view, ten different
/// pictures, some tinted and turned; 30 texts in three columns on a screen canvas.
json benchScene() {
    const char* pictures[] = {"Player/catPlayer", "Player/chickenPlayer", "Player/foxPlayer",   "Player/mousePlayer",
                              "Player/pigPlayer", "Player/rabbitPlayer",  "Player/silver_coin", "Items/bag",
                              "Maze/wall",        "UI/goldCoin"};
    json objects = json::array();
    objects.push_back({{"name", "Camera"},
                       {"position", {0, 0, -10}},
                       {"components", {{{"type", "Camera"}, {"fields", {{"orthographicSize", 5}}}}}}});
    for (int i = 0; i < 200; ++i) {
        const int col = i % 10;
        const int row = i / 10;
        json fields = {{"sprite", pictures[i % 10]}, {"size", {0.5, 0.5}}, {"sortingOrder", i % 3}};
        if (i % 4 == 1) fields["color"] = {0.9, 0.3 + 0.03 * (i % 20), 0.2, 1};
        objects.push_back({{"name", "Sprite" + std::to_string(i)},
                           {"position", {-2.5 + col * 0.55, -4.75 + row * 0.5, 0}},
                           {"rotation", i % 5 == 0 ? 30 : 0},
                           {"components", {{{"type", "SpriteRenderer"}, {"fields", fields}}}}});
    }
    json texts = json::array();
    for (int i = 0; i < 30; ++i) {
        const int col = i % 3;
        const int row = i / 3;
        texts.push_back(
            {{"name", "Text" + std::to_string(i)},
             {"components",
              {{{"type", "RectTransform"},
                {"fields",
                 {{"anchorMin", {0, 1}},
                  {"anchorMax", {0, 1}},
                  {"pivot", {0, 1}},
                  {"sizeDelta", {340, 70}},
                  {"anchoredPosition", {20 + col * 350, -40 - row * 180}}}}},
               {{"type", "Text"},
                {"fields",
                 {{"text", "Player " + std::to_string(i + 1) + ": " + std::to_string(100 * i + 7) + " coins"},
                  {"fontSize", 34},
                  {"bold", i % 2 == 0},
                  {"color", {0.1, 0.1, 0.2 + 0.02 * i, 1}}}}}}}});
    }
    objects.push_back({{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", std::move(texts)}});
    return {{"name", "RenderBench"}, {"objects", std::move(objects)}};
}

/// A headless window and an engine drawing the bench scene every frame.
struct Rig {
    engine::platform::Window window;
    engine::Engine engine;
    bool ok = false;

    Rig() {
        engine.log.setEcho(false);
        std::string error;
        engine::platform::WindowOptions w;
        w.headless = true;
        if (!window.open(w, error)) return;
        engine::registerPresentationComponents(engine.registry);
        app::SystemOptions p;
        p.window = &window;
        app::installSystems(engine, p);
        engine.installed<engine::render::RenderSystem>().setDrawEveryFrame(true);
        std::vector<engine::LoadError> errors;
        auto def = engine::parseScene(benchScene().dump(), "bench.json", errors);
        if (!def || !engine.loadSceneDef(*def, 0, &errors)) return;
        // The first frames rasterise every picture and text; steady state follows.
        for (int i = 0; i < 3; ++i) engine.runFrame(kFrame);
        ok = window.stats().drawCalls > 0;
    }
};

void FrameOurs(benchmark::State& state) {
    Rig rig;
    if (!rig.ok) {
        state.SkipWithError("the bench scene did not draw");
        return;
    }
    const auto textsBefore = rig.window.stats().textsRasterised;
    const auto drawsBefore = rig.window.stats().drawCalls;
    for (auto _ : state) rig.engine.runFrame(kFrame);
    const auto frames = static_cast<double>(state.iterations());
    state.counters["texts_rasterised"] = static_cast<double>(rig.window.stats().textsRasterised - textsBefore) / frames;
    state.counters["draws"] = static_cast<double>(rig.window.stats().drawCalls - drawsBefore) / frames;
}
BENCHMARK(FrameOurs)->Name("render/frame_200_sprites_30_texts/ours")->Unit(benchmark::kMicrosecond);

void FrameBaseline(benchmark::State& state) {
    Rig rig;
    if (!rig.ok) {
        state.SkipWithError("the bench scene did not draw");
        return;
    }
    rig.window.setRecording(true);
    rig.engine.runFrame(kFrame);
    rig.window.setRecording(false);
    struct Draw {
        SDL_Texture* texture;
        bool hasSource;
        SDL_Rect source;
        SDL_FRect destination;
        Uint8 r, g, b, a;
        double angle;
    };
    std::vector<Draw> draws;
    for (const auto& d : rig.window.recorded()) {
        auto* t = static_cast<SDL_Texture*>(rig.window.nativeTexture(d.texture));
        if (t == nullptr) continue;
        auto byte = [](float v) { return static_cast<Uint8>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255 + 0.5f); };
        draws.push_back({t,
                         d.hasSource,
                         {static_cast<int>(d.source.x), static_cast<int>(d.source.y), static_cast<int>(d.source.w),
                          static_cast<int>(d.source.h)},
                         {d.destination.x, d.destination.y, d.destination.w, d.destination.h},
                         byte(d.tint.r),
                         byte(d.tint.g),
                         byte(d.tint.b),
                         byte(d.tint.a),
                         d.angleDegrees});
    }
    if (draws.size() < 230) {
        state.SkipWithError("the recorded frame lacks draws");
        return;
    }
    auto* renderer = static_cast<SDL_Renderer*>(rig.window.nativeRenderer());
    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer, 48, 77, 120, 255);
        SDL_RenderClear(renderer);
        for (const Draw& d : draws) {
            SDL_SetTextureColorMod(d.texture, d.r, d.g, d.b);
            SDL_SetTextureAlphaMod(d.texture, d.a);
            const SDL_Rect* src = d.hasSource ? &d.source : nullptr;
            if (d.angle == 0) SDL_RenderCopyF(renderer, d.texture, src, &d.destination);
            else SDL_RenderCopyExF(renderer, d.texture, src, &d.destination, d.angle, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderFlush(renderer);
    }
    state.counters["draws"] = static_cast<double>(draws.size());
}
BENCHMARK(FrameBaseline)->Name("render/frame_200_sprites_30_texts/baseline")->Unit(benchmark::kMicrosecond);

}  // namespace
