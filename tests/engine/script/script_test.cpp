// Scripted input: the lines a script may hold, the lines refused (with their line
// number, and exit code 2 from the game), and a script driving a real scene.
#include "engine/script/script.hpp"
#include "app/modules.hpp"
#include "app/run.hpp"
#include "engine/objects/registry.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/input_field.hpp"
#include "support/presentation_rig.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

using engine::Key;
using engine::script::parseScript;
using engine::script::ScriptAction;
using K = ScriptAction::Kind;

// Each case is parsed as a script of its own and compared as a whole action, so a field filled in
// by mistake fails as surely as a missing one.
TEST(ScriptParser, AcceptsEveryActionAndReadsItExactly) {
    const struct {
        const char* line;
        // The values run: frame, kind, key, tap position, text or path or file name, script line,
        // then the member or verb name and its argument. Key::Count stands for no key, and the
        // line is 1 throughout because each script has a single line. Arguments of call and set
        // keep their quotes, as in "\"Hi # there\"", so they are still raw text at this stage.
        ScriptAction want;
    } cases[] = {
        {"0 key W down", {0, K::KeyDown, Key::W, {}, "", 1, "", ""}},
        {"12 key up up", {12, K::KeyUp, Key::Up, {}, "", 1, "", ""}},
        {"3 key return down", {3, K::KeyDown, Key::Return, {}, "", 1, "", ""}},
        {"3 key Enter down", {3, K::KeyDown, Key::Return, {}, "", 1, "", ""}},
        {"  7\tkey   L   down   # the second player", {7, K::KeyDown, Key::L, {}, "", 1, "", ""}},
        {"5 click Canvas/Menu/Play", {5, K::Click, Key::Count, {}, "Canvas/Menu/Play", 1, "", ""}},
        {"5 click Canvas/Main Menu/Play Button",
         {5, K::Click, Key::Count, {}, "Canvas/Main Menu/Play Button", 1, "", ""}},
        {"9 tap 540 960.5", {9, K::Tap, Key::Count, {540, 960.5f}, "", 1, "", ""}},
        {"9 tap -10 2000", {9, K::Tap, Key::Count, {-10, 2000}, "", 1, "", ""}},
        {"4 text Ann", {4, K::Text, Key::Count, {}, "Ann", 1, "", ""}},
        {"4 text  two  spaces # and a hash", {4, K::Text, Key::Count, {}, " two  spaces # and a hash", 1, "", ""}},
        {"4 text Zoë ✓", {4, K::Text, Key::Count, {}, "Zoë ✓", 1, "", ""}},
        {"100 screenshot /tmp/shot.png", {100, K::Screenshot, Key::Count, {}, "/tmp/shot.png", 1, "", ""}},
        {"101 dump out/state.json  # after the match", {101, K::Dump, Key::Count, {}, "out/state.json", 1, "", ""}},
        {"100000000 key A up", {100000000, K::KeyUp, Key::A, {}, "", 1, "", ""}},
        {"2 key W down\r", {2, K::KeyDown, Key::W, {}, "", 1, "", ""}},
        {"6 call Manager UniversalManager.PolicyAgreement 1",
         {6, K::Call, Key::Count, {}, "Manager", 1, "UniversalManager.PolicyAgreement", "1"}},
        {"6 call Canvas/Go Quit.Quit   # no argument", {6, K::Call, Key::Count, {}, "Canvas/Go", 1, "Quit.Quit", ""}},
        {"6 call \"Main Camera\" A.B \"two words # kept\"",
         {6, K::Call, Key::Count, {}, "Main Camera", 1, "A.B", "\"two words # kept\""}},
        {"6 set Canvas/Name Text.text \"Hi # there\" # a comment",
         {6, K::Set, Key::Count, {}, "Canvas/Name", 1, "Text.text", "\"Hi # there\""}},
        {"6 set P ns.Thing.speed [1, 2.5]", {6, K::Set, Key::Count, {}, "P", 1, "ns.Thing.speed", "[1, 2.5]"}},
        {"8 ping loud  # a module's verb", {8, K::Verb, Key::Count, {}, "", 1, "ping", "loud"}},
    };
    // A module verb that accepts "loud" and "soft".
    const engine::script::ScriptVerbs verbs{{"ping",
                                             [](std::string_view args, std::string& error) {
                                                 // This function judges the argument while the script
                                                 // is parsed. It compares whole strings, so "loud  #
                                                 // a module's verb" passes only if the comment and
                                                 // the spaces before it have been cut off first. The
                                                 // second function, which would carry the verb out,
                                                 // is empty because nothing is played here.
                                                 if (args == "loud" || args == "soft") return true;
                                                 error = "ping needs loud or soft";
                                                 return false;
                                             },
                                             [](engine::Engine&, std::string_view, int) {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<ScriptAction> actions;
        std::string error;
        ASSERT_TRUE(parseScript(c.line, actions, error, verbs)) << error;
        // One line must give exactly one action; the assertion also guards the call to front()
        // below, which is undefined on an empty list.
        ASSERT_EQ(actions.size(), 1u);
        EXPECT_EQ(actions.front(), c.want);
    }
}

// The frame limit is inclusive: 100000000 is accepted in the test above and 100000001 is refused
// here. A number too long for any integer type gets the same message instead of wrapping round to
// a valid frame.
TEST(ScriptParser, RefusesABadLineWithItsNumberAndKeepsNothing) {
    const struct {
        const char* line;
        const char* says;
    } cases[] = {
        {"key W down", "expected a frame number"},
        {"-1 key W down", "expected a frame number"},
        {"1.5 key W down", "expected a frame number"},
        {"100000001 key W down", "expected a frame number"},
        {"99999999999999999999999 key W down", "expected a frame number"},
        {"3", "expected an action"},
        {"3 press W", "unknown action 'press'"},
        {"3 Key W down", "unknown action 'Key'"},
        {"3 key W", "key needs a key name"},
        {"3 key Q7 down", "unknown key 'Q7'"},
        {"3 key W pressed", "'down' or 'up'"},
        {"3 key W down now", "unexpected 'now'"},
        {"3 click", "click needs an object path"},
        {"3 click   # only a comment", "click needs an object path"},
        {"3 tap 10", "tap needs two numbers"},
        {"3 tap ten 20", "tap needs two numbers"},
        {"3 tap 10 nan", "tap needs two numbers"},
        {"3 tap 10 inf", "tap needs two numbers"},
        {"3 tap 10 20 30", "unexpected '30'"},
        {"3 text", "text needs the text"},
        {"3 text ", "text needs the text"},
        {"3 text a\tb", "control characters"},
        {"3 screenshot", "screenshot needs a file name"},
        {"3 dump", "dump needs a file name"},
        {"3 call", "call needs an object path"},
        {"3 call Canvas/Go", "call needs an object path"},
        {"3 call Canvas/Go Quit", "call needs an object path"},
        {"3 call Canvas/Go .Quit", "call needs an object path"},
        {"3 call \"Canvas/Go Quit.Quit", "call needs an object path"},
        {"3 set Canvas/Name Text.text", "set needs an object path"},
        {"3 set Canvas/Name Text.text Ann", "set needs a JSON value, got 'Ann'"},
        {"3 set Canvas/Name Text.text {\"a\":", "set needs a JSON value"},
        {"3 ping", "unknown action 'ping' (key, click, tap, text, call, set, screenshot, dump)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The bad line is the third: a comment and a good line come first.
        const std::string script = std::string("# a comment\n0 key W down\n") + c.line + "\n5 key W up\n";
        // The list starts with one entry so that a refusal can be told from a cleared list. The
        // good line before the bad one must not be added either, which means results reach the
        // caller's list only when the whole script has parsed.
        std::vector<ScriptAction> actions{ScriptAction{}};
        std::string error;
        // No verbs are passed, so "ping" is unknown here although the test above accepts it, and
        // the message lists the built-in actions alone.
        EXPECT_FALSE(parseScript(script, actions, error));
        // Searching backwards from position 0 can match only at the start, so this checks a
        // prefix. The number must count the comment line, since the bad line is the second action
        // but the third line.
        EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(actions.size(), 1u) << "the list given is left as it was";
    }
}

// The three bytes EF BB BF are the UTF-8 byte order mark. Left in place they would stand before
// the frame number, and the first line would be refused.
TEST(ScriptParser, AByteOrderMarkBeforeTheFirstLineIsNoPartOfIt) {
    std::vector<ScriptAction> actions;
    std::string error;
    // The literal is split after the mark because a hexadecimal escape takes in every hex digit
    // that follows: joined up, \xBF and the 0 of the frame number would read as one escape.
    ASSERT_TRUE(
        parseScript("\xEF\xBB\xBF"
                    "0 key W down\n",
                    actions, error))
        << error;
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].frame, 0);
    EXPECT_EQ(actions[0].kind, K::KeyDown);
    EXPECT_FALSE(
        parseScript("0 key W down\n\xEF\xBB\xBF"
                    "1 key W up\n",
                    actions, error))
        << "only at the start of the file";
}

// Actions may be written out of frame order, but two on the same frame must keep their order in
// the file, so the sort has to be stable.
TEST(ScriptParser, OrdersActionsByFrameKeepingFileOrderWithinAFrame) {
    std::vector<ScriptAction> actions;
    std::string error;
    ASSERT_TRUE(parseScript("\n# set-up\n10 key W up\n2 key W down\n\n2 key I down\n  # done\n", actions, error));
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0].line, 4);
    EXPECT_EQ(actions[1].line, 6);
    EXPECT_EQ(actions[2].line, 3);
}

