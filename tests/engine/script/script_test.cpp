// Scripted input: the lines a script may hold, the lines refused (with their line
// number, and exit code 2 from the game), and a script driving a real scene.
#include "app/run.hpp"
#include "engine/script/script.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/input_field.hpp"
#include "support/presentation_rig.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using engine::Key;
using engine::script::parseScript;
using engine::script::ScriptAction;
using K = ScriptAction::Kind;

TEST(ScriptParser, AcceptsEveryActionAndReadsItExactly) {
    const struct {
        const char* line;
        ScriptAction want;
    } cases[] = {
        {"0 key W down", {0, K::KeyDown, Key::W, {}, "", 1}},
        {"12 key up up", {12, K::KeyUp, Key::Up, {}, "", 1}},
        {"3 key return down", {3, K::KeyDown, Key::Return, {}, "", 1}},
        {"3 key Enter down", {3, K::KeyDown, Key::Return, {}, "", 1}},
        {"  7\tkey   L   down   # the second player", {7, K::KeyDown, Key::L, {}, "", 1}},
        {"5 click Canvas/Menu/Play", {5, K::Click, Key::Count, {}, "Canvas/Menu/Play", 1}},
        {"5 click Canvas/Main Menu/Play Button", {5, K::Click, Key::Count, {}, "Canvas/Main Menu/Play Button", 1}},
        {"9 tap 540 960.5", {9, K::Tap, Key::Count, {540, 960.5f}, "", 1}},
        {"9 tap -10 2000", {9, K::Tap, Key::Count, {-10, 2000}, "", 1}},
        {"4 text Ann", {4, K::Text, Key::Count, {}, "Ann", 1}},
        {"4 text  two  spaces # and a hash", {4, K::Text, Key::Count, {}, " two  spaces # and a hash", 1}},
        {"4 text Zoë ✓", {4, K::Text, Key::Count, {}, "Zoë ✓", 1}},
        {"100 screenshot /tmp/shot.png", {100, K::Screenshot, Key::Count, {}, "/tmp/shot.png", 1}},
        {"101 dump out/state.json  # after the match", {101, K::Dump, Key::Count, {}, "out/state.json", 1}},
        {"100000000 key A up", {100000000, K::KeyUp, Key::A, {}, "", 1}},
        {"2 key W down\r", {2, K::KeyDown, Key::W, {}, "", 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<ScriptAction> actions;
        std::string error;
        ASSERT_TRUE(parseScript(c.line, actions, error)) << error;
        ASSERT_EQ(actions.size(), 1u);
        EXPECT_EQ(actions.front(), c.want);
    }
}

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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The bad line is the third: a comment and a good line come first.
        const std::string script = std::string("# a comment\n0 key W down\n") + c.line + "\n5 key W up\n";
        std::vector<ScriptAction> actions{ScriptAction{}};
        std::string error;
        EXPECT_FALSE(parseScript(script, actions, error));
        EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(actions.size(), 1u) << "the list given is left as it was";
    }
}

TEST(ScriptParser, OrdersActionsByFrameKeepingFileOrderWithinAFrame) {
    std::vector<ScriptAction> actions;
    std::string error;
    ASSERT_TRUE(parseScript("\n# set-up\n10 key W up\n2 key W down\n\n2 key I down\n  # done\n", actions, error));
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0].line, 4);
    EXPECT_EQ(actions[1].line, 6);
    EXPECT_EQ(actions[2].line, 3);
}

TEST(ScriptPlayer, KeysClicksTapsAndTextReachTheSceneOnTheirFrames) {
    testing_support::PresentationRig rig;
    std::vector<ScriptAction> actions;
    std::string error;
    ASSERT_TRUE(parseScript("1 key D down\n"
                            "2 click Canvas/Name\n"
                            "2 text Ann\n"
                            "3 key Return down\n"
                            "3 key D up\n"
                            "4 tap 540 1500\n"
                            "4 click Nowhere/At all\n",
                            actions, error))
        << error;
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
    go.clicked.subscribe(go.gameObject().ref(), [&] { ++clicks; });
    std::vector<bool> dHeld;
    for (int f = 0; f < player.framesNeeded(); ++f) {
        rig.frame();
        dHeld.push_back(rig.engine.input.held(Key::D));
    }
    EXPECT_EQ(dHeld, (std::vector<bool>{false, true, true, false, false}));
    EXPECT_EQ(rig.component<engine::ui::InputField>("Canvas/Name").text(), "Ann");
    EXPECT_EQ(rig.ui().focused(), nullptr);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(rig.engine.log.contains("SCRIPT: line 7: no object at \"Nowhere/At all\""));
    EXPECT_TRUE(player.finished());
}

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
    o.scriptFile = (dir / "missing.txt").string();
    testing::internal::CaptureStderr();
    EXPECT_EQ(app::run(o), 2);
    testing::internal::GetCapturedStderr();
    std::filesystem::remove_all(dir);
}
