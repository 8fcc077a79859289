// The platform seam on SDL: a window, the renderer drawing into it and the event
// source reading its input, opened together and owned together. Headless, the
// window is an off-screen canvas drawn by SDL's software renderer, and the
// events are SDL's (gamepads and pushed events still arrive).
//
// The three are separate interfaces (window.hpp, renderer.hpp, event_source.hpp)
// so a test or another platform can put one of its own in place of one of them.
// Whoever owns a Video keeps it until the engine that draws with it is gone.
#pragma once

#include "engine/platform/event_source.hpp"
#include "engine/platform/renderer.hpp"
#include "engine/platform/window.hpp"

#include <memory>
#include <string>

namespace engine::platform {

class SdlWindow;
class SdlRenderer;
class SdlEvents;

class Video {
public:
    Video();
    ~Video();
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;

    /// Opens the window (or the off-screen canvas), its renderer and its events.
    /// False with `error` set when SDL cannot; the game then runs without drawing.
    bool open(const WindowOptions& options, std::string& error);
    /// Closes all three (the destructor does too); textures made so far are gone.
    void close();
    [[nodiscard]] bool isOpen() const;

    [[nodiscard]] Window& window();
    [[nodiscard]] Renderer& renderer();
    [[nodiscard]] EventSource& events();
    [[nodiscard]] const Renderer& renderer() const;

private:
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<SdlEvents> events_;
};

}  // namespace engine::platform
