// The event source on SDL: SDL's event queue read into platform events, the
// gamepads opened and closed as they come and go, and SDL's text input.
// Internal to the platform layer (Video puts it together).
#pragma once

#include "engine/platform/event_source.hpp"
#include "engine/platform/window_sdl.hpp"

#include <SDL.h>

#include <array>
#include <vector>

namespace engine::platform {

class SdlRenderer;

class SdlEvents final : public EventSource {
public:
    /// Events of `window`, with pointers placed on the canvas `renderer` draws
    /// (its letterbox), and its picture redrawn whole when the output lost it.
    SdlEvents(SdlWindow& window, SdlRenderer& renderer) : window_(window), renderer_(renderer) {}
    ~SdlEvents() override { close(); }
    SdlEvents(const SdlEvents&) = delete;
    SdlEvents& operator=(const SdlEvents&) = delete;

    /// Starts the gamepads; text input stays off until a field asks for it.
    void open();
    void close();

    void pollEvents(std::vector<PlatformEvent>& out) override;
    [[nodiscard]] int padCount() const override;
    void startTextInput(const RectF& area) override;
    void stopTextInput() override;

private:
    /// An open gamepad in its slot. A direction is held while the d-pad or the
    /// stick holds it; the source reports the two together.
    struct Pad {
        SDL_GameController* controller = nullptr;
        SDL_JoystickID id = -1;
        std::array<bool, 4> dpad{};  // PadButton::Up .. Right
        std::array<bool, 4> stick{};
        std::array<bool, 4> reported{};
    };
    void openPads();
    /// Handles a game-controller event (true) or leaves it to the caller (false).
    bool padEvent(const SDL_Event& e, std::vector<PlatformEvent>& out);
    void closePads();

    SdlWindow& window_;
    SdlRenderer& renderer_;
    bool padsInit_ = false;
    std::array<Pad, kMaxPads> pads_;
};

}  // namespace engine::platform
