// Gamepads through SDL's game-controller layer: plugged in and out at any time,
// each in the lowest free slot, its d-pad and left stick folded into four held
// directions, and A, B and Start as buttons.
#include "engine/platform/events_sdl.hpp"

#include <cstdlib>
#include <optional>

namespace engine::platform {

namespace {

// The stick's dead zone, with room between pressing and letting go so a thumb
// resting near the edge does not chatter.
constexpr int kStickPress = 16000;
constexpr int kStickRelease = 11000;

std::optional<PadButton> padButton(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::Down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::Right;
        case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
        case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
        default: return std::nullopt;
    }
}

PlatformEvent padEventOf(PlatformEvent::Type type, int slot, PadButton button = PadButton::A) {
    PlatformEvent ev;
    ev.type = type;
    ev.pad = slot;
    ev.padButton = button;
    return ev;
}

/// Whether a stick half is held: past the press threshold, or still past the release one.
bool stickHeld(int value, bool wasHeld) { return value >= (wasHeld ? kStickRelease : kStickPress); }

}  // namespace

void SdlEvents::openPads() {
    // Pads keep working while another window has the focus (a headless run has none).
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    padsInit_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!padsInit_) SDL_Log("PADS: no gamepads: %s", SDL_GetError());
    // Pads already plugged in arrive as SDL_CONTROLLERDEVICEADDED events.
}

void SdlEvents::closePads() {
    for (Pad& p : pads_)
        if (p.controller != nullptr) SDL_GameControllerClose(p.controller);
    pads_ = {};
    if (padsInit_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    padsInit_ = false;
}

bool SdlEvents::padEvent(const SDL_Event& e, std::vector<PlatformEvent>& out) {
    using T = PlatformEvent::Type;
    auto slotOf = [this](SDL_JoystickID id) {
        for (int i = 0; i < kMaxPads; ++i)
            if (pads_[i].controller != nullptr && pads_[i].id == id) return i;
        return -1;
    };
    // The held directions after a change, reported as presses and releases.
    auto report = [&out](Pad& p, int slot) {
        for (int d = 0; d < 4; ++d) {
            const bool now = p.dpad[d] || p.stick[d];
            if (now == p.reported[d]) continue;
            p.reported[d] = now;
            out.push_back(padEventOf(now ? T::PadDown : T::PadUp, slot, static_cast<PadButton>(d)));
        }
    };
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            const int index = e.cdevice.which;
            if (slotOf(SDL_JoystickGetDeviceInstanceID(index)) >= 0) return true;  // already open
            for (int i = 0; i < kMaxPads; ++i) {
                if (pads_[i].controller != nullptr) continue;
                SDL_GameController* c = SDL_GameControllerOpen(index);
                if (c == nullptr) {
                    SDL_Log("PADS: cannot open gamepad %d: %s", index, SDL_GetError());
                    return true;
                }
                pads_[i] = Pad{};
                pads_[i].controller = c;
                pads_[i].id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                out.push_back(padEventOf(T::PadAdded, i));
                return true;
            }
            return true;  // both slots taken
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            const int slot = slotOf(e.cdevice.which);
            if (slot < 0) return true;
            SDL_GameControllerClose(pads_[slot].controller);
            pads_[slot] = Pad{};
            out.push_back(padEventOf(T::PadRemoved, slot));
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const int slot = slotOf(e.cbutton.which);
            const std::optional<PadButton> b = padButton(e.cbutton.button);
            if (slot < 0 || !b) return true;
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            const int d = static_cast<int>(*b);
            if (d < 4) {
                pads_[slot].dpad[d] = down;
                report(pads_[slot], slot);
            } else {
                out.push_back(padEventOf(down ? T::PadDown : T::PadUp, slot, *b));
            }
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const int slot = slotOf(e.caxis.which);
            if (slot < 0) return true;
            Pad& p = pads_[slot];
            const int v = e.caxis.value;
            auto axis = [&](PadButton negative, PadButton positive) {
                bool& lo = p.stick[static_cast<int>(negative)];
                bool& hi = p.stick[static_cast<int>(positive)];
                lo = stickHeld(-v, lo);
                hi = stickHeld(v, hi);
            };
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) axis(PadButton::Left, PadButton::Right);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                axis(PadButton::Up, PadButton::Down);  // y grows downwards
            else return true;
            report(p, slot);
            return true;
        }
        default: return false;
    }
}

int SdlEvents::padCount() const {
    int n = 0;
    for (const auto& p : pads_) n += p.controller != nullptr ? 1 : 0;
    return n;
}

}  // namespace engine::platform