// On frame 2 the click comes before the text in the file, and the text can reach the field only
// because the click has focused it by then. The last line names an object that does not exist, to
// show that a failed action is logged and does not stop the player.
TEST(ScriptPlayer, KeysClicksTapsAndTextReachTheSceneOnTheirFrames) {
    testing_support::PresentationRig rig;
    std::vector<ScriptAction> actions;
    std::string error;
    ASSERT_TRUE(
        parseScript("1 key D down\n"
                    "2 click Canvas/Name\n"
                    "2 text Ann\n"
                    "3 key Return down\n"
                    "3 key D up\n"
                    "4 tap 540 1500\n"
                    "4 click Nowhere/At all\n",
                    actions, error))
        << error;
    // The engine takes ownership of the player; the reference returned is used below to ask how
    // many frames the script needs and whether it has finished. The player is added before the
    // scene is loaded, so it has to find objects by path when an action falls due.
    auto& player = rig.engine.addSystem(std::make_unique<engine::script::ScriptPlayer>(rig.engine, actions));
    ASSERT_TRUE(testing_support::loadSceneText(rig.engine, R"({"name": "S", "objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Name", "components": [
           {"type": "RectTransform", "fields": {"sizeDelta": [600, 120], "anchoredPosition": [0, 300]}},
           {"type": "InputField"}]},
        {"name": "Go", "components": [
           {"type": "RectTransform", "fields": {"sizeDelta": [600, 200], "anchoredPosition": [0, -540]}},
           {"type": "Button"}]}]}]})"));
    auto& go = rig.component<engine::ui::Button>("Canvas/Go");
    int clicks = 0;
    // The tap at (540, 1500) hits the button's centre: the canvas is 1080 x 1920 with its middle
    // at y = 960, and an anchored y of -540 lies that far below it, 960 + 540 = 1500.
    go.clicked.subscribe(go.gameObject().ref(), [&] { ++clicks; });
    std::vector<bool> dHeld;
    // Frames count from 0, so a script whose last action is on frame 4 needs five frames.
    for (int f = 0; f < player.framesNeeded(); ++f) {
        rig.frame();
        dHeld.push_back(rig.engine.input().held(Key::D));
    }
    // D goes down on frame 1 and up on frame 3. Each change already shows in the sample taken
    // after its own frame, so the key is held for frames 1 and 2.
    EXPECT_EQ(dHeld, (std::vector<bool>{false, true, true, false, false}));
    EXPECT_EQ(rig.component<engine::ui::InputField>("Canvas/Name").text(), "Ann");
    // Return on frame 3 ended the edit and released the focus, while the text typed before it was
    // kept.
    EXPECT_EQ(rig.ui().focused(), nullptr);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(rig.engine.log().contains("SCRIPT: line 7: no object at \"Nowhere/At all\""));
    EXPECT_TRUE(player.finished());
}

