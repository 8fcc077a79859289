/*
 * Drains the event source into events_ on each input() call and sends every event through route(),
 * which turns it into held-key state, UI calls, device state or a quit request. Because all events
 * share that one switch, an event passed to route() directly takes the same path as a polled one.
 * Gamepad buttons go on to pad(). The only state that carries meaning from one event to the next
 * is minimised_, which pairs the work of going away with that of coming back.
 */
#include "engine/presentation/input_router.hpp"

#include "engine/audio/audio_system.hpp"
#include "engine/objects/engine.hpp"
#include "engine/platform/device.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine::presentation {

void InputRouter::input() {
    if (source_ == nullptr) return;
    events_.clear();
    source_->pollEvents(events_);
    for (const auto& e : events_) route(e);
}

// Leaving commits the preferences and pauses the audio; coming back only resumes the audio. The
// audio system may be absent, and then just the preferences are handled.
void InputRouter::background(bool away) {
    if (away) engine_.flushPrefs();
    if (auto* audio = engine_.system<audio::AudioSystem>()) audio->setPaused(away);
}

void InputRouter::pad(int slot, platform::PadButton button, bool down) {
    using B = platform::PadButton;
    platform::Device& device = engine_.installed<platform::Device>();
    ui::UiSystem& ui = engine_.installed<ui::UiSystem>();
    switch (button) {
        case B::Up:
        case B::Down:
        case B::Left:
        case B::Right: {
            // The player's key for that way (keys run up, left, down, right), and the
            // same way through the screen's controls.
            const std::size_t way = button == B::Up ? 0 : button == B::Left ? 1 : button == B::Down ? 2 : 3;
            // Left gives way 1, so the slot's second key is held. Slot 0 reports as Pad1 and any
            // other slot as Pad2. Releases must arrive here too, or the key would stay held; the
            // UI's focus moves on presses only.
            engine_.input().setHeld(device.padKeys(slot)[way], down, slot == 0 ? InputSource::Pad1 : InputSource::Pad2);
            if (down)
                ui.keyDown(button == B::Up     ? Key::Up
                           : button == B::Left ? Key::Left
                           : button == B::Down ? Key::Down
                                               : Key::Right);
            return;
        }
        case B::A:
            if (down) ui.keyDown(Key::Return);
            return;
        case B::B:
            if (down) ui.keyDown(Key::Escape);
            return;
        case B::Start:
            if (down) device.padStart.emit(slot);
            return;
    }
}

void InputRouter::route(const platform::PlatformEvent& e) {
    using T = platform::PlatformEvent::Type;
    ui::UiSystem& ui = engine_.installed<ui::UiSystem>();
    switch (e.type) {
        case T::KeyDown:
            // Key::Count is dropped on both press and release, so neither the held state nor the
            // UI gets it as a key.
            if (e.key == Key::Count) return;
            engine_.input().setHeld(e.key, true);
            ui.keyDown(e.key, e.repeat);
            return;
        case T::KeyUp:
            if (e.key != Key::Count) engine_.input().setHeld(e.key, false);
            return;
        case T::PointerDown: ui.pointerDown(e.pointer, e.position); return;
        case T::PointerMove: ui.pointerMove(e.pointer, e.position); return;
        case T::PointerUp: ui.pointerUp(e.pointer, e.position); return;
        case T::Wheel: ui.wheel(e.position, e.wheel); return;
        case T::TextInput: ui.typeText(e.text); return;
        case T::TextEditing: ui.editText(e.text); return;
        case T::FocusLost:
            // Keys held when the focus goes would stay held forever otherwise (pads
            // keep reporting while the window is away).
            engine_.input().releaseSource(InputSource::Keyboard);
            engine_.flushPrefs();
            engine_.installed<platform::Device>().setFocused(false);
            return;
        case T::FocusGained: engine_.installed<platform::Device>().setFocused(true); return;
        case T::Minimised:
            // A second Minimised without a Restored in between does nothing, so the flush and the
            // pause happen once per trip away. Restored is guarded the same way.
            if (minimised_) return;
            minimised_ = true;
            engine_.input().releaseSource(InputSource::Keyboard);
            background(true);
            engine_.installed<platform::Device>().setFocused(false);
            return;
        case T::Restored:
            if (!minimised_) return;
            minimised_ = false;
            background(false);
            return;
        case T::PadAdded: engine_.installed<platform::Device>().setPadConnected(e.pad, true); return;
        case T::PadRemoved: engine_.installed<platform::Device>().setPadConnected(e.pad, false); return;
        case T::PadDown:
        case T::PadUp: pad(e.pad, e.padButton, e.type == T::PadDown); return;
        case T::Quit: engine_.requestQuit(); return;
    }
}

}  // namespace engine::presentation
