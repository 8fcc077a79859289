// Where presses go: the topmost active control, through overlapping and switched-off
// ones; two fingers at once; dropdown and input-field handlers running once.
#include "engine/presentation/input_router.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/input_field.hpp"
#include "support/click_counts.hpp"
#include "support/presentation_rig.hpp"

#include <gtest/gtest.h>

#include <map>

using engine::Vec2;
using engine::platform::PlatformEvent;
using testing_support::ClickCounts;
using testing_support::PresentationRig;

namespace {

// Screen canvas 1080 x 1920; rectangles below are given centre-anchored, so a
// rectangle at anchoredPosition (x, y) of size (w, h) covers, on the screen (y down),
// x: 540 + x - w/2 .. 540 + x + w/2 and y: 960 - y - h/2 .. 960 - y + h/2.
const char* kButtons = R"({"name": "S", "objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Back", "components": [
       {"type": "RectTransform", "fields": {"sizeDelta": [400, 400]}},
       {"type": "Image", "fields": {"color": [0.5, 0.5, 0.5, 1]}}, {"type": "Button"}]},
    {"name": "Front", "components": [
       {"type": "RectTransform", "fields": {"sizeDelta": [200, 200], "anchoredPosition": [100, 0]}},
       {"type": "Image"}, {"type": "Button"}],
     "children": [{"name": "Label", "components": [{"type": "Text", "fields": {"text": "Go", "raycastTarget": true}}]}]},
    {"name": "Switched off", "active": false, "components": [
       {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
       {"type": "Image"}, {"type": "Button"}]},
    {"name": "Behind greyed", "components": [
       {"type": "RectTransform", "fields": {"sizeDelta": [200, 200], "anchoredPosition": [-300, 600]}},
       {"type": "Button"}]},
    {"name": "Greyed", "components": [
       {"type": "RectTransform", "fields": {"sizeDelta": [200, 200], "anchoredPosition": [-300, 600]}},
       {"type": "Image"}, {"type": "Button", "fields": {"interactable": false}}]},
    {"name": "Under panel", "components": [
       {"type": "RectTransform", "fields": {"sizeDelta": [200, 200], "anchoredPosition": [300, 600]}},
       {"type": "Button"}]},
    {"name": "Under glass", "components": [
       {"type": "RectTransform", "fields": {"sizeDelta": [200, 200], "anchoredPosition": [300, -600]}},
       {"type": "Button"}]},
    {"name": "Disabled component", "components": [
       {"type": "RectTransform", "fields": {"sizeDelta": [200, 200], "anchoredPosition": [-300, -600]}},
       {"type": "Button", "enabled": false}]}]},
  {"name": "Overlay", "components": [{"type": "Canvas", "fields": {"sortingOrder": 5}}], "children": [
    {"name": "Panel", "components": [
       {"type": "RectTransform", "fields": {"sizeDelta": [300, 300], "anchoredPosition": [300, 600]}},
       {"type": "Image"}]},
    {"name": "Glass", "components": [
       {"type": "RectTransform", "fields": {"sizeDelta": [300, 300], "anchoredPosition": [300, -600]}},
       {"type": "Image", "fields": {"raycastTarget": false}}]}]}]})";

// Builds a pointer event from the three fields the routing tests vary; the other fields keep
// whatever default construction gives them. The id ties a release to its press, so both events of
// one finger must carry the same id.
PlatformEvent pointer(PlatformEvent::Type type, std::int64_t id, Vec2 at) {
    PlatformEvent e;
    e.type = type;
    e.pointer = id;
    e.position = at;
    return e;
}

}  // namespace

