// The window on SDL: SDL's video started, and an SDL window unless the run is
// headless. Internal to the platform layer (Video puts it together).
#pragma once

#include "engine/platform/window.hpp"

#include <SDL.h>

#include <string>

namespace engine::platform {

class SdlWindow final : public Window {
public:
    SdlWindow() = default;
    ~SdlWindow() override { close(); }
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// Starts SDL's video (its dummy driver when headless, unless SDL_VIDEODRIVER
    /// names one) and opens the window. False with `error` set; a headless run
    /// goes on without video (no events, the off-screen canvas still draws).
    bool open(const WindowOptions& options, std::string& error);
    void close();

    [[nodiscard]] bool headless() const override { return window_ == nullptr; }
    [[nodiscard]] bool fullscreen() const override { return fullscreen_; }
    void setFullscreen(bool on) override;
    [[nodiscard]] bool focused() const override;
    [[nodiscard]] Size size() const override;

    /// The SDL window, nullptr when headless.
    [[nodiscard]] SDL_Window* native() const { return window_; }
    /// Whether SDL's video started (events and text input need it).
    [[nodiscard]] bool videoReady() const { return videoInit_; }

private:
    void setIcon(const std::string& svgFile);

    WindowOptions options_;
    bool videoInit_ = false;
    SDL_Window* window_ = nullptr;
    bool fullscreen_ = false;
};

}  // namespace engine::platform
