// What the SDL renderer's files share (renderer_sdl.cpp: opening, textures,
// fonts, drawing and screenshots; renderer_sdl_frame.cpp: the frame's draws and
// what is drawn again; renderer_sdl_opacity.cpp: where pictures are opaque;
// renderer_sdl_fill.cpp: see-through fills; renderer_sdl_images.cpp: pictures;
// renderer_sdl_copies.cpp: finished copies of turned and rescaled draws): the
// renderer's state behind the seam. The event source (events_sdl.cpp) reads
// the letterbox and the damage record from here too. Internal to the platform layer.
#pragma once

#include "engine/platform/damage_grid.hpp"
#include "engine/platform/picture_cache.hpp"
#include "engine/platform/renderer.hpp"
#include "engine/platform/text_runs_sdl.hpp"
#include "engine/platform/window.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine::platform {

/// Where a texture is fully opaque: the largest rectangle of texels with alpha 255
/// (empty when there is none worth drawing apart). Such texels are copied, not
/// blended, which gives the same pixels for a fraction of the software
/// renderer's cost.
struct Opacity {
    int width = 0;  // the texture's size
    int height = 0;
    SDL_Rect core{};
    [[nodiscard]] bool whole() const { return core.w == width && core.h == height && width > 0 && height > 0; }
};

/// Draws go into `target` while this lives; then the renderer's own target and
/// clip come back. Every picture the renderer makes for itself (a composed panel,
/// a tinted or turned copy, an opacity read-back) is drawn this way.
class DrawingInto {
public:
    /// `clear`: start from transparent black, for a texture made to be drawn into.
    DrawingInto(SDL_Renderer* renderer, SDL_Texture* target, bool clear)
        : renderer_(renderer),
          previous_(SDL_GetRenderTarget(renderer)),
          clipped_(SDL_RenderIsClipEnabled(renderer) == SDL_TRUE) {
        if (clipped_) SDL_RenderGetClipRect(renderer, &clip_);
        ok_ = SDL_SetRenderTarget(renderer, target) == 0;
        if (ok_ && clear) {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
            SDL_RenderClear(renderer);
        }
    }
    ~DrawingInto() {
        if (!ok_) return;
        SDL_SetRenderTarget(renderer_, previous_);
        if (clipped_) SDL_RenderSetClipRect(renderer_, &clip_);
    }
    DrawingInto(const DrawingInto&) = delete;
    DrawingInto& operator=(const DrawingInto&) = delete;
    /// False when the renderer cannot draw into `target` (nothing was changed).
    [[nodiscard]] bool ok() const { return ok_; }

private:
    SDL_Renderer* renderer_;
    SDL_Texture* previous_;
    SDL_Rect clip_{};
    bool clipped_;
    bool ok_ = false;
};

/// The opaque core of `surface` (any format).
Opacity opacityOf(SDL_Surface* surface);
/// The same for a texture the renderer can draw into, read back once.
Opacity opacityOf(SDL_Renderer* renderer, SDL_Texture* texture);

/// One draw of the frame, with everything that decides its pixels.
struct FrameCommand {
    enum class Kind : std::uint8_t { Fill, Copy, Geometry };
    Kind kind = Kind::Fill;
    SDL_Texture* texture = nullptr;  // a copy or geometry's texture (perhaps a tinted copy)
    std::uint64_t serial = 0;        // ... and its serial
    Opacity opacity;                 // ... and where it is opaque
    bool hasSource = false;
    SDL_Rect source{};
    SDL_FRect destination{};
    SDL_Color color{};  // the fill's colour, the copy's colour and alpha mods
    float angle = 0;
    std::uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    PixelRect clip;    // the clip in force
    PixelRect bounds;  // every pixel it can touch: within clip
    // Scaled, turned or geometry: drawn whole or not at all (SDL samples a cut one differently).
    bool uncut = false;
};