// Each point is worked out from the rectangle formula above. Front, 200 wide at x 100, covers x
// 540 to 740 and y 860 to 1060, while Back covers x 340 to 740 and y 760 to 1160. So (400, 960)
// meets Back alone and (700, 960) meets both, where the later sibling, Front, must win. Under
// glass also shows that a button without an Image of its own can take a tap.
TEST(UiHitTest, ATapGoesToTheTopmostActiveControlOnly) {
    const struct {
        const char* what;
        Vec2 at;
        // Null covers two different outcomes: no control lies at the point, or something there
        // takes the tap without acting on it, as the greyed button and the panel do.
        const char* clicked;  // nullptr: nothing acts
    } cases[] = {
        {"the back button where nothing covers it", {400, 960}, "Back"},
        {"the front button over the back one", {700, 960}, "Front"},
        {"a tap on the front button's label presses the button", {640, 960}, "Front"},
        {"the switched-off full-screen button takes nothing", {100, 100}, nullptr},
        {"a greyed button blocks the one behind it", {240, 360}, nullptr},
        {"a panel of another canvas above stops the tap", {840, 360}, nullptr},
        {"an image that is no raycast target lets it through", {840, 1560}, "Under glass"},
        {"a disabled button component takes nothing", {240, 1560}, nullptr},
        {"empty screen", {1000, 1800}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh rig for each case keeps clicks and pressed state from carrying over into the
        // next point.
        PresentationRig rig;
        ASSERT_TRUE(rig.load(kButtons));
        ClickCounts clicks;
        clicks.watch(rig.engine);
        rig.ui().tap(c.at);
        if (c.clicked == nullptr) {
            EXPECT_EQ(clicks.total(), 0);
        } else {
            EXPECT_EQ(clicks.counts[c.clicked], 1);
            // The total is checked as well as the named count, since a tap that reached both the
            // front and the back button would still give the expected name exactly one click.
            EXPECT_EQ(clicks.total(), 1);
        }
    }
}

// Hit testing has to follow the active flag as it stands at the moment of the tap. No frame is run
// between setActive and tap, so a list of controls gathered once per frame or at load would fail
// here.
TEST(UiHitTest, ARevealedControlTakesTapsAndAHiddenOneStops) {
    PresentationRig rig;
    ASSERT_TRUE(rig.load(kButtons));
    ClickCounts clicks;
    clicks.watch(rig.engine);
    rig.object("Canvas/Switched off").setActive(true);
    // The revealed button is anchored to all four corners with no extra size, so it fills the
    // canvas. It comes after Front among the siblings and therefore lies above it at (700, 960),
    // where Front took the tap before.
    rig.ui().tap({700, 960});  // now on top of everything in its canvas
    EXPECT_EQ(clicks.counts["Switched off"], 1);
    EXPECT_EQ(clicks.counts["Front"], 0);
    rig.object("Canvas/Switched off").setActive(false);
    rig.ui().tap({700, 960});
    EXPECT_EQ(clicks.counts["Front"], 1);
}

// Sends raw pointer events through a router instead of using tap, because tap cannot express
// presses that overlap in time. Each pointer id must keep its own pressed control from down to up.
TEST(UiTouches, TwoFingersOnTwoButtonsBothAct) {
    PresentationRig rig;
    ASSERT_TRUE(rig.load(kButtons));
    ClickCounts clicks;
    clicks.watch(rig.engine);
    // The router works on the same engine that the click counter watches, so clicks caused by
    // routed events show up in the same counts as those from taps.
    engine::presentation::InputRouter router(rig.engine, nullptr);
    using T = PlatformEvent::Type;
    const Vec2 back{400, 960};
    const Vec2 glass{840, 1560};
    auto& backButton = rig.component<engine::ui::Button>("Canvas/Back");
    auto& glassButton = rig.component<engine::ui::Button>("Canvas/Under glass");

    // Both fingers go down before either lifts. A router remembering a single pressed control
    // would lose Back when the second press arrives, and the pressed checks below would fail.
    router.route(pointer(T::PointerDown, 11, back));
    router.route(pointer(T::PointerDown, 12, glass));
    EXPECT_TRUE(backButton.pressed());
    EXPECT_TRUE(glassButton.pressed());
    EXPECT_EQ(clicks.total(), 0);  // a press acts on release
    // The first finger lifts last: each release belongs to its own finger.
    router.route(pointer(T::PointerUp, 12, glass));
    EXPECT_EQ(clicks.counts["Under glass"], 1);
    // Lifting finger 12 must leave the press of finger 11 untouched, even though finger 11 went
    // down first.
    EXPECT_TRUE(backButton.pressed());
    router.route(pointer(T::PointerUp, 11, back));
    EXPECT_EQ(clicks.counts["Back"], 1);
    EXPECT_FALSE(backButton.pressed());
    EXPECT_EQ(clicks.total(), 2);

    // A finger that slides off its button before lifting does not click.
    router.route(pointer(T::PointerDown, 13, back));
    // The release lands on Under glass, which saw no press from finger 13. The total staying at 2
    // shows that neither the button left behind nor the one under the lifted finger clicks.
    router.route(pointer(T::PointerUp, 13, glass));
    EXPECT_EQ(clicks.total(), 2);
    // A release with no press (a finger that came from outside the window) is nothing.
    router.route(pointer(T::PointerUp, 14, back));
    // Pointer 14 never went down, so its release over Back has no press to complete, although Back
    // is active and uncovered at that point.
    EXPECT_EQ(clicks.total(), 2);
}

namespace {

// A form with two controls that do not overlap: Map covers x 240 to 840 and y 600 to 720, Name the
// same width at y 1200 to 1320. Sink receives the dropdown's scene binding, whose stored int is 0,
// so a handler that passed on the stored number instead of the chosen value would leave the
// counter unmoved.
const char* kForm = R"({"name": "S", "objects": [
  {"name": "Sink", "components": [{"type": "Recorder"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Map", "components": [
       {"type": "RectTransform", "fields": {"sizeDelta": [600, 120], "anchoredPosition": [0, 300]}},
       {"type": "Image"},
       {"type": "Dropdown", "fields": {"options": ["Small", "Medium", "Large"],
         "onValueChanged": [{"target": "Sink", "component": "Recorder", "op": "Bump", "int": 0}]}}],
     "children": [{"name": "Caption", "components": [{"type": "Text"}]}]},
    {"name": "Name", "components": [
       {"type": "RectTransform", "fields": {"sizeDelta": [600, 120], "anchoredPosition": [0, -300]}},
       {"type": "Image"},
       {"type": "InputField", "fields": {"placeholder": "Your name", "characterLimit": 8}}]}]}]})";

}  // namespace

