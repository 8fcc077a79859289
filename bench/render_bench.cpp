// A drawn frame: 200 sprites and 30 texts through the engine (every phase of the
// frame, the render system and the UI), against two bare SDL loops that draw the
// same scene into the same kind of off-screen canvas with SDL's software renderer:
//
// - "render/frame_200_sprites_30_texts": the bare loop replays the draws the
//   engine made in one recorded frame (its textures, sizes, tints and angles), so
//   the two differ only by what the engine adds: sorting, culling, layout, caches.
// - "render/frame_200_sprites_30_texts_plain": the bare loop draws the scene the
//   plainest correct way: every picture and text rasterised once by SDL_image and
//   SDL_ttf at the size it is shown, its tint baked in, a turned one turned once,
//   and each frame one plain SDL_RenderCopy per sprite and text. A costly drawing
//   choice of the engine (scaling, tinting or turning on every frame) shows here.
//
// The engine draws every frame whole here (the window could otherwise skip the
// unchanged scene). "texts_rasterised" counts texts rasterised per steady-state
// frame (should be 0).
//
// Names: "FIGURE/ours" and "FIGURE/baseline"; goals in tools/bench_goals.json.
#include "app/modules.hpp"
#include "engine/base/log.hpp"
#include "engine/objects/engine.hpp"
#include "engine/objects/scene_loader.hpp"
#include "engine/platform/video.hpp"
#include "engine/presentation/presentation.hpp"
#include "engine/render/render_system.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

constexpr int kSprites = 200;
constexpr int kTexts = 30;
constexpr int kFontSize = 34;
constexpr const char* kPictures[] = {"Player/catPlayer",   "Player/chickenPlayer",
                                     "Player/foxPlayer",   "Player/mousePlayer",
                                     "Player/pigPlayer",   "Player/rabbitPlayer",
                                     "Player/silver_coin", "Items/bag",
                                     "Maze/wall",          "UI/goldCoin"};

std::string textOf(int i) { return "Player " + std::to_string(i + 1) + ": " + std::to_string(100 * i + 7) + " coins"; }
bool boldText(int i) { return i % 2 == 0; }