namespace {

/// A component with one operation of every argument kind, and fields to set.
class Probe : public engine::Behaviour {
public:
    // Each operation appends one entry to the log, so its length tells how many calls arrived and
    // its contents show their order and how the arguments were converted.
    void Poke() { log.push_back("poke"); }
    void Count(int n) { log.push_back("count " + std::to_string(n)); }
    void Flag(bool on) { log.push_back(on ? "flag on" : "flag off"); }
    void Say(const std::string& text) { log.push_back("say " + text); }
    void Point(engine::GameObject* o) { log.push_back("point " + (o != nullptr ? o->path() : std::string("-"))); }
    // A set line can reach just the names listed here. The log is left out, so a script cannot
    // write to it.
    void reflect(engine::Reflector& r) override {
        r.field("speed", speed);
        r.field("label", label);
        r.field("target", target);
        r.field("corner", corner);
    }
    std::vector<std::string> log;
    float speed = 1;
    std::string label;
    engine::ObjectRef target;
    engine::Vec2 corner;
};

// Both console tests register through this one function, so the script check and the live run see
// the same operations. The methods differ in parameter type, and the argument rules tested below
// follow those types: none, integer, bool, string and object.
void registerProbe(engine::Registry& registry) {
    registry.add<Probe>("Probe")
        .op("Poke", &Probe::Poke)
        .op("Count", &Probe::Count)
        .op("Flag", &Probe::Flag)
        .op("Say", &Probe::Say)
        .op("Point", &Probe::Point);
}

}  // namespace