// Watches the same change along two routes, a subscriber in code and the binding written in the
// scene, and checks the caption too, since all three must agree on the value.
TEST(UiDropdown, ChoosingAnOptionCallsTheHandlersOnceWithTheValue) {
    PresentationRig rig;
    ASSERT_TRUE(rig.load(kForm));
    auto& dropdown = rig.component<engine::ui::Dropdown>("Canvas/Map");
    auto& sink = rig.component<testing_support::Recorder>("Sink");
    std::vector<int> heard;
    // Keeping every value in a list, not just the latest, lets the test see a handler that runs
    // twice with the same value.
    dropdown.valueChanged.subscribe(dropdown.gameObject().ref(), [&](int v) { heard.push_back(v); });
    EXPECT_EQ(rig.component<engine::ui::Text>("Canvas/Map/Caption").text(), "Small");

    rig.ui().tap(rig.centreOf("Canvas/Map"));
    ASSERT_TRUE(dropdown.isOpen());
    // Items count from zero, so 2 is "Large". The rectangle is read while the list is open and
    // then reused for the second choice, which relies on the list opening in the same place again.
    const auto item = rig.ui().listItemRect(2);
    rig.ui().tap({item.x + item.w / 2, item.y + item.h / 2});
    EXPECT_FALSE(dropdown.isOpen());
    EXPECT_EQ(dropdown.value(), 2);
    EXPECT_EQ(heard, std::vector<int>{2});
    EXPECT_EQ(sink.counter, 2);  // the binding's int became the value
    EXPECT_EQ(rig.component<engine::ui::Text>("Canvas/Map/Caption").text(), "Large");

    // The option already chosen changes nothing and calls nothing.
    rig.ui().tap(rig.centreOf("Canvas/Map"));
    // Value 2 is chosen again. Had the binding fired once more, the counter would have moved on
    // from 2 to 4.
    rig.ui().tap({item.x + item.w / 2, item.y + item.h / 2});
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(sink.counter, 2);

    // A tap outside the open list only closes it; the field behind does not take it.
    rig.ui().tap(rig.centreOf("Canvas/Map"));
    ASSERT_TRUE(dropdown.isOpen());
    // The point (20, 1900) lies outside both form controls, so the only thing the tap can do is
    // dismiss the list. The value stays as it was and no handler runs.
    rig.ui().tap({20, 1900});
    EXPECT_FALSE(dropdown.isOpen());
    EXPECT_EQ(heard.size(), 1u);
}