/// 200 sprites on a 10 x 20 grid filling the camera's view, ten different
/// pictures, some tinted and turned; 30 texts in three columns on a screen canvas.
json benchScene() {
    json objects = json::array();
    objects.push_back({{"name", "Camera"},
                       {"position", {0, 0, -10}},
                       {"components", {{{"type", "Camera"}, {"fields", {{"orthographicSize", 5}}}}}}});
    for (int i = 0; i < kSprites; ++i) {
        const int col = i % 10;
        const int row = i / 10;
        json fields = {{"sprite", kPictures[i % 10]}, {"size", {0.5, 0.5}}, {"sortingOrder", i % 3}};
        if (i % 4 == 1) fields["color"] = {0.9, 0.3 + 0.03 * (i % 20), 0.2, 1};
        objects.push_back({{"name", "Sprite" + std::to_string(i)},
                           {"position", {-2.5 + col * 0.55, -4.75 + row * 0.5, 0}},
                           {"rotation", i % 5 == 0 ? 30 : 0},
                           {"components", {{{"type", "SpriteRenderer"}, {"fields", fields}}}}});
    }
    json texts = json::array();
    for (int i = 0; i < kTexts; ++i) {
        const int col = i % 3;
        const int row = i / 3;
        texts.push_back({{"name", "Text" + std::to_string(i)},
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
                             {{"text", textOf(i)},
                              {"fontSize", kFontSize},
                              {"bold", boldText(i)},
                              {"color", {0.1, 0.1, 0.2 + 0.02 * i, 1}}}}}}}});
    }
    objects.push_back({{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", std::move(texts)}});
    return {{"name", "RenderBench"}, {"objects", std::move(objects)}};
}

/// A headless window and an engine drawing the bench scene every frame.
struct Rig {
    engine::platform::Video video;
    engine::Engine engine;
    bool ok = false;

    Rig() {
        engine.log().setEcho(false);
        std::string error;
        engine::platform::WindowOptions w;
        w.headless = true;
        // Every frame drawn whole, as the bare loops draw theirs: what is timed is
        // the cost of drawing the scene, not of finding that nothing moved.
        w.redrawChangesOnly = false;
        if (!video.open(w, error)) return;
        engine::registerPresentationComponents(engine.registry());
        app::SystemOptions p;
        p.renderer = &video.renderer();
        p.events = &video.events();
        app::installSystems(engine, p);
        engine.installed<engine::render::RenderSystem>().setDrawEveryFrame(true);
        std::vector<engine::LoadError> errors;
        auto def = engine::parseScene(benchScene().dump(), "bench.json", errors);
        if (!def || !engine.loadSceneDef(*def, 0, &errors)) return;
        // The first frames rasterise every picture and text; steady state follows.
        for (int i = 0; i < 3; ++i) engine.runFrame(kFrame);
        ok = video.renderer().stats().drawCalls > 0;
    }
};

void FrameOurs(benchmark::State& state) {
    Rig rig;
    if (!rig.ok) {
        state.SkipWithError("the bench scene did not draw");
        return;
    }
    const auto textsBefore = rig.video.renderer().stats().textsRasterised;
    const auto drawsBefore = rig.video.renderer().stats().drawCalls;
    for (auto _ : state) rig.engine.runFrame(kFrame);
    const auto frames = static_cast<double>(state.iterations());
    state.counters["texts_rasterised"] =
        static_cast<double>(rig.video.renderer().stats().textsRasterised - textsBefore) / frames;
    state.counters["draws"] = static_cast<double>(rig.video.renderer().stats().drawCalls - drawsBefore) / frames;
}
BENCHMARK(FrameOurs)->Name("render/frame_200_sprites_30_texts/ours")->Unit(benchmark::kMicrosecond);

void FrameBaseline(benchmark::State& state) {
    Rig rig;
    if (!rig.ok) {
        state.SkipWithError("the bench scene did not draw");
        return;
    }
    rig.video.renderer().setRecording(true);
    rig.engine.runFrame(kFrame);
    rig.video.renderer().setRecording(false);
    struct Draw {
        SDL_Texture* texture;
        bool hasSource;
        SDL_Rect source;
        SDL_FRect destination;
        Uint8 r, g, b, a;
        double angle;
    };
    std::vector<Draw> draws;
    for (const auto& d : rig.video.renderer().recorded()) {
        auto* t = static_cast<SDL_Texture*>(rig.video.renderer().nativeTexture(d.texture));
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
    auto* renderer = static_cast<SDL_Renderer*>(rig.video.renderer().nativeRenderer());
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

/// A draw the engine made, with what it shows: a picture's resource path, or the
/// number of a text.
struct Shown {
    std::string picture;
    int text = -1;
    engine::platform::DrawRecord draw;
};

/// One recorded frame of the engine, each draw named by what it shows: the sprites
/// first, in the order the render system sorts them (sorting order, then the
/// scene's), then the texts in the canvas's order. Empty when the frame does not
/// look like that (the mapping would be a guess).
std::vector<Shown> shownDraws(Rig& rig) {
    rig.video.renderer().setRecording(true);
    rig.engine.runFrame(kFrame);
    rig.video.renderer().setRecording(false);
    const auto& records = rig.video.renderer().recorded();
    if (records.size() != static_cast<std::size_t>(kSprites + kTexts)) return {};
    std::vector<int> sorted(kSprites);
    for (int i = 0; i < kSprites; ++i) sorted[i] = i;
    std::stable_sort(sorted.begin(), sorted.end(), [](int a, int b) { return a % 3 < b % 3; });
    std::vector<Shown> out;
    for (int k = 0; k < kSprites; ++k) {
        const int i = sorted[k];
        const auto& d = records[k];
        const bool turned = i % 5 == 0;
        const bool tinted = i % 4 == 1;
        if ((d.angleDegrees != 0) != turned || (d.tint.g != 1) != tinted) return {};
        out.push_back({kPictures[i % 10], -1, d});
    }
    for (int k = 0; k < kTexts; ++k) out.push_back({"", k, records[kSprites + k]});
    return out;
}

std::string fontFile(bool bold) {
    if (const char* e = std::getenv(bold ? "MAZEBAGS_FONT_BOLD" : "MAZEBAGS_FONT"); e != nullptr && *e != '\0')
        return e;
    return bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

/// The scene drawn the plainest correct way with SDL alone, into an off-screen
/// canvas of the same size: each picture and text made once, finished.
class PlainScene {
public:
    explicit PlainScene(const std::vector<Shown>& shown) {
        canvas_ = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = canvas_ != nullptr ? SDL_CreateSoftwareRenderer(canvas_) : nullptr;
        if (renderer_ == nullptr || TTF_Init() != 0) return;
        ttf_ = true;
        TTF_Font* regular = TTF_OpenFont(fontFile(false).c_str(), kFontSize);
        TTF_Font* bold = TTF_OpenFont(fontFile(true).c_str(), kFontSize);
        ok_ = regular != nullptr && bold != nullptr;
        for (const Shown& s : shown) {
            if (!ok_) break;
            SDL_Surface* picture = s.text >= 0 ? TTF_RenderUTF8_Blended(boldText(s.text) ? bold : regular,
                                                                        textOf(s.text).c_str(), {255, 255, 255, 255})
                                               : rasterised(s.picture, s.draw.destination);
            ok_ = add(picture, s.draw);
        }
        if (regular != nullptr) TTF_CloseFont(regular);
        if (bold != nullptr) TTF_CloseFont(bold);
    }
    ~PlainScene() {
        for (const Sprite& s : sprites_) SDL_DestroyTexture(s.texture);
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
        if (canvas_ != nullptr) SDL_FreeSurface(canvas_);
        if (ttf_) TTF_Quit();
    }
    PlainScene(const PlainScene&) = delete;
    PlainScene& operator=(const PlainScene&) = delete;

    [[nodiscard]] bool ok() const { return ok_; }
    [[nodiscard]] std::size_t draws() const { return sprites_.size(); }

    void frame() {
        SDL_SetRenderDrawColor(renderer_, 48, 77, 120, 255);
        SDL_RenderClear(renderer_);
        for (const Sprite& s : sprites_) SDL_RenderCopy(renderer_, s.texture, nullptr, &s.at);
        SDL_RenderFlush(renderer_);
    }

private:
    struct Sprite {
        SDL_Texture* texture;
        SDL_Rect at;
    };

    /// The SVG behind `path` rasterised at the size it is shown.
    static SDL_Surface* rasterised(const std::string& path, const engine::platform::RectF& at) {
        SDL_RWops* file = SDL_RWFromFile((std::string(MAZEBAGS_DATA_DIR "/assets/") + path + ".svg").c_str(), "rb");
        if (file == nullptr) return nullptr;
        SDL_Surface* s =
            IMG_LoadSizedSVG_RW(file, static_cast<int>(std::lround(at.w)), static_cast<int>(std::lround(at.h)));
        SDL_RWclose(file);
        return s;
    }

    /// `picture` (taken) as a texture with the draw's tint baked in, turned once
    /// when the draw turns it, placed centred where the engine drew it.
    bool add(SDL_Surface* picture, const engine::platform::DrawRecord& draw) {
        if (picture == nullptr) return false;
        const auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
        const engine::Color k = draw.tint;
        if (k.r != 1 || k.g != 1 || k.b != 1 || k.a != 1) {
            SDL_Surface* baked =
                SDL_CreateRGBSurfaceWithFormat(0, picture->w, picture->h, 32, SDL_PIXELFORMAT_ARGB8888);
            SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
            SDL_SetSurfaceColorMod(picture, byte(k.r), byte(k.g), byte(k.b));
            SDL_SetSurfaceAlphaMod(picture, byte(k.a));
            if (baked != nullptr) SDL_BlitSurface(picture, nullptr, baked, nullptr);
            SDL_FreeSurface(picture);
            picture = baked;
            if (picture == nullptr) return false;
        }
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, picture);
        int w = picture->w;
        int h = picture->h;
        SDL_FreeSurface(picture);
        if (texture == nullptr) return false;
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        if (draw.angleDegrees != 0) {
            // SDL has no call to turn a picture but the renderer's, so it turns it
            // once into a texture big enough for any angle.
            const int side = static_cast<int>(std::ceil(std::hypot(w, h))) + 2;
            SDL_Texture* turned =
                SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, side, side);
            if (turned == nullptr || SDL_SetRenderTarget(renderer_, turned) != 0) return false;
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
            SDL_RenderClear(renderer_);
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
            const SDL_Rect into{(side - w) / 2, (side - h) / 2, w, h};
            SDL_RenderCopyEx(renderer_, texture, nullptr, &into, draw.angleDegrees, nullptr, SDL_FLIP_NONE);
            SDL_SetRenderTarget(renderer_, nullptr);
            SDL_DestroyTexture(texture);
            SDL_SetTextureBlendMode(turned, SDL_BLENDMODE_BLEND);
            texture = turned;
            w = h = side;
        }
        const engine::platform::RectF& d = draw.destination;
        sprites_.push_back({texture,
                            {static_cast<int>(std::lround(d.x + d.w / 2 - w / 2.0f)),
                             static_cast<int>(std::lround(d.y + d.h / 2 - h / 2.0f)), w, h}});
        return true;
    }

    SDL_Surface* canvas_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool ttf_ = false;
    bool ok_ = false;
    std::vector<Sprite> sprites_;
};

void FramePlainOurs(benchmark::State& state) { FrameOurs(state); }
BENCHMARK(FramePlainOurs)->Name("render/frame_200_sprites_30_texts_plain/ours")->Unit(benchmark::kMicrosecond);

void FramePlainBaseline(benchmark::State& state) {
    Rig rig;
    const std::vector<Shown> shown = rig.ok ? shownDraws(rig) : std::vector<Shown>{};
    if (shown.empty()) {
        state.SkipWithError("the engine's frame is not the bench scene as expected");
        return;
    }
    PlainScene plain(shown);
    if (!plain.ok()) {
        state.SkipWithError("SDL could not make the pictures");
        return;
    }
    for (auto _ : state) plain.frame();
    state.counters["draws"] = static_cast<double>(plain.draws());
}
BENCHMARK(FramePlainBaseline)->Name("render/frame_200_sprites_30_texts_plain/baseline")->Unit(benchmark::kMicrosecond);

}  // namespace
