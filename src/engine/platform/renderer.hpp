// The drawing side of the platform seam: textures (image files, text, composed
// pictures), the frame's draws in canvas units, clipping, screenshots and the
// counters benchmarks read. The render system, the UI and the text fitting talk
// to it in canvas units and plain handles.
//
// The canvas is letterboxed into the output (a resizable, high-DPI-aware window,
// or an off-screen canvas-sized surface drawn with SDL's software renderer in
// headless runs, so screenshots match the window's picture).
//
// Ownership: whoever opens the renderer keeps it until everything that holds its
// textures is gone (the run loop opens it before the engine and closes it after).
#pragma once

#include "engine/base/math.hpp"
#include "engine/platform/canvas.hpp"
#include "engine/platform/texture_handle.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine::platform {

/// A textured vertex: canvas position, texture coordinate (0..1), colour.
struct Vertex {
    Vec2 position;
    Vec2 uv;
    Color color;
};

/// Counters for benchmarks and tests.
struct DrawStats {
    std::uint64_t texturesCreated = 0;
    std::uint64_t textsRasterised = 0;
    std::uint64_t imagesRasterised = 0;
    /// Turned or rescaled draws made once into a finished copy (see Renderer::draw).
    std::uint64_t copiesFinished = 0;
    std::uint64_t drawCalls = 0;
    std::uint64_t framesDrawn = 0;
};

/// One texture draw as the renderer received it (device pixels), for the
/// benchmark's bare loop, which replays a recorded frame with plain SDL calls.
struct DrawRecord {
    TextureHandle texture = 0;
    bool hasSource = false;
    RectF source;
    RectF destination;
    Color tint;
    float angleDegrees = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    /// Whether it draws: false before it opened, or when it could not.
    [[nodiscard]] virtual bool isOpen() const = 0;
    /// Draws into an off-screen canvas (a headless run), not a window.
    [[nodiscard]] virtual bool offscreen() const = 0;
    /// SDL's name for the renderer in use, with the reason when it is not the
    /// one SDL picked first (for the log).
    [[nodiscard]] virtual std::string rendererName() const = 0;

    [[nodiscard]] virtual Size canvasSize() const = 0;
    /// Device pixels per canvas unit: textures are rasterised at this scale so they
    /// stay sharp on high-DPI screens (1 for the off-screen canvas).
    [[nodiscard]] virtual float pixelScale() const = 0;

    // ---- Textures --------------------------------------------------------------
    /// An image file as a texture: SVG rasterised at `pixelWidth` x `pixelHeight`
    /// (either may be 0 to keep the picture's aspect), PNG at its own size.
    /// Returns 0 (and logs through `error`) when the file cannot be read.
    virtual TextureHandle loadImage(const std::string& file, int pixelWidth, int pixelHeight, std::string& error) = 0;
    /// UTF-8 text rasterised white (tint it when drawing) at `pixelSize`, wrapped at
    /// `wrapPixels` when above 0, lines aligned by `align`. 0 for empty text.
    virtual TextureHandle renderText(const std::string& utf8, int pixelSize, bool bold, int wrapPixels,
                                     TextAlign align) = 0;
    /// Width and height in pixels of `utf8` on one line.
    [[nodiscard]] virtual Size measureText(const std::string& utf8, int pixelSize, bool bold) = 0;
    /// One piece of a composed picture: `source` (texture pixels) of a texture
    /// copied, unblended, into `destination` (pixels of the new texture).
    struct Piece {
        RectF source;
        RectF destination;
    };
    /// A new `width` x `height` texture made of pieces of `texture`, alpha kept:
    /// a picture that would be drawn as many scaled copies every frame (a sliced
    /// panel) is drawn as one unscaled copy. 0 when the renderer cannot draw into
    /// a texture.
    virtual TextureHandle compose(TextureHandle texture, const std::vector<Piece>& pieces, int width, int height) = 0;
    /// One texture drawn whole into a painted picture, at `destination` (whole
    /// pixels of the picture; scaled where its size differs).
    struct Layer {
        TextureHandle texture = 0;
        RectF destination;
    };
    /// An opaque `width` x `height` picture: `background` with `layers` blended
    /// over it in order, each as a draw of it onto the canvas would blend it. A
    /// still scene drawn as many pieces (a maze's tiles) is painted once and
    /// copied from then on. `into`, a picture painted before at the same size,
    /// is painted over and returned (its pixels changed, so a frame draws it
    /// anew); otherwise a new one. 0 when the renderer cannot draw into a texture.
    virtual TextureHandle paint(Color background, const std::vector<Layer>& layers, int width, int height,
                                TextureHandle into = 0) = 0;
    /// An image file's own size in pixels (an SVG's stated size, a PNG's), read
    /// without rasterising it where the file says; 0 x 0 when it cannot be read.
    [[nodiscard]] virtual Size imageSize(const std::string& file) = 0;
    /// The one colour of a picture whose every pixel is the same (a plain
    /// square), which is better filled than copied; nullopt for any other.
    [[nodiscard]] virtual std::optional<Color> flatColour(const std::string& file) = 0;
    /// A solid white texture, for flat colour fills and fill geometry.
    virtual TextureHandle whiteTexture() = 0;
    virtual void destroyTexture(TextureHandle texture) = 0;
    [[nodiscard]] virtual Size textureSize(TextureHandle texture) const = 0;

    // ---- Drawing (between beginFrame and endFrame) --------------------------------
    virtual void beginFrame(Color clear) = 0;
    /// Draws `src` (texture pixels; nullptr = all) of a texture into `dst`, rotated
    /// `angleDegrees` clockwise about the centre of `dst`, tinted by `tint`. A
    /// turned or rescaled draw repeated in two frames running is made once into a
    /// finished copy with the same pixels, and from then on copied plainly.
    virtual void draw(TextureHandle texture, const RectF* src, const RectF& dst, Color tint,
                      float angleDegrees = 0) = 0;
    virtual void fillRect(const RectF& dst, Color color) = 0;
    /// Triangles (three indices each) of a texture.
    virtual void drawGeometry(TextureHandle texture, const std::vector<Vertex>& vertices,
                              const std::vector<int>& indices) = 0;
    /// Limits drawing to `area` within the canvas (nullopt: the whole canvas).
    /// Nothing is ever drawn on the bars beside or above a letterboxed canvas.
    virtual void setClip(const std::optional<RectF>& area) = 0;
    /// Shows the frame (windowed runs). The draws are kept until here (or a
    /// screenshot) and then drawn where the picture changed.
    virtual void endFrame() = 0;
    /// `wait` runs in endFrame once the frame's pixels are drawn, just before
    /// they are shown: a run loop without vsync waits there for the frame's
    /// moment, so frames are shown at even intervals whatever each one's work.
    /// Empty: shown at once.
    virtual void setPresentPacing(std::function<void()> wait) = 0;
    /// Saves the frame just drawn as a PNG at canvas size. False with `error` set.
    virtual bool saveScreenshot(const std::string& path, std::string& error) = 0;

    [[nodiscard]] virtual const DrawStats& stats() const = 0;
    /// Keeps a list of the texture draws of each frame (cleared by beginFrame).
    virtual void setRecording(bool on) = 0;
    [[nodiscard]] virtual const std::vector<DrawRecord>& recorded() const = 0;

    /// The SDL renderer and a texture's SDL texture, for the benchmark's bare loop
    /// only (an SDL_Renderer* and SDL_Texture* as void*).
    [[nodiscard]] virtual void* nativeRenderer() const = 0;
    [[nodiscard]] virtual void* nativeTexture(TextureHandle texture) const = 0;
};

}  // namespace engine::platform