inline SDL_Color toSdl(Color c) {
    auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

class SdlWindow;

/// The renderer on SDL: SDL's renderer for the window, or its software renderer
/// for an off-screen canvas.
class SdlRenderer final : public Renderer {
public:
    SdlRenderer();
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    /// Starts the text renderer and makes SDL's renderer for `window` (its
    /// off-screen canvas when headless). False with `error` set.
    bool open(const WindowOptions& options, const SdlWindow& window, std::string& error);
    void close();

    [[nodiscard]] bool isOpen() const override;
    [[nodiscard]] bool offscreen() const override;
    [[nodiscard]] std::string rendererName() const override;
    [[nodiscard]] Size canvasSize() const override;
    [[nodiscard]] float pixelScale() const override;
    TextureHandle loadImage(const std::string& file, int pixelWidth, int pixelHeight, std::string& error) override;
    TextureHandle renderText(const std::string& utf8, int pixelSize, bool bold, int wrapPixels,
                             TextAlign align) override;
    [[nodiscard]] Size measureText(const std::string& utf8, int pixelSize, bool bold) override;
    TextureHandle compose(TextureHandle texture, const std::vector<Piece>& pieces, int width, int height) override;
    [[nodiscard]] Size imageSize(const std::string& file) override;
    [[nodiscard]] std::optional<Color> flatColour(const std::string& file) override;
    TextureHandle whiteTexture() override;
    void destroyTexture(TextureHandle texture) override;
    [[nodiscard]] Size textureSize(TextureHandle texture) const override;
    void beginFrame(Color clear) override;
    void draw(TextureHandle texture, const RectF* src, const RectF& dst, Color tint, float angleDegrees) override;
    void fillRect(const RectF& dst, Color color) override;
    void drawGeometry(TextureHandle texture, const std::vector<Vertex>& vertices,
                      const std::vector<int>& indices) override;
    void setClip(const std::optional<RectF>& area) override;
    void endFrame() override;
    bool saveScreenshot(const std::string& path, std::string& error) override;
    [[nodiscard]] const DrawStats& stats() const override;
    void setRecording(bool on) override;
    [[nodiscard]] const std::vector<DrawRecord>& recorded() const override;
    [[nodiscard]] void* nativeRenderer() const override;
    [[nodiscard]] void* nativeTexture(TextureHandle texture) const override;

    struct Impl;
    /// The renderer's state, for the event source on the same window.
    [[nodiscard]] Impl& state() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

struct SdlRenderer::Impl {
    WindowOptions options;
    bool open = false;
    bool ttfInit = false;
    SDL_Window* window = nullptr;  // the window drawn into (owned by SdlWindow); nullptr: the off-screen canvas
    SDL_Renderer* renderer = nullptr;
    std::string rendererNote;  // why this renderer, when it was not SDL's first choice
    SDL_Surface* offscreen = nullptr;

    // Letterbox: device pixels per canvas unit and the canvas's top-left in pixels.
    float scale = 1;
    float offsetX = 0;
    float offsetY = 0;
    int outputW = 0;
    int outputH = 0;

    struct Slot {
        SDL_Texture* texture = nullptr;
        std::uint32_t generation = 1;
        Opacity opacity;
        std::uint64_t serial = 0;  // one per texture ever made: its pixels, for the damage hash
    };
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    TextureHandle white = 0;

    std::string fontFile;
    std::string boldFontFile;
    PictureCache pictures;
    std::map<std::pair<bool, int>, TTF_Font*> fonts;
    bool fontWarned = false;
    TextRuns runs;  // what the game's font cannot draw alone

    DrawStats stats;
    // Tinted copies: a texture drawn with the same tint in two frames running gets
    // a copy with the tint already applied, so the frame's copy is a plain blend
    // (the software renderer's modulating blitter costs several times more).
    struct TintedCopy {
        SDL_Texture* texture = nullptr;
        std::uint64_t lastFrame = 0;
        Opacity opacity;
        std::uint64_t serial = 0;
    };
    std::unordered_map<std::uint64_t, TintedCopy> tinted;  // (handle << 32) | RGBA
    /// The frames a tint was asked for: the first and the last of its latest run
    /// of frames in a row.
    struct Asked {
        std::uint64_t first = 0;
        std::uint64_t last = 0;
    };
    std::unordered_map<std::uint64_t, Asked> tintAsked;
    std::uint64_t frame = 1;

    // Finished copies of turned and rescaled draws (window_sdl_copies.cpp).
    // SDL's software renderer turns or rescales a picture again on every call
    // (player 2's turned score card cost four plain copies of it); a draw
    // repeated in two frames running, with the same texture, source, size and
    // angle, gets its finished pixels made once, as SDL makes them, and is then
    // a plain copy. A draw whose angle or size changes every frame never settles
    // and keeps SDL's own path.
    struct CopyKey {
        TextureHandle texture = 0;
        std::uint32_t tint = 0;                  ///< RGBA already in the tinted copy drawn from; 0: the texture itself
        int sx = -1, sy = -1, sw = -1, sh = -1;  ///< the source rectangle; all -1: the whole texture
        int w = 0, h = 0;                        ///< the destination's size in pixels
        float angle = 0;
        bool operator==(const CopyKey&) const = default;
    };
    struct CopyKeyHash {
        std::size_t operator()(const CopyKey& k) const;
    };
    struct FinishedCopy {
        SDL_Texture* texture = nullptr;  ///< nullptr: it could not be made; SDL's path draws
        SDL_Rect area{};                 ///< where it lands, from the destination's top-left corner
        Opacity opacity;
        std::uint64_t lastFrame = 0;
        std::uint64_t serial = 0;
    };
    std::unordered_map<CopyKey, FinishedCopy, CopyKeyHash> finished;
    std::unordered_map<CopyKey, std::uint64_t, CopyKeyHash> finishAsked;  // the last frame each was asked for
    /// The finished copy for drawing `source` (handle `key.texture`, part
    /// `src`, nullptr for all) into `dst` turned `key.angle`: nullptr for a
    /// draw that is a plain copy already, one not yet settled, or one SDL would
    /// not draw the same way from a copy.
    const FinishedCopy* finishedCopy(const CopyKey& key, SDL_Texture* source, const SDL_Rect* src,
                                     const SDL_FRect& dst);
    void dropFinished(TextureHandle h);
    /// Forgets copies and requests no longer drawn (a few frames on).
    void sweepFinished();

    bool recording = false;
    std::vector<DrawRecord> records;

    // ---- The frame (window_sdl_frame.cpp) -----------------------------------------
    // Draws are kept until the frame is complete, then only the parts of the
    // output that changed since the last frame are drawn again (the software
    // renderer keeps the last picture in its surface; other renderers draw all).

    using Command = FrameCommand;
    bool software = false;      // SDL's software renderer, drawing into a surface we can reach
    bool keepsPicture = false;  // SDL's software renderer, asked to redraw changes only
    bool frameOpen = false;
    bool flushed = false;
    std::vector<Command> commands;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::vector<SDL_Texture*> doomed;  // released while the frame's draws may still use them
    DamageGrid damage;
    PixelRect clip;  // the clip setClip last gave, in output pixels
    std::uint64_t nextSerial = 1;

    /// Keeps `c` for the frame, or draws it at once outside a kept frame.
    void submit(Command c);
    /// Draws the frame's changed parts (once per frame; later draws go at once).
    void flushFrame();
    /// Draws one command limited to `within`.
    void execute(const Command& c, const PixelRect& within);
    /// A see-through fill of the output blended by our own loop (window_sdl_fill.cpp),
    /// for the colours shown to blend exactly as SDL does; false: left to SDL.
    bool blendFill(const Command& c, const PixelRect& within);
    std::unordered_map<std::uint64_t, bool> fillAgrees;  // (format, RGBA): the loop blends as SDL does
    /// Destroys `t` now, or after the frame's draws when they may still use it.
    void destroyLater(SDL_Texture* t) {
        if (frameOpen && !flushed && !commands.empty()) doomed.push_back(t);
        else SDL_DestroyTexture(t);
    }

    static constexpr std::uint32_t kIndexBits = 20;
    static constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;

    TextureHandle adopt(SDL_Texture* texture, Opacity opacity = {}) {
        if (texture == nullptr) return 0;
        std::uint32_t index = 0;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            if (slots.size() >= kIndexMask) {
                SDL_DestroyTexture(texture);
                return 0;
            }
            index = static_cast<std::uint32_t>(slots.size());
            slots.emplace_back();
        }
        if (opacity.width <= 0 || opacity.height <= 0) {
            opacity = {};
            SDL_QueryTexture(texture, nullptr, nullptr, &opacity.width, &opacity.height);
        }
        slots[index].texture = texture;
        slots[index].opacity = opacity;
        slots[index].serial = nextSerial++;
        ++stats.texturesCreated;
        return ((slots[index].generation & 0xfff) << kIndexBits) | (index + 1);
    }

    [[nodiscard]] const Slot* slot(TextureHandle h) const {
        if (h == 0) return nullptr;
        const std::uint32_t index = (h & kIndexMask) - 1;
        if (index >= slots.size()) return nullptr;
        const Slot& s = slots[index];
        if ((s.generation & 0xfff) != (h >> kIndexBits) || s.texture == nullptr) return nullptr;
        return &s;
    }

    [[nodiscard]] SDL_Texture* lookup(TextureHandle h) const {
        const Slot* s = slot(h);
        return s != nullptr ? s->texture : nullptr;
    }

    /// The copy of `source` (handle `h`) with `tint` applied, made once the same
    /// tint was asked for in the frame before; nullptr for an untinted draw, an
    /// unsettled tint, or a renderer that cannot draw into textures.
    const TintedCopy* tintedCopy(TextureHandle h, const Slot& source, SDL_Color tint) {
        if (tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255) return nullptr;
        const std::uint64_t key = (std::uint64_t{h} << 32) | (std::uint64_t{tint.r} << 24) |
                                  (std::uint64_t{tint.g} << 16) | (std::uint64_t{tint.b} << 8) | tint.a;
        if (auto it = tinted.find(key); it != tinted.end()) {
            it->second.lastFrame = frame;
            return &it->second;
        }
        // Settled once asked for in two frames running: a picture drawn in several
        // pieces asks several times a frame, and a fading one every frame anew.
        Asked& asked = tintAsked[key];
        if (asked.last + 1 < frame) asked.first = frame;
        asked.last = frame;
        if (asked.first == frame) return nullptr;
        const int w = source.opacity.width;
        const int h2 = source.opacity.height;
        if (w <= 0 || h2 <= 0) return nullptr;
        SDL_Texture* copy = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h2);
        if (copy == nullptr) return nullptr;
        SDL_BlendMode mode{};
        SDL_GetTextureBlendMode(source.texture, &mode);
        {
            const DrawingInto into(renderer, copy, true);
            if (!into.ok()) {
                SDL_DestroyTexture(copy);
                return nullptr;
            }
            // Copied unblended with the tint, so colour and alpha both carry it.
            SDL_SetTextureBlendMode(source.texture, SDL_BLENDMODE_NONE);
            SDL_SetTextureColorMod(source.texture, tint.r, tint.g, tint.b);
            SDL_SetTextureAlphaMod(source.texture, tint.a);
            SDL_RenderCopy(renderer, source.texture, nullptr, nullptr);
            SDL_SetTextureBlendMode(source.texture, mode);
        }
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetTextureBlendMode(copy, mode);
        // An opaque tint keeps the opaque texels opaque.
        const Opacity opacity = tint.a == 255 ? source.opacity : Opacity{w, h2, {}};
        return &(tinted[key] = {copy, frame, opacity, nextSerial++});
    }

    /// Copies the whole of `t`, unscaled, to `d`: its opaque core unblended and
    /// the ring around it blended (a picture opaque all over in one copy). The
    /// same pixels as one blended copy.
    void copyOpaqueApart(SDL_Texture* t, const Opacity& o, const SDL_FRect& d) {
        // Below this a core is not worth the four extra copies of its ring.
        constexpr int kLeastCore = 128 * 128;
        const SDL_Rect& k = o.core;
        if (!o.whole() && k.w * k.h < kLeastCore) {
            SDL_RenderCopyF(renderer, t, nullptr, &d);
            return;
        }
        const auto at = [&d](const SDL_Rect& r) {
            return SDL_FRect{d.x + static_cast<float>(r.x), d.y + static_cast<float>(r.y), static_cast<float>(r.w),
                             static_cast<float>(r.h)};
        };
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        const SDL_FRect core = at(k);
        SDL_RenderCopyF(renderer, t, &k, &core);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        const SDL_Rect ring[4] = {{0, 0, o.width, k.y},
                                  {0, k.y + k.h, o.width, o.height - k.y - k.h},
                                  {0, k.y, k.x, k.h},
                                  {k.x + k.w, k.y, o.width - k.x - k.w, k.h}};
        for (const SDL_Rect& r : ring) {
            if (r.w <= 0 || r.h <= 0) continue;
            const SDL_FRect to = at(r);
            SDL_RenderCopyF(renderer, t, &r, &to);
        }
    }

    void dropTinted(TextureHandle h) {
        for (auto it = tinted.begin(); it != tinted.end();) {
            if (static_cast<TextureHandle>(it->first >> 32) == h) {
                destroyLater(it->second.texture);
                it = tinted.erase(it);
            } else {
                ++it;
            }
        }
    }

    void release(TextureHandle h) {
        SDL_Texture* t = lookup(h);
        if (t == nullptr) return;
        dropTinted(h);
        dropFinished(h);
        const std::uint32_t index = (h & kIndexMask) - 1;
        destroyLater(t);
        slots[index].texture = nullptr;
        slots[index].opacity = {};
        slots[index].generation = (slots[index].generation + 1) & 0xfff;
        if (slots[index].generation == 0) slots[index].generation = 1;
        freeSlots.push_back(index);
    }

    void updateViewport() {
        int w = options.canvasWidth;
        int h = options.canvasHeight;
        if (renderer != nullptr) SDL_GetRendererOutputSize(renderer, &w, &h);
        outputW = w;
        outputH = h;
        const float cw = static_cast<float>(options.canvasWidth);
        const float ch = static_cast<float>(options.canvasHeight);
        scale = std::max(0.01f, std::min(w / cw, h / ch));
        offsetX = std::floor((w - cw * scale) / 2);
        offsetY = std::floor((h - ch * scale) / 2);
    }

    [[nodiscard]] SDL_FRect toPixels(const RectF& r) const {
        return {offsetX + r.x * scale, offsetY + r.y * scale, r.w * scale, r.h * scale};
    }

    /// Edges on whole pixels, so neighbouring tiles meet without seams or overlaps.
    [[nodiscard]] SDL_FRect toSnappedPixels(const RectF& r) const {
        const float x0 = std::round(offsetX + r.x * scale);
        const float y0 = std::round(offsetY + r.y * scale);
        const float x1 = std::round(offsetX + (r.x + r.w) * scale);
        const float y1 = std::round(offsetY + (r.y + r.h) * scale);
        return {x0, y0, x1 - x0, y1 - y0};
    }

    [[nodiscard]] Vec2 windowToCanvas(float wx, float wy) const {
        // Window coordinates are points; the renderer works in pixels (high DPI).
        int ww = outputW;
        int wh = outputH;
        if (window != nullptr) SDL_GetWindowSize(window, &ww, &wh);
        const float px = ww > 0 ? wx * outputW / ww : wx;
        const float py = wh > 0 ? wy * outputH / wh : wy;
        return {(px - offsetX) / scale, (py - offsetY) / scale};
    }

    TTF_Font* font(bool bold, int size) {
        size = std::clamp(size, 4, 512);
        auto it = fonts.find({bold, size});
        if (it != fonts.end()) return it->second;
        const std::string& file = bold && !boldFontFile.empty() ? boldFontFile : fontFile;
        TTF_Font* f = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), size);
        if (f == nullptr && !fontWarned) {
            fontWarned = true;
            SDL_Log("TEXT: cannot open the font %s: %s", file.empty() ? "(none found)" : file.c_str(), TTF_GetError());
        }
        if (fonts.size() > 48) {
            for (auto& [key, open] : fonts)
                if (open != nullptr) TTF_CloseFont(open);
            fonts.clear();
        }
        fonts[{bold, size}] = f;
        return f;
    }

    void close() {
        commands.clear();
        frameOpen = false;
        for (SDL_Texture* t : doomed) SDL_DestroyTexture(t);
        doomed.clear();
        for (auto& [key, copy] : tinted) SDL_DestroyTexture(copy.texture);
        tinted.clear();
        tintAsked.clear();
        for (auto& [key, copy] : finished)
            if (copy.texture != nullptr) SDL_DestroyTexture(copy.texture);
        finished.clear();
        finishAsked.clear();
        for (auto& s : slots)
            if (s.texture != nullptr) SDL_DestroyTexture(s.texture);
        slots.clear();
        freeSlots.clear();
        for (auto& [key, f] : fonts)
            if (f != nullptr) TTF_CloseFont(f);
        fonts.clear();
        runs.close();
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        window = nullptr;
        if (offscreen != nullptr) SDL_FreeSurface(offscreen);
        offscreen = nullptr;
        if (ttfInit) TTF_Quit();
        ttfInit = false;
        open = false;
    }
};

}  // namespace engine::platform
