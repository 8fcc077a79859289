// Esc and the phone's Back: the topmost active control marked BackTarget takes
// it; with none the UI system reports it unclaimed; an open list, a text field
// being edited and a held key's repeats take it first.
#include "engine/ui/button.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/input_field.hpp"
#include "support/presentation_rig.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using testing_support::PresentationRig;

namespace {

// Presses Esc once per case on a freshly loaded screen and compares two counters: clicks per
// button name and reports that nobody claimed the key. Each case loads the scene, subscribes the
// counters, applies its setup and only then sends the key. Greyed is marked but not interactable,
// and Plain is interactable but not marked, so a click on either one spoils the expected total.
// List and Field sit 400 units above and below the centre, clear of the 100 by 100 Back button, so
// a setup can tap them.
const char* kScreen = R"({"name": "S", "objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Back", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [100, 100]}},
                                    {"type": "Button"}, {"type": "BackTarget"}]},
    {"name": "Greyed", "components": [{"type": "RectTransform"}, {"type": "Button", "fields": {"interactable": false}},
                                      {"type": "BackTarget"}]},
    {"name": "Plain", "components": [{"type": "RectTransform"}, {"type": "Button"}]},
    {"name": "List", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [400, 100],
                                                                     "anchoredPosition": [0, 400]}},
                                    {"type": "Dropdown", "fields": {"options": ["A", "B"]}}]},
    {"name": "Field", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [400, 100],
                                                                      "anchoredPosition": [0, -400]}},
                                     {"type": "InputField"}]}]},
  {"name": "Overlay", "components": [{"type": "Canvas", "fields": {"sortingOrder": 5}}], "children": [
    {"name": "Panel", "active": false, "children": [
      {"name": "Close", "components": [{"type": "RectTransform"}, {"type": "Button"}, {"type": "BackTarget"}]}]}]}]})";

}  // namespace

TEST(UiBack, EscClicksTheTopmostMarkedControlOrIsReportedUnclaimed) {
    using Setup = std::function<void(PresentationRig&)>;
    const struct {
        const char* what;
        Setup setup;
        // Handed to keyDown as its repeat flag. When true, Esc neither clicks the available Back
        // button nor counts as unclaimed, so both expectations are zero.
        bool repeat;
        const char* clicked;  // nullptr: no button acts
        int unclaimed;
    } cases[] = {
        {"the screen's back button", [](PresentationRig&) {}, false, "Back", 0},
        {"a panel's close button above it", [](PresentationRig& r) { r.object("Overlay/Panel").setActive(true); },
         false, "Close", 0},
        {"no marked control shown", [](PresentationRig& r) { r.object("Canvas/Back").setActive(false); }, false,
         nullptr, 1},
        {"a held key's repeat", [](PresentationRig&) {}, true, nullptr, 0},
        {"an open list closes first", [](PresentationRig& r) { r.ui().tap(r.centreOf("Canvas/List")); }, false, nullptr,
         0},
        {"an edit ends first", [](PresentationRig& r) { r.ui().tap(r.centreOf("Canvas/Field")); }, false, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PresentationRig rig;
        ASSERT_TRUE(rig.load(kScreen));
        std::map<std::string, int> clicks;
        // Subscribes before the setup runs, while Panel is still inactive, so the component list
        // has to include Close for its later click to be counted.
        for (engine::Component* component : rig.engine.components())
            if (auto* b = dynamic_cast<engine::ui::Button*>(component)) {
                const std::string name = b->gameObject().name();
                // The name is captured by value because the handler outlives this loop pass;
                // clicks is captured by reference and lives until the case ends.
                b->clicked.subscribe(b->gameObject().ref(), [&clicks, name] { ++clicks[name]; });
            }
        int unclaimed = 0;
        rig.ui().backUnclaimed.subscribe(rig.object("Canvas").ref(), [&] { ++unclaimed; });
        // Runs after the subscriptions, so a button clicked by accident during setup would also
        // show up in the total.
        c.setup(rig);

        rig.ui().keyDown(engine::Key::Escape, c.repeat);

        int total = 0;
        for (const auto& [name, n] : clicks) total += n;
        // Summing over all names catches a wrong or second button as well as a missing click,
        // which checking the expected name alone would not.
        EXPECT_EQ(total, c.clicked != nullptr ? 1 : 0);
        if (c.clicked != nullptr) {
            EXPECT_EQ(clicks[c.clicked], 1);
        }
        EXPECT_EQ(unclaimed, c.unclaimed);
        // Checked in every case: whatever the setup opened or focused, nothing may be left open or
        // focused after Esc.
        EXPECT_FALSE(rig.component<engine::ui::Dropdown>("Canvas/List").isOpen());
        EXPECT_EQ(rig.ui().focused(), nullptr);
    }
}