// Four ways of leaving the field must share one outcome: the handler gets the final text once and
// the focus is dropped. Escape is among them, so it keeps what was typed and does not bring back
// the earlier text.
TEST(UiInputField, EveryWayOfEndingAnEditCallsTheHandlerOnce) {
    const struct {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; each gets the
        // rig of its own case as an argument.
        void (*end)(PresentationRig&);
    } ways[] = {
        {"Return", [](PresentationRig& r) { r.ui().keyDown(engine::Key::Return); }},
        {"Escape", [](PresentationRig& r) { r.ui().keyDown(engine::Key::Escape); }},
        {"a tap elsewhere",
         [](PresentationRig& r) {
             r.ui().tap({20, 20});
         }},
        {"a tap on another control", [](PresentationRig& r) { r.ui().tap(r.centreOf("Canvas/Map")); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        PresentationRig rig;
        ASSERT_TRUE(rig.load(kForm));
        auto& field = rig.component<engine::ui::InputField>("Canvas/Name");
        std::vector<std::string> heard;
        field.endEdited.subscribe(field.gameObject().ref(), [&](const std::string& t) { heard.push_back(t); });

        rig.ui().tap(rig.centreOf("Canvas/Name"));
        // Typed text goes to the focused field, so without this check a missed tap would show up
        // later as a puzzling text mismatch.
        ASSERT_EQ(rig.ui().focused(), &field);
        rig.ui().typeText("Zoë");
        rig.ui().typeText(" Ng\n");  // a line break has no place in one line
        // The text before this key is "Zoë Ng", with the line break dropped and six characters
        // against a limit of eight. Backspace takes off the g, leaving "Zoë N".
        rig.ui().keyDown(engine::Key::Backspace);
        way.end(rig);
        // Comparing the whole list checks both the text and the number of calls, so a second call
        // would fail even with the right text.
        EXPECT_EQ(heard, std::vector<std::string>{"Zoë N"});
        EXPECT_EQ(rig.ui().focused(), nullptr);
        EXPECT_FALSE(field.focused());

        // Nothing after the end runs the handler again, and typing goes nowhere.
        rig.ui().keyDown(engine::Key::Return);
        rig.ui().tap({20, 20});
        rig.ui().typeText("x");
        rig.frame();
        EXPECT_EQ(heard.size(), 1u);
        EXPECT_EQ(field.text(), "Zoë N");
    }
}

// The eight accented letters take two bytes each in UTF-8, 16 bytes in all. A limit of 8 counted
// in bytes would stop after the fourth letter.
TEST(UiInputField, TheCharacterLimitCountsCharactersNotBytes) {
    PresentationRig rig;
    ASSERT_TRUE(rig.load(kForm));
    auto& field = rig.component<engine::ui::InputField>("Canvas/Name");
    ASSERT_TRUE(rig.ui().clickObject(field.gameObject()));
    // One string runs past the limit, so the field must keep the part that fits and drop the rest,
    // not refuse the whole input.
    rig.ui().typeText("äöüßéèêë and more");
    EXPECT_EQ(field.text(), "äöüßéèêë");
    // Backspace has to remove both bytes of the last letter. Removing one would leave half a
    // character at the end of the text.
    rig.ui().keyDown(engine::Key::Backspace);
    EXPECT_EQ(field.text(), "äöüßéèê");
}

// Length and prefix must split a string at the same places, or a field could cut text where its
// own count sees no boundary. For "a" followed by two bytes of an unfinished three-byte sequence,
// the count is 1 + 1 + 1 = 3 and the first two characters are "a" and one stray byte.
TEST(UiInputField, BrokenUtf8CountsEachStrayByteAsOneCharacter) {
    const struct {
        const char* what;
        std::string text;
        std::size_t length;
        std::string firstTwo;
    } cases[] = {
        {"plain", "abc", 3, "ab"},
        {"two- and four-byte characters", "\xc3\xab\xf0\x9f\x98\x80!", 3, "\xc3\xab\xf0\x9f\x98\x80"},
        {"a sequence cut off at the end", "a\xe2\x82", 3, "a\xe2"},
        {"a lead byte followed by no continuation", "\xc3z", 2, "\xc3z"},
        {"a stray continuation byte", "\x80\x80", 2, "\x80\x80"},
        {"empty", "", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(engine::ui::utf8Length(c.text), c.length);
        // Asking for two characters of an empty string gives an empty string, so a prefix longer
        // than the text is allowed.
        EXPECT_EQ(engine::ui::utf8Prefix(c.text, 2), c.firstTwo);
    }
}

// SDL's text input is state outside the field, so each way of losing the focus has to switch it
// off. Both a normal end and a field that vanishes during an edit are covered.
TEST(UiInputField, TheKeyboardTextInputRunsOnlyWhileAFieldHasTheFocus) {
    PresentationRig rig(PresentationRig::Drawing::Headless);
    ASSERT_TRUE(rig.drawing());
    ASSERT_TRUE(rig.load(kForm));
    EXPECT_FALSE(SDL_IsTextInputActive());
    rig.ui().tap(rig.centreOf("Canvas/Name"));
    EXPECT_TRUE(SDL_IsTextInputActive());
    rig.ui().keyDown(engine::Key::Return);
    EXPECT_FALSE(SDL_IsTextInputActive());
    rig.ui().tap(rig.centreOf("Canvas/Name"));
    EXPECT_TRUE(SDL_IsTextInputActive());
    // Deactivating the object must end text input at once: no frame is run before the check that
    // follows.
    rig.object("Canvas/Name").setActive(false);  // the screen went away mid-edit
    EXPECT_FALSE(SDL_IsTextInputActive());
}
