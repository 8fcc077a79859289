// Carries what the event source reports into the engine, once per frame in the input
// phase: keys held (by scancode) into engine.input() and the focused text field,
// pointers and fingers into the UI, text input into the focused field, focus and
// minimising into the device (the preferences are committed and the audio
// pauses first), the close button into a quit request. A gamepad's directions
// hold the keys the device gives its slot and move the UI's focus; A presses
// the focused control, B goes back, Start is the device's padStart.
#pragma once

#include "engine/objects/system.hpp"
#include "engine/platform/event_source.hpp"

#include <vector>

namespace engine::presentation {

class InputRouter final : public System {
public:
    InputRouter(Engine& engine, platform::EventSource* source) : engine_(engine), source_(source) {}

    void input() override;
    /// Handles one event as if the event source had reported it (tests feed touches here).
    void route(const platform::PlatformEvent& event);

private:
    void background(bool away);
    void pad(int slot, platform::PadButton button, bool down);

    Engine& engine_;
    platform::EventSource* source_;
    std::vector<platform::PlatformEvent> events_;
    bool minimised_ = false;
};

}  // namespace engine::presentation
