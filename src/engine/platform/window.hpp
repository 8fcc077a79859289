// The one seam between the engine and SDL's video, text and event layer. Nothing
// outside src/engine/platform/ includes SDL: the renderer, the UI and the input
// router talk to this class in canvas units and plain handles.
//
// The canvas is portrait, 1080 x 1920 canvas units (the UI's reference
// resolution), letterboxed into a resizable, high-DPI-aware window. Headless runs
// draw the same way into an off-screen canvas-sized surface with SDL's software
// renderer, so screenshots match the window's picture.
//
// Canvas coordinates have their origin at the top-left corner, y pointing down.
#pragma once

#include "engine/base/input.hpp"
#include "engine/base/math.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::platform {

/// A rectangle in canvas units (or texture pixels for a source rectangle).
struct RectF {
    float x = 0, y = 0, w = 0, h = 0;
    [[nodiscard]] bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    friend bool operator==(const RectF&, const RectF&) = default;
};

struct Size {
    int w = 0, h = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

/// A textured vertex: canvas position, texture coordinate (0..1), colour.
struct Vertex {
    Vec2 position;
    Vec2 uv;
    Color color;
};

/// A texture owned by the window. 0 is "none"; handles of destroyed textures are
/// never reused for another texture, so a stale handle draws nothing.
using TextureHandle = std::uint32_t;

enum class TextAlign { Left, Center, Right };

struct WindowOptions {
    /// No window: an off-screen canvas and the software renderer.
    bool headless = true;
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    std::string title = "Maze Bags";
    /// The canvas in canvas units.
    int canvasWidth = 1080;
    int canvasHeight = 1920;
    /// Regular and bold TrueType fonts; empty: $MAZEBAGS_FONT / $MAZEBAGS_FONT_BOLD,
    /// then DejaVu Sans from the standard font folders.
    std::string fontFile;
    std::string boldFontFile;
    /// A folder where rasterised pictures are kept between runs, so a start reads
    /// the first screen's pictures instead of rasterising them again; empty keeps none.
    std::string pictureCacheFolder;
    /// Draw again only the parts of the picture that changed since the last
    /// frame, where the renderer keeps its last picture (SDL's software renderer);
    /// off, every frame is drawn whole. The pictures are the same either way.
    bool redrawChangesOnly = true;
};

/// A gamepad's controls as the game uses them. A direction is held while the d-pad
/// or the left stick (past its dead zone) points that way.
enum class PadButton { Up, Down, Left, Right, A, B, Start };

/// Gamepads the window keeps open at once: the first steers player 1, the second player 2.
inline constexpr int kMaxPads = 2;

/// What the window reports; pointer positions are in canvas units.
struct PlatformEvent {
    enum class Type {
        KeyDown,
        KeyUp,
        PointerDown,
        PointerMove,
        PointerUp,
        Wheel,        ///< the mouse wheel, `wheel` notches at the mouse's `position`
        TextInput,    ///< committed text (after the IME, if any)
        TextEditing,  ///< the IME's composition in progress
        FocusLost,
        FocusGained,
        Minimised,
        Restored,
        PadAdded,
        PadRemoved,  ///< a gamepad took, or gave up, slot `pad`
        PadDown,
        PadUp,  ///< `padButton` of the pad in slot `pad`
        Quit,
    };
    Type type = Type::Quit;
    Key key = Key::Count;  ///< keys the engine does not name arrive as Key::Count
    bool repeat = false;
    /// The mouse is kMousePointer; each finger has its own id.
    std::int64_t pointer = 0;
    Vec2 position;
    float wheel = 0;  ///< Wheel: notches turned, positive away from the player
    std::string text;
    int pad = -1;  ///< Pad events: the pad's slot, 0 or 1
    PadButton padButton = PadButton::A;
};

inline constexpr std::int64_t kMousePointer = -1;

/// Counters for benchmarks and tests.
struct DrawStats {
    std::uint64_t texturesCreated = 0;
    std::uint64_t textsRasterised = 0;
    std::uint64_t imagesRasterised = 0;
    /// Turned or rescaled draws made once into a finished copy (see Window::draw).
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

class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Opens the window (or the off-screen canvas). False with `error` set when SDL
    /// cannot; the game then runs without drawing.
    bool open(const WindowOptions& options, std::string& error);
    [[nodiscard]] bool isOpen() const;
    [[nodiscard]] bool headless() const;
    /// SDL's name for the renderer in use, with the reason when it is not the
    /// one SDL picked first (for the log).
    [[nodiscard]] std::string rendererName() const;
    /// Whether `window` still exists: caches that outlive it (a text's picture
    /// released after the window closed) check before touching it.
    [[nodiscard]] static bool alive(const Window* window);