// The check needs a registry and no scene, so it judges types, names and value formats but not
// whether an object exists. "Other/Child" therefore passes here, and a path that leads nowhere
// shows up only when the script is played.
TEST(ScriptConsole, ChecksCallsAndSetsAgainstTheComponentTypesBeforeTheRun) {
    engine::Registry registry;
    registerProbe(registry);
    // The integer bound is exact: 2147483648 is one more than a 32-bit signed integer can hold and
    // is refused, not wrapped to a negative number.
    const struct {
        const char* line;
        const char* says;  // nullptr: accepted
    } cases[] = {
        {"1 call P Probe.Poke", nullptr},
        {"1 call P Probe.Count -7", nullptr},
        {"1 call P Probe.Flag false", nullptr},
        {"1 call P Probe.Say \"two words\"", nullptr},
        {"1 call P Probe.Point Other/Child", nullptr},
        {"1 set P Probe.speed 2.5", nullptr},
        {"1 set P Probe.target \"Other\"", nullptr},
        {"1 set P Probe.target null", nullptr},
        {"1 call P Nothing.Poke", "unknown component type 'Nothing'"},
        {"1 call P Probe.Jump", "'Probe' has no operation 'Jump'"},
        {"1 call P Probe.Poke 3", "Probe.Poke takes no argument, got '3'"},
        {"1 call P Probe.Count", "Probe.Count takes a 32-bit integer"},
        {"1 call P Probe.Count 2147483648", "Probe.Count takes a 32-bit integer"},
        {"1 call P Probe.Count 1.5", "Probe.Count takes a 32-bit integer"},
        {"1 call P Probe.Flag yes", "Probe.Flag takes true or false, got 'yes'"},
        {"1 call P Probe.Point", "Probe.Point takes an object path"},
        {"1 set P Nothing.speed 1", "unknown component type 'Nothing'"},
        {"1 set P Probe.weight 1", "'Probe' has no field weight"},
        {"1 set P Probe.speed \"fast\"", "'Probe' speed: "},
        {"1 set P Probe.corner [1]", "'Probe' corner: "},
        {"1 set P Probe.target 5", "'Probe' target: expected an object path or null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<ScriptAction> actions;
        std::string error;
        ASSERT_TRUE(parseScript(std::string("0 key W down\n") + c.line, actions, error)) << error;
        const bool ok = engine::script::checkScript(actions, registry, error);
        if (c.says == nullptr) {
            EXPECT_TRUE(ok) << error;
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
        }
    }
}

// Frames 1 to 3 hold lines that work and frame 4 holds five that fail in different ways: a
// reference to a missing object, a call on a missing object, an object without the component, a
// missing argument object and an inactive object. Each must leave its own log entry and change
// nothing.
TEST(ScriptConsole, CallsAndSetsReachTheLiveObjectOnTheirFrame) {
    testing_support::PresentationRig rig;
    registerProbe(rig.engine.registry());
    std::vector<ScriptAction> actions;
    std::string error;
    ASSERT_TRUE(
        parseScript("1 call P Probe.Poke\n"
                    "1 call P Probe.Count 42\n"
                    "2 call P Probe.Flag true\n"
                    "2 call P Probe.Say \"hello # world\"\n"
                    "2 call P Probe.Say plain words\n"
                    "3 call P Probe.Point \"Other/Deep One\"\n"
                    "3 set P Probe.speed 4.5\n"
                    "3 set P Probe.label \"Zoë\"\n"
                    "3 set P Probe.target \"Other/Deep One\"\n"
                    "4 set P Probe.target \"Nowhere\"\n"
                    "4 call Nowhere Probe.Poke\n"
                    "4 call Other Probe.Poke\n"
                    "4 call P Probe.Point Nowhere\n"
                    "4 call Off Probe.Poke\n",
                    actions, error))
        << error;
    // The failing lines of frame 4 pass this check as well, since their types and formats are
    // right. They can be refused only once the scene is there.
    ASSERT_TRUE(engine::script::checkScript(actions, rig.engine.registry(), error)) << error;
    auto& player = rig.engine.addSystem(std::make_unique<engine::script::ScriptPlayer>(rig.engine, actions));
    ASSERT_TRUE(testing_support::loadSceneText(rig.engine, R"({"name": "S", "objects": [
      {"name": "P", "components": [{"type": "Probe"}]},
      {"name": "Other", "children": [{"name": "Deep One"}]},
      {"name": "Off", "active": false, "components": [{"type": "Probe"}]}]})"));
    auto& probe = rig.component<Probe>("P");
    std::vector<std::size_t> calls;
    for (int f = 0; f < player.framesNeeded(); ++f) {
        rig.frame();
        calls.push_back(probe.log.size());
    }
    // The counts are running totals after each frame: two calls on frame 1, three on frame 2 and
    // one on frame 3. Frame 4 adds none, so not even the call with a missing argument object
    // reaches the component with a null pointer.
    EXPECT_EQ(calls, (std::vector<std::size_t>{0, 2, 5, 6, 6}));
    // Quotes protect the hash in "hello # world" and are gone when the operation gets its text;
    // without quotes, the rest of the line is taken as one string.
    EXPECT_EQ(probe.log, (std::vector<std::string>{"poke", "count 42", "flag on", "say hello # world",
                                                   "say plain words", "point Other/Deep One"}));
    EXPECT_FLOAT_EQ(probe.speed, 4.5f);
    EXPECT_EQ(probe.label, "Zoë");
    // Frame 3 set this reference and frame 4 tried to replace it with a missing object.
    EXPECT_EQ(probe.target.get(), &rig.object("Other/Deep One")) << "a refused value leaves the field as it was";
    const auto& log = rig.engine.log();
    EXPECT_TRUE(log.contains("SCRIPT: line 10: Probe target: no object at path \"Nowhere\""));
    EXPECT_TRUE(log.contains("SCRIPT: line 11: no object at \"Nowhere\""));
    EXPECT_TRUE(log.contains("UI: Other has no Probe"));
    EXPECT_TRUE(log.contains("SCRIPT: line 13: no object at \"Nowhere\""));
    EXPECT_TRUE(log.contains("SCRIPT: line 14: Off is inactive"));
}

