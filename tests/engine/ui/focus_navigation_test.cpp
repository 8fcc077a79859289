// Keyboard and gamepad navigation: arrows move the focus ring to the nearest
// control that way among those a tap could reach (so an overlay's shade keeps it
// on the overlay, and a FocusSkip keeps it off), it starts on a FocusDefault,
// Enter presses as a click would, a pointer press hides it, and an open list is
// walked with the arrows.
#include "engine/ui/button.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/dropdown.hpp"
#include "support/presentation_rig.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Key;
using testing_support::PresentationRig;

namespace {

// Builds a screen of buttons and one list as JSON, sends keys to the UI system and reads back by
// name which control holds the focus ring. Each button is 200 by 150, placed by its offset from
// the centre with y pointing up. The extra text is pasted straight after the Button component
// inside the same array, so it must start with a comma, as the FocusDefault passed for Middle
// does. Tests load a fresh rig, since ring and list state carry over from key to key.
std::string button(const char* name, int x, int y, const char* extra = "") {
    return std::string(R"({"name": ")") + name +
           R"(", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [200, 150], "anchoredPosition": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(]}}, {"type": "Button"})" + extra + "]}";
}

// TopLeft . TopRight          (the middle row: Middle, then Skipped just right of it)
//    Middle  Skipped
// List
// BottomLeft
const std::string kScreen = R"({"name": "S", "objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" +
                            button("TopLeft", -300, 600) + ", " + button("TopRight", 350, 600) + ", " +
                            button("Middle", 0, 0, R"(, {"type": "FocusDefault"})") + R"(,
    {"name": "Strip", "components": [{"type": "FocusSkip"}], "children": [)" +
                            button("Skipped", 300, 0) + R"(]},
    {"name": "List", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [400, 100],
                                                                     "anchoredPosition": [-300, -300]}},
                                    {"type": "Dropdown", "fields": {"options": ["A", "B", "C"]}}]},
    )" + button("BottomLeft", -300, -600) +
                            R"(]},
  {"name": "Overlay", "components": [{"type": "Canvas", "fields": {"sortingOrder": 5}}], "children": [
    {"name": "Shade", "active": false, "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
      {"type": "Image"}], "children": [)" +
                            button("Ok", 0, -200) + R"(]}]}]})";

// Turns a missing ring into "(none)", so a failed comparison prints a readable name and a null
// control is never dereferenced.
std::string ringOn(PresentationRig& rig) {
    engine::ui::Control* c = rig.ui().ringControl();
    return c != nullptr ? c->gameObject().name() : "(none)";
}

TEST(FocusRing, ArrowsGoToTheNearestReachableControlThatWay) {
    const struct {
        const char* what;
        // The first key only makes the ring appear, so n keys give n - 1 moves: Down, Down, Down
        // reads as Middle, List, BottomLeft. For Up from Middle, both candidates are 600 higher,
        // and TopLeft wins with a sideways offset of 300 against 350.
        std::vector<Key> keys;
        bool overlay;
        const char* ring;
    } cases[] = {
        {"the first arrow shows the ring where it starts", {Key::Down}, false, "Middle"},
        {"up: the nearer of two above", {Key::Down, Key::Up}, false, "TopLeft"},
        {"right: past a control under a FocusSkip", {Key::Down, Key::Right}, false, "TopRight"},
        {"down: the list below", {Key::Down, Key::Down}, false, "List"},
        {"down twice", {Key::Down, Key::Down, Key::Down}, false, "BottomLeft"},
        {"nothing further that way: it stays", {Key::Down, Key::Down, Key::Down, Key::Down}, false, "BottomLeft"},
        {"back the other way", {Key::Down, Key::Up, Key::Right}, false, "TopRight"},
        {"an overlay holds the ring", {Key::Down}, true, "Ok"},
        {"and keeps it", {Key::Down, Key::Up, Key::Left, Key::Down}, true, "Ok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PresentationRig rig;
        ASSERT_TRUE(rig.load(kScreen));
        // Shade stretches over the whole canvas in front of the others, which leaves Ok as the one
        // button a tap could reach. It has to be active before the first key, because that key
        // picks the starting control.
        rig.object("Overlay/Shade").setActive(c.overlay);
        EXPECT_EQ(ringOn(rig), "(none)") << "no ring before a navigation key";
        for (Key k : c.keys) rig.ui().keyDown(k);
        EXPECT_EQ(ringOn(rig), c.ring);
    }
}

TEST(FocusRing, FollowsAnOverlayAndComesBackWhenItCloses) {
    PresentationRig rig;
    ASSERT_TRUE(rig.load(kScreen));
    rig.ui().keyDown(Key::Down);
    rig.ui().keyDown(Key::Up);
    ASSERT_EQ(ringOn(rig), "TopLeft");
    // No key is sent between the changes here, so the ring has to be worked out again from what is
    // reachable now. Closing the overlay brings it back to the FocusDefault, not to TopLeft where
    // it was before.
    rig.object("Overlay/Shade").setActive(true);
    EXPECT_EQ(ringOn(rig), "Ok");
    rig.object("Overlay/Shade").setActive(false);
    EXPECT_EQ(ringOn(rig), "Middle") << "where the screen starts";
}

TEST(FocusRing, EnterClicksAndAPointerPressHidesTheRing) {
    PresentationRig rig;
    ASSERT_TRUE(rig.load(kScreen));
    int clicks = 0;
    auto& middle = rig.component<engine::ui::Button>("Canvas/Middle");
    middle.clicked.subscribe(middle.gameObject().ref(), [&clicks] { ++clicks; });

    rig.ui().keyDown(Key::Return);
    EXPECT_EQ(clicks, 0) << "the first Enter only shows the ring";
    rig.ui().keyDown(Key::Return);
    EXPECT_EQ(clicks, 1);
    // The ring is still on Middle, so a fresh press would click again; only the repeat flag holds
    // the count at 1.
    rig.ui().keyDown(Key::Return, true);
    EXPECT_EQ(clicks, 1) << "a held key's repeats press nothing";

    rig.ui().tap({5, 5});  // nothing there
    EXPECT_FALSE(rig.ui().ringShown());
    EXPECT_EQ(ringOn(rig), "(none)");
    // After the tap hid the ring, Enter acts like a first key again: it shows the ring on Middle
    // and clicks nothing.
    rig.ui().keyDown(Key::Return);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ringOn(rig), "Middle");
}

TEST(FocusRing, EnterOpensAListArrowsWalkItEnterChooses) {
    PresentationRig rig;
    ASSERT_TRUE(rig.load(kScreen));
    auto& list = rig.component<engine::ui::Dropdown>("Canvas/List");
    // Two Downs are needed to reach the list: one shows the ring on Middle, the next moves it to
    // List.
    rig.ui().keyDown(Key::Down);
    rig.ui().keyDown(Key::Down);
    rig.ui().keyDown(Key::Return);
    ASSERT_TRUE(list.isOpen());
    // While the list is open the arrows move through its options and leave the ring alone. Three
    // Downs end on C, index 2, and Up steps back to B, index 1. Had the walk started on A and
    // wrapped past C, it would go 1, 2, 0, 2 and choose C instead.
    for (Key k : {Key::Down, Key::Down, Key::Down, Key::Up}) rig.ui().keyDown(k);
    rig.ui().keyDown(Key::Return);
    EXPECT_FALSE(list.isOpen());
    EXPECT_EQ(list.value(), 1);
    EXPECT_EQ(ringOn(rig), "List") << "the ring stays on the list after choosing";

    rig.ui().keyDown(Key::Return);
    // Moves off the current option before Esc, so that a close which also chose would change the
    // value from 1.
    rig.ui().keyDown(Key::Down);
    rig.ui().keyDown(Key::Escape);
    EXPECT_FALSE(list.isOpen());
    EXPECT_EQ(list.value(), 1) << "Esc closes the list without choosing";
}

}  // namespace
