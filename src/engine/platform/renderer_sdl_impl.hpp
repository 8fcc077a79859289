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
#include <functional>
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
    TextureHandle paint(Color background, const std::vector<Layer>& layers, int width, int height,
                        TextureHandle into) override;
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
    void setPresentPacing(std::function<void()> wait) override;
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
    /// The pixel format a picture copied straight to the output is best made in:
    /// the output's own, so a copy is a row-by-row memory copy, not a conversion.
    Uint32 pictureFormat = SDL_PIXELFORMAT_ARGB8888;
    std::function<void()> presentPacing;  // waits for the frame's moment (setPresentPacing)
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

    // Finished copies of turned and rescaled draws (renderer_sdl_copies.cpp).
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
    /// Tinted and finished copies not drawn in this frame or the last (what an
    /// animation that keeps changing size or tint left behind) hold at most an
    /// eighth of the output's bytes: beyond that the oldest go.
    void keepIdleCopiesWithinBudget();

    bool recording = false;
    std::vector<DrawRecord> records;

    // ---- The frame (renderer_sdl_frame.cpp) ---------------------------------------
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
    /// Draws command `i` limited to `within`, less what the opaque cores of
    /// later copies overwrite (a cut draw only).
    void executeUncovered(std::size_t i, const PixelRect& within);
    struct Cover {
        std::size_t index = 0;  // of the command
        PixelRect rect;         // the pixels it overwrites with opaque texels
    };
    std::vector<Cover> covers;      // the frame's, in drawing order
    std::vector<PixelRect> pieces;  // the parts of one draw left to draw
    std::vector<PixelRect> cut;     // ... and while cutting them
    /// A see-through fill of the output blended by our own loop (renderer_sdl_fill.cpp),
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

    /// A handle for `texture`, now owned here (0, and `texture` destroyed, when
    /// every handle is taken); `opacity` when known, else just its size.
    TextureHandle adopt(SDL_Texture* texture, Opacity opacity = {});

    /// `h`'s pixels were drawn anew: copies made from the old ones go, and a
    /// new serial tells the frame's change hash.
    void renew(TextureHandle h) {
        if (slot(h) == nullptr) return;
        dropTinted(h);
        dropFinished(h);
        slots[(h & kIndexMask) - 1].serial = nextSerial++;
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
    const TintedCopy* tintedCopy(TextureHandle h, const Slot& source, SDL_Color tint);

    /// Copies the whole of `t`, unscaled, to `d`: its opaque core unblended and
    /// the ring around it blended (a picture opaque all over in one copy). The
    /// same pixels as one blended copy.
    void copyOpaqueApart(SDL_Texture* t, const Opacity& o, const SDL_FRect& d);

    /// Forgets the tinted copies of `h` (destroyed after the frame's draws).
    void dropTinted(TextureHandle h);
    /// Destroys texture `h` and every copy made of it; its handle reads as stale.
    void release(TextureHandle h);

    /// The letterbox for the output's size now.
    void updateViewport();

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

    /// A point of the window (in its points, as SDL's events give them) on the canvas.
    [[nodiscard]] Vec2 windowToCanvas(float wx, float wy) const;

    /// The regular or bold font at `size` pixels, opened once (nullptr when it
    /// cannot be, said once in the log).
    TTF_Font* font(bool bold, int size);

    /// Destroys every texture, copy and font, and the renderer.
    void close();
};

}  // namespace engine::platform