TEST(ScriptConsole, FieldsThatCostMemoryOrTimeKeepToTheirRanges) {
    // Each refused value once made the software renderer ask for gigabytes.
    engine::Registry registry;
    // The game's own components are registered instead of the probe, since the ranges belong to
    // their fields. No scene is needed, as the object paths are not looked up by the check.
    app::registerAllComponents(registry);
    // 1e-45 is still above zero as a float, so a plain test for a positive size would let it
    // through; with 0.02 also refused, the smallest size must lie above that. The sizeDelta of
    // -490 is valid because that field is a difference from the anchors and may be negative.
    const struct {
        const char* line;
        bool accepted;
    } cases[] = {
        {"5 set \"Main Camera\" Camera.orthographicSize 6.5", true},
        {"5 set \"Main Camera\" Camera.orthographicSize 0", false},
        {"5 set \"Main Camera\" Camera.orthographicSize -3", false},
        {"5 set \"Main Camera\" Camera.orthographicSize 1e-45", false},
        {"5 set \"Main Camera\" Camera.orthographicSize 0.02", false},
        {"5 set \"Main Camera\" Camera.orthographicSize 1e30", false},
        {"5 set Pawn SpriteRenderer.size [1, 1]", true},
        {"5 set Pawn SpriteRenderer.size [1e30, 1]", false},
        {"5 set Canvas/Panel RectTransform.sizeDelta [-490, 1340]", true},
        {"5 set Canvas/Panel RectTransform.sizeDelta [1e9, 10]", false},
        {"5 set Canvas/Title Text.fontSize 1e9", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<ScriptAction> actions;
        std::string error;
        ASSERT_TRUE(parseScript(c.line, actions, error)) << error;
        EXPECT_EQ(engine::script::checkScript(actions, registry, error), c.accepted) << error;
        if (!c.accepted) {
            // The message must state what was expected, so that a refusal for some other reason,
            // such as an unknown field, does not pass for a range check.
            EXPECT_NE(error.find("expected"), std::string::npos) << error;
        }
    }
}

TEST(ScriptRun, AFirstFrameLineActsAfterTheScenesBehavioursHaveStarted) {
    // The home screen's gift at frame 0 adds to the saved balance: before, it ran
    // ahead of the application manager's start, which then loaded the save over it.
    const auto dir = std::filesystem::temp_directory_path() / ("mazebags-script-start-" + std::to_string(::getpid()));
    // The process id in the folder's name keeps test processes running at the same time away from
    // each other's script and preferences.
    std::filesystem::create_directories(dir);
    const auto script = dir / "gift.txt";
    // Both lines fall on frame 0 and run in file order. The stream is a temporary that closes at
    // the end of this statement, so the script is fully on disk before the game reads it.
    std::ofstream(script) << "0 call Manager UniversalManager.PolicyAgreement 1\n0 call Canvas HomeUI.GiftCoins\n";
    app::Options o;
    o.headless = true;
    o.frames = 3;
    o.scriptFile = script.string();
    o.prefsFile = (dir / "prefs.db").string();
    // The run starts from a stored balance of 100000, and the gift adds 100. A gift lost to a
    // later load would leave 100000, and a balance never loaded would leave far less than 100100.
    o.setInts = {{"silverCoinC", 100000}};
    testing::internal::CaptureStderr();
    const int code = app::run(o);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_EQ(code, 0) << said;
    engine::Log log;
    log.setEcho(false);
    // The file is opened afresh after the run has returned, so the balance read is the one that
    // was saved and not one held in memory.
    engine::PrefStore store(log);
    ASSERT_TRUE(store.open(o.prefsFile));
    EXPECT_EQ(store.getInt("silverCoinC", 0), 100100) << said;
    std::filesystem::remove_all(dir);
}

// Exit code 2 covers three refusals in turn: a line that does not parse, a line that parses but
// fails the check against the components, and a script file that cannot be opened. The same
// options are used again, with the file's contents or name changed in between.
TEST(ScriptRun, TheGameRefusesABadScriptWithExitCode2) {
    const auto dir = std::filesystem::temp_directory_path() / ("mazebags-script-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto script = dir / "bad.txt";
    std::ofstream(script) << "0 key W down\n1 jump\n";
    app::Options o;
    o.headless = true;
    o.scriptFile = script.string();
    o.prefsFile = (dir / "prefs.db").string();
    testing::internal::CaptureStderr();
    const int code = app::run(o);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2);
    EXPECT_NE(said.find("line 2: unknown action 'jump'"), std::string::npos) << said;
    // A console line naming what the game does not have is refused before the run.
    std::ofstream(script, std::ios::trunc) << "0 call Manager UniversalManager.PolicyAgreement yes\n";
    testing::internal::CaptureStderr();
    EXPECT_EQ(app::run(o), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "line 1: UniversalManager.PolicyAgreement takes a 32-bit integer"),
              std::string::npos);
    o.scriptFile = (dir / "missing.txt").string();
    testing::internal::CaptureStderr();
    EXPECT_EQ(app::run(o), 2);
    // The text is not needed, but the capture has to be ended, or standard error would stay
    // redirected for the tests that follow.
    testing::internal::GetCapturedStderr();
    std::filesystem::remove_all(dir);
}
