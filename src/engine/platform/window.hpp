// The window side of the platform seam: the window itself (its size and title,
// fullscreen, whether it has the focus), apart from what is drawn into it
// (renderer.hpp) and what it reports (event_source.hpp). A headless run has no
// window: the same calls answer for an off-screen canvas.
#pragma once

#include "engine/platform/canvas.hpp"

#include <functional>
#include <string>
#include <vector>

namespace engine::platform {

struct WindowOptions {
    /// No window: an off-screen canvas and the software renderer.
    bool headless = true;
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    std::string title = "Maze Bags";
    /// The desktop's name for the program, its launcher entry's file name without
    /// ".desktop": the window's class (X11) or app id (Wayland) unless
    /// SDL_VIDEO_X11_WMCLASS / SDL_VIDEO_WAYLAND_WMCLASS say otherwise, so the
    /// desktop shows the window under the launcher's name and icon. Empty: SDL's own.
    std::string appId;
    /// The window's icon, an SVG rasterised at 256 x 256; empty or unreadable: none.
    std::string iconFile;
    /// The canvas in canvas units.
    int canvasWidth = 1080;
    int canvasHeight = 1920;
    /// Regular and bold TrueType fonts; empty: $MAZEBAGS_FONT / $MAZEBAGS_FONT_BOLD,
    /// then DejaVu Sans from the standard font folders.
    std::string fontFile;
    std::string boldFontFile;
    /// Fonts for what those lack (Chinese, Japanese, Korean), tried in order: these,
    /// then $MAZEBAGS_FONT_FALLBACK (files separated by ':'), then the CJK fonts of
    /// the standard font folders (Debian's fonts-droid-fallback first). Optional:
    /// without one such characters show as the font's missing-glyph box.
    std::vector<std::string> fallbackFontFiles;
    /// A folder where rasterised pictures are kept between runs, so a start reads
    /// the first screen's pictures instead of rasterising them again; empty keeps none.
    std::string pictureCacheFolder;
    /// Hears the lines the window has for the diagnostic log ("PICTURES: ..."), on
    /// the thread that draws; empty: standard error.
    std::function<void(const std::string&)> logLine;
    /// A file where the window keeps which renderer suits this machine (see
    /// renderer_choice.hpp), so later starts decide without loading GL; empty
    /// decides anew at every start.
    std::string rendererVerdictFile;
    /// Draw again only the parts of the picture that changed since the last
    /// frame, where the renderer keeps its last picture (SDL's software renderer);
    /// off, every frame is drawn whole. The pictures are the same either way.
    bool redrawChangesOnly = true;
};

class Window {
public:
    virtual ~Window() = default;

    /// No window on the screen: an off-screen canvas (a headless run).
    [[nodiscard]] virtual bool headless() const = 0;
    [[nodiscard]] virtual bool fullscreen() const = 0;
    /// Fills the screen with the window, or gives it back its own size (nothing
    /// in a headless run).
    virtual void setFullscreen(bool on) = 0;
    /// Whether the window has the keyboard focus (always, headless).
    [[nodiscard]] virtual bool focused() const = 0;
    /// The window's size in screen points (the canvas's size, headless).
    [[nodiscard]] virtual Size size() const = 0;
};

}  // namespace engine::platform
