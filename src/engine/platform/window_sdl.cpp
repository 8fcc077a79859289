// The SDL window: SDL's video, the window's creation, fullscreen and focus.
#include "engine/platform/window_sdl.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>

namespace engine::platform {

bool SdlWindow::open(const WindowOptions& options, std::string& error) {
    close();
    options_ = options;
    // At least 1 x 1, since size() reports these values when there is no window.
    options_.canvasWidth = std::max(1, options.canvasWidth);
    options_.canvasHeight = std::max(1, options.canvasHeight);
    if (options.headless && std::getenv("SDL_VIDEODRIVER") == nullptr) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_APP_NAME, options.title.c_str());
    if (!options.appId.empty()) {
        // The final 0 keeps a value already in the environment. Both must be set before the video
        // starts, when SDL reads them.
        SDL_setenv("SDL_VIDEO_X11_WMCLASS", options.appId.c_str(), 0);
        SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", options.appId.c_str(), 0);
    }
    videoInit_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // A headless run carries on without video, and videoInit_ stays false to tell others so.
    if (!videoInit_ && !options.headless) {
        error = std::string("cannot start the video: ") + SDL_GetError();
        return false;
    }
    // window_ stays null, which is how the other methods recognise a headless run.
    if (options.headless) return true;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
    if (window_ == nullptr) {
        // The message is taken before close(), whose SDL calls could replace it.
        error = std::string("cannot open the window: ") + SDL_GetError();
        close();
        return false;
    }
    fullscreen_ = options.fullscreen;
    SDL_SetWindowMinimumSize(window_, 180, 320);
    setIcon(options.iconFile);
    return true;
}

void SdlWindow::setIcon(const std::string& svgFile) {
#ifdef __EMSCRIPTEN__
    // A browser shows the page's own icon: SDL sets none there, and rasterising
    // this one would only make the first frame later.
    (void)svgFile;
#else
    constexpr int kIconSide = 256;
    SDL_RWops* file = svgFile.empty() ? nullptr : SDL_RWFromFile(svgFile.c_str(), "rb");
    SDL_Surface* icon = file != nullptr ? IMG_LoadSizedSVG_RW(file, kIconSide, kIconSide) : nullptr;
    // The SVG loader leaves the stream open, so it is closed here whether or not loading worked.
    if (file != nullptr) SDL_RWclose(file);
    if (icon == nullptr) return;
    SDL_SetWindowIcon(window_, icon);
    // SDL keeps its own copy of the icon.
    SDL_FreeSurface(icon);
#endif
}

// Can be called repeatedly: each step is guarded and resets its state. The window must go before
// the video subsystem that made it.
void SdlWindow::close() {
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    window_ = nullptr;
    fullscreen_ = false;
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoInit_ = false;
}

void SdlWindow::setFullscreen(bool on) {
    if (window_ == nullptr || on == fullscreen_) return;
    // The flag changes only when SDL agrees, so a failed switch can be tried again.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

bool SdlWindow::focused() const {
    return window_ == nullptr || (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

Size SdlWindow::size() const {
    Size s{options_.canvasWidth, options_.canvasHeight};
    // Replaces the canvas size with the window's own.
    if (window_ != nullptr) SDL_GetWindowSize(window_, &s.w, &s.h);
    return s;
}

}  // namespace engine::platform
