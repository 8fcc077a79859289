// Navigation buttons, restarting the current scene, link buttons and the fill
// percentage, driven through the real scenes and the UI.
#include "core/switch_scenes.hpp"
#include "core/core_fixture.hpp"
#include "core/fill_value_number.hpp"
#include "core/open_url.hpp"
#include "core/settings.hpp"
#include "engine/base/time.hpp"
#include "engine/platform/device.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using core::UniversalManager;
using core_testing::CoreEngine;
using core_testing::kFrame;
namespace keys = core::keys;

namespace {

// Builds a binding by hand for operations no button in the scene offers; the component and
// operation are found by name when it is invoked. The argument is left at its default, so a caller
// whose operation takes one must fill in b.arg.
engine::Binding call(engine::GameObject& target, const char* component, const char* op) {
    engine::Binding b;
    b.target = target.ref();
    b.component = component;
    b.op = op;
    return b;
}

}  // namespace

TEST(SwitchScenes, ButtonsLoadTheirScreenAfterTheFrameWithTheClick) {
    struct Case {
        int from;
        const char* button;
        const char* scene;
        int buildIndex;
        std::optional<int> matchKind;  // what the button stored under BotHumanIndexNo
        const char* opener = nullptr;  // a button that shows the one to click (a match's pause)
    };
    const std::vector<Case> cases = {
        {0, "Canvas/PlayPanel/Card/VsFriend", "Setup", 1, 1, "Canvas/Play"},
        {0, "Canvas/PlayPanel/Card/VsBot", "Setup", 1, 0, "Canvas/Play"},
        {0, "Canvas/Shop/Button", "Shop", 2, std::nullopt},
        {1, "Canvas/Header/Back", "Home", 0, std::nullopt},
        {2, "Canvas/Header/Back", "Home", 0, std::nullopt},
        {3, "Canvas/WinnerPanel/Card/Home", "Home", 0, std::nullopt, "Canvas/Pause"},
        {4, "Canvas/WinnerPanel/Card/Home", "Home", 0, std::nullopt, "Canvas/Pause"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " in scene " + std::to_string(c.from));
        CoreEngine e;
        // 7 is a marker that no button stores: a friend match writes 1 and a bot match 0, so
        // finding 7 afterwards proves that the button left the match kind alone.
        e.prefs().setInt(keys::kBotHumanIndex.key, 7);
        e.start(c.from);
        engine::audio::AudioSource* clickSound = UniversalManager::clickSound(e);
        ASSERT_NE(clickSound, nullptr);
        // Taken as a copy, since it has to describe the scene as it was before the click.
        const engine::SceneInfo before = e.activeScene();

        // The opener has to be clicked first, because the home button is reached through the panel
        // it shows. The expected click count is taken only after this, so a sound made by the
        // opener does not disturb it.
        if (c.opener != nullptr) {
            ASSERT_TRUE(e.click(c.opener));
        }
        const int clicks = clickSound->playCount() + 1;
        ASSERT_TRUE(e.click(c.button));
        EXPECT_EQ(e.activeScene().buildIndex, before.buildIndex) << "the load waits for the end of the frame";
        EXPECT_EQ(clickSound->playCount(), clicks);
        // This frame carries out the load that the click asked for. The sound pointer taken
        // earlier is compared again afterwards: the same source must survive the change of scene,
        // with its play count neither reset nor raised.
        e.runFrame(kFrame);

        EXPECT_EQ(e.activeScene().name, c.scene);
        EXPECT_EQ(e.activeScene().buildIndex, c.buildIndex);
        EXPECT_EQ(UniversalManager::clickSound(e), clickSound) << "the click lives on under the manager";
        EXPECT_EQ(clickSound->playCount(), clicks);
        EXPECT_EQ(e.prefs().getInt(keys::kBotHumanIndex.key), c.matchKind.value_or(7));
        EXPECT_EQ(e.managerCount(), 1);
    }
}

// Coins and purchases are altered only in the shared state, not in the preferences, so a restart
// that rebuilt the state from the save would lose them.
TEST(SwitchScenes, RestartingTheBotMatchKeepsTheProcessWideState) {
    CoreEngine e;
    e.prefs().setInt("map2buy", 1);
    e.start(4);
    UniversalManager::state(e).silverCoinsCount = 70;
    UniversalManager::state(e).goldCoinsCount = 5;
    UniversalManager::state(e).mapPurchased.push_back(3);  // bought during the run
    // A reference, not a raw pointer, because the object is destroyed by the reload; the reference
    // then tests false, which shows that the scene was really rebuilt and not merely kept.
    engine::ObjectRef oldNavigation = e.findByPath("Navigation")->ref();

    ASSERT_TRUE(e.invoke(call(*oldNavigation.get(), "SwitchScenes", "SwitchToCurrScene")));
    e.runFrame(kFrame);

    EXPECT_EQ(e.activeScene().name, "CollectBags-AI");
    EXPECT_EQ(e.activeScene().buildIndex, 4);
    EXPECT_FALSE(oldNavigation) << "the scene started afresh";
    ASSERT_NE(e.findByPath("Navigation"), nullptr);
    EXPECT_EQ(UniversalManager::state(e).silverCoinsCount, 70);
    EXPECT_EQ(UniversalManager::state(e).goldCoinsCount, 5);
    // Three entries, 0, 0 and 1, were there before 3 was added. The exact comparison catches both
    // a lost purchase and a start-up that fills the list a second time.
    EXPECT_EQ(UniversalManager::state(e).mapPurchased, (std::vector<int>{0, 0, 1, 3}));
    EXPECT_EQ(e.managerCount(), 1);
    EXPECT_EQ(UniversalManager::clickSound(e)->playCount(), 1);
}

