// The event source is a seam of its own: a source of the test's own, with no
// window and no renderer behind it, drives keys, taps and typed text into the
// engine, and the UI turns its text input on and off.
#include "engine/platform/event_source.hpp"
#include "engine/ui/input_field.hpp"
#include "support/presentation_rig.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using engine::platform::PlatformEvent;
using T = PlatformEvent::Type;

namespace {

/// Hands out the events queued for the next frame, and keeps what the UI asked of it.
class QueuedEvents final : public engine::platform::EventSource {
public:
    void pollEvents(std::vector<PlatformEvent>& out) override {
        out.insert(out.end(), next.begin(), next.end());
        next.clear();
    }
    [[nodiscard]] int padCount() const override { return 0; }
    void startTextInput(const engine::platform::RectF& area) override { textArea = area; }
    void stopTextInput() override { textArea.reset(); }

    void key(T type, engine::Key key) {
        PlatformEvent e;
        e.type = type;
        e.key = key;
        next.push_back(e);
    }
    void pointer(T type, engine::Vec2 at) {
        PlatformEvent e;
        e.type = type;
        e.pointer = engine::platform::kMousePointer;
        e.position = at;
        next.push_back(e);
    }
    void text(std::string typed) {
        PlatformEvent e;
        e.type = T::TextInput;
        e.text = std::move(typed);
        next.push_back(e);
    }

    std::vector<PlatformEvent> next;
    std::optional<engine::platform::RectF> textArea;  // set while text input runs
};

const char* kField = R"({"name": "S", "objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Name", "components": [
       {"type": "RectTransform", "fields": {"sizeDelta": [600, 120], "anchoredPosition": [0, -300]}},
       {"type": "Image"},
       {"type": "InputField", "fields": {"characterLimit": 8}}]}]}]})";

}  // namespace

TEST(EventSource, ASourceOfOurOwnDrivesKeysTapsAndTextWithoutARenderer) {
    QueuedEvents events;
    testing_support::PresentationRig rig(testing_support::PresentationRig::Drawing::None, &events);
    ASSERT_TRUE(rig.load(kField));
    EXPECT_EQ(rig.render().renderer(), nullptr);

    events.key(T::KeyDown, engine::Key::W);
    rig.frame();
    EXPECT_TRUE(rig.engine.input().held(engine::Key::W));
    events.key(T::KeyUp, engine::Key::W);
    rig.frame();
    EXPECT_FALSE(rig.engine.input().held(engine::Key::W));

    // A tap on the field asks the source for text input where the field is.
    const engine::Vec2 field = rig.centreOf("Canvas/Name");
    events.pointer(T::PointerDown, field);
    events.pointer(T::PointerUp, field);
    rig.frame();
    ASSERT_TRUE(events.textArea.has_value());
    EXPECT_TRUE(events.textArea->contains(field));

    events.text("Ann");
    events.key(T::KeyDown, engine::Key::Return);
    rig.frame();
    EXPECT_EQ(rig.component<engine::ui::InputField>("Canvas/Name").text(), "Ann");
    EXPECT_FALSE(events.textArea.has_value()) << "ending the edit stops the text input";
}
