#include "engine/presentation/input_router.hpp"

#include "engine/audio/audio_system.hpp"
#include "engine/platform/device.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine::presentation {

void InputRouter::input() {
    if (window_ == nullptr) return;
    events_.clear();
    window_->pollEvents(events_);
    for (const auto& e : events_) route(e);
}

void InputRouter::background(bool away) {
    if (away) engine_.flushPrefs();
    if (auto* audio = engine_.system<audio::AudioSystem>()) audio->setPaused(away);
}

void InputRouter::route(const platform::PlatformEvent& e) {
    using T = platform::PlatformEvent::Type;
    ui::UiSystem& ui = engine_.installed<ui::UiSystem>();
    switch (e.type) {
        case T::KeyDown:
            if (e.key == Key::Count) return;
            engine_.input.setHeld(e.key, true);
            ui.keyDown(e.key, e.repeat);
            return;
        case T::KeyUp:
            if (e.key != Key::Count) engine_.input.setHeld(e.key, false);
            return;
        case T::PointerDown: ui.pointerDown(e.pointer, e.position); return;
        case T::PointerMove: ui.pointerMove(e.pointer, e.position); return;
        case T::PointerUp: ui.pointerUp(e.pointer, e.position); return;
        case T::Wheel: ui.wheel(e.position, e.wheel); return;
        case T::TextInput: ui.typeText(e.text); return;
        case T::TextEditing: ui.editText(e.text); return;
        case T::FocusLost:
            // Keys held when the focus goes would stay held forever otherwise.
            engine_.input.releaseAll();
            engine_.flushPrefs();
            engine_.installed<platform::Device>().setFocused(false);
            return;
        case T::FocusGained: engine_.installed<platform::Device>().setFocused(true); return;
        case T::Minimised:
            if (minimised_) return;
            minimised_ = true;
            engine_.input.releaseAll();
            background(true);
            engine_.installed<platform::Device>().setFocused(false);
            return;
        case T::Restored:
            if (!minimised_) return;
            minimised_ = false;
            background(false);
            return;
        case T::Quit: engine_.requestQuit(); return;
    }
}

}  // namespace engine::presentation