// The refusal comes when the frame tries to load the scene: it logs the missing index and leaves
// the current scene with its objects in place, so the player can still use the back button.
TEST(SwitchScenes, AnIndexTheBuildLacksLeavesTheScreen) {
    CoreEngine e;
    e.start(2);
    auto& nav = *e.findByPath("Navigation");
    nav.getComponent<core::SwitchScenes>()->switchScene(9);
    e.runFrame(kFrame);
    EXPECT_EQ(e.activeScene().name, "Shop");
    EXPECT_TRUE(e.log().contains("no scene with build index 9"));
    EXPECT_NE(e.findByPath("Canvas/Header/Back"), nullptr);
}

TEST(SwitchScenes, QuitButtonEndsTheRun) {
    CoreEngine e;
    e.start(0);
    EXPECT_FALSE(e.quitRequested());
    ASSERT_TRUE(e.click("Canvas/Quit"));
    // The request is set by the click itself; no frame has to run before the host can see it.
    EXPECT_TRUE(e.quitRequested());
}

// Only the https address without a space is passed on; plain http, another scheme, an embedded
// space and an empty string are dropped. The operation still counts as invoked in those cases and
// still plays the click.
TEST(OpenUrl, OnlySecureAddressesReachTheBrowserAndEveryPressClicks) {
    struct Case {
        std::string link;
        bool opened;
    };
    const std::vector<Case> cases = {
        {"https://example.org/mazebags", true},
        {"http://example.org/mazebags", false},
        {"javascript:alert(1)", false},
        {"https://example.org/a b", false},
        {"", false},
    };
    // One engine serves all the cases, so the click count grows from case to case and is compared
    // with the running number of presses. The list of opened addresses is cleared before each
    // press and shows that press alone.
    CoreEngine e;
    e.start(0);
    auto& device = e.installed<engine::platform::Device>();
    engine::GameObject& links = e.createObject("Links");
    links.addComponent<core::OpenUrl>();
    int presses = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        device.clearOpenedUrls();
        engine::Binding b = call(links, "OpenUrl", "OpenThisUrl");
        b.arg.kind = engine::Arg::Kind::String;
        b.arg.s = c.link;
        ASSERT_TRUE(e.invoke(b));
        ++presses;
        EXPECT_EQ(UniversalManager::clickSound(e)->playCount(), presses);
        EXPECT_EQ(device.openedUrls(), c.opened ? std::vector<std::string>{c.link} : std::vector<std::string>{});
    }
}

// Halves round up: 0.125 gives 12.5 and shows 13, 0.257 gives 25.7 and shows 26, while 0.004 gives
// 0.4 and shows 0. The number carries no percent sign.
TEST(FillValueNumber, ShowsTheFillAsAWholePercentage) {
    struct Case {
        float fill;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {0.0f, "0"},    {0.125f, "13"}, {0.5f, "50"}, {1.0f, "100"},
        {0.257f, "26"}, {0.005f, "1"},  // worked out in single precision: 0.005 x 100 is exactly 0.5 there
        {0.004f, "0"},
    };
    CoreEngine e;
    ASSERT_TRUE(testing_support::loadSceneText(e, R"({"name": "Fill", "objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Bar", "components": [{"type": "Image", "fields": {"fillMethod": "horizontal"}}]},
            {"name": "Percent", "components": [{"type": "Text", "fields": {"text": "?"}},
                                               {"type": "FillValueNumber", "fields": {"TargetImage": "Canvas/Bar"}}]}]}]})"));
    auto* bar = e.findByPath("Canvas/Bar")->getComponent<engine::ui::Image>();
    auto* text = e.findByPath("Canvas/Percent")->getComponent<engine::ui::Text>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fill);
        bar->setFillAmount(c.fill);
        // The label is written during the frame, so a new fill amount is not visible in the text
        // until one has run.
        e.runFrame(kFrame);
        EXPECT_EQ(text->text(), c.shown);
    }
    // Rewritten every frame, whoever wrote the text in between.
    text->setText("stale");
    e.runFrame(kFrame);
    // The fill is still 0.004 from the last case, so the rewritten text is "0" again.
    EXPECT_EQ(text->text(), "0");
}

// Esc / Back on a screen that marks no back button of its own goes to the home
// screen, with the clock running again; on the home screen it does nothing.
TEST(BackToHome, EscOnAScreenWithoutABackButtonGoesHome) {
    // The same small scene is loaded under two build indices, so only the index decides whether
    // Esc counts as being home. It has to bring its own manager object, and its single button is
    // not marked as a back button.
    const char* kBareScreen = R"({"name": "Bare", "objects": [
      {"name": "UniversalManager", "components": [{"type": "UniversalManager"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Play", "components": [{"type": "RectTransform"}, {"type": "Button"}]}]}]})";
    for (int index : {2, 0}) {
        SCOPED_TRACE("screen " + std::to_string(index));
        CoreEngine e;
        ASSERT_TRUE(testing_support::loadSceneText(e, kBareScreen, index));
        e.runFrame(kFrame);
        // Stops the clock as a pause would. Index 2 must come out with the scale at 1, or the home
        // screen would open frozen; at index 0 the untouched 0 shows that Esc changed nothing.
        e.time().timeScale = 0;
        e.installed<engine::ui::UiSystem>().keyDown(engine::Key::Escape);
        e.runFrame(kFrame);
        if (index == 0) {
            EXPECT_EQ(e.activeScene().name, "Bare") << "already home";
            EXPECT_EQ(e.time().timeScale, 0.0f);
        } else {
            EXPECT_EQ(e.activeScene().buildIndex, 0);
            EXPECT_EQ(e.time().timeScale, 1.0f);
        }
    }
}