    [[nodiscard]] Size canvasSize() const;
    /// Device pixels per canvas unit: textures are rasterised at this scale so they
    /// stay sharp on high-DPI screens (1 for the off-screen canvas).
    [[nodiscard]] float pixelScale() const;

    // ---- Events ----------------------------------------------------------------
    /// Appends what happened since the last call. F11 and Alt+Enter toggle
    /// fullscreen here (they are still reported as keys). Touches arrive once, as
    /// fingers, never a second time as a mouse click. Gamepads (SDL's game
    /// controllers) are opened as they are plugged in, up to kMaxPads, each in the
    /// lowest free slot; a pad plugged in beyond that is left alone until a slot frees.
    void pollEvents(std::vector<PlatformEvent>& out);
    void setFullscreen(bool on);
    /// How many gamepads are open now.
    [[nodiscard]] int padCount() const;
    [[nodiscard]] bool fullscreen() const;
    /// Keyboard text input with the IME, placed near `area` (canvas units).
    void startTextInput(const RectF& area);
    void stopTextInput();

    // ---- Textures --------------------------------------------------------------
    /// An image file as a texture: SVG rasterised at `pixelWidth` x `pixelHeight`
    /// (either may be 0 to keep the picture's aspect), PNG at its own size.
    /// Returns 0 (and logs through `error`) when the file cannot be read.
    TextureHandle loadImage(const std::string& file, int pixelWidth, int pixelHeight, std::string& error);
    /// UTF-8 text rasterised white (tint it when drawing) at `pixelSize`, wrapped at
    /// `wrapPixels` when above 0, lines aligned by `align`. 0 for empty text.
    TextureHandle renderText(const std::string& utf8, int pixelSize, bool bold, int wrapPixels, TextAlign align);
    /// Width and height in pixels of `utf8` on one line.
    [[nodiscard]] Size measureText(const std::string& utf8, int pixelSize, bool bold);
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
    TextureHandle compose(TextureHandle texture, const std::vector<Piece>& pieces, int width, int height);
    /// An image file's own size in pixels (an SVG's stated size, a PNG's), read
    /// without rasterising it where the file says; 0 x 0 when it cannot be read.
    [[nodiscard]] Size imageSize(const std::string& file);
    /// The one colour of a picture whose every pixel is the same (a plain
    /// square), which is better filled than copied; nullopt for any other.
    [[nodiscard]] std::optional<Color> flatColour(const std::string& file);
    /// A solid white texture, for flat colour fills and fill geometry.
    TextureHandle whiteTexture();
    void destroyTexture(TextureHandle texture);
    [[nodiscard]] Size textureSize(TextureHandle texture) const;

    // ---- Drawing (between beginFrame and endFrame) --------------------------------
    void beginFrame(Color clear);
    /// Draws `src` (texture pixels; nullptr = all) of a texture into `dst`, rotated
    /// `angleDegrees` clockwise about the centre of `dst`, tinted by `tint`. A
    /// turned or rescaled draw repeated in two frames running is made once into a
    /// finished copy with the same pixels, and from then on copied plainly.
    void draw(TextureHandle texture, const RectF* src, const RectF& dst, Color tint, float angleDegrees = 0);
    void fillRect(const RectF& dst, Color color);
    /// Triangles (three indices each) of a texture.
    void drawGeometry(TextureHandle texture, const std::vector<Vertex>& vertices, const std::vector<int>& indices);
    /// Limits drawing to `area` within the canvas (nullopt: the whole canvas).
    /// Nothing is ever drawn on the bars beside or above a letterboxed canvas.
    void setClip(const std::optional<RectF>& area);
    /// Shows the frame (windowed runs). The draws are kept until here (or a
    /// screenshot) and then drawn where the picture changed.
    void endFrame();
    /// Saves the frame just drawn as a PNG at canvas size. False with `error` set.
    bool saveScreenshot(const std::string& path, std::string& error);

    [[nodiscard]] const DrawStats& stats() const;
    /// Keeps a list of the texture draws of each frame (cleared by beginFrame).
    void setRecording(bool on);
    [[nodiscard]] const std::vector<DrawRecord>& recorded() const;

    /// The SDL renderer and a texture's SDL texture, for the benchmark's bare loop
    /// only (an SDL_Renderer* and SDL_Texture* as void*).
    [[nodiscard]] void* nativeRenderer() const;
    [[nodiscard]] void* nativeTexture(TextureHandle texture) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::platform
