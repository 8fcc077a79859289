// The setup screen on its real scene: what a first run shows, names, thresholds,
// the two game modes, the opponent switch, the appearance previews and the play
// button's scene.
#include "menus/setup_ui.hpp"

#include "engine/prefs/prefs.hpp"
#include "menus/setup_fixture.hpp"
#include "sdk/games/simulated_game_services.hpp"
#include "services/ads_manager.hpp"
#include "services/game_service_ids.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using setup_testing::kArea;
using setup_testing::SetupEngine;
namespace keys = core::keys;

const std::string kP1Field = std::string(kArea) + "/P1Column/P1NameInput";
const std::string kP2Field = std::string(kArea) + "/P2Column/P2NameInput";
const std::string kP2Title = std::string(kArea) + "/P2Column/P2Title/Text";
const std::string kOpponent = std::string(kArea) + "/Options/BotHumanSelect";
const std::string kDifficulty = std::string(kArea) + "/Options/BotDifficultySelect";
const std::string kP1Preview = std::string(kArea) + "/P1Column/Preview";
const std::string kP2Preview = std::string(kArea) + "/P2Column/Preview";
const std::string kGameButton = std::string(kArea) + "/Options/GameModeButton";
const std::string kCard = "Canvas/GameConfig/Card";

std::string colourText(engine::Color c) {
    return std::to_string(c.r).substr(0, 4) + "," + std::to_string(c.g).substr(0, 4) + "," +
           std::to_string(c.b).substr(0, 4) + "," + std::to_string(c.a).substr(0, 4);
}

TEST(SetupScreen, AFirstRunShowsEmptyNamesTheBotAndTheDefaultDisksAndStoresBothThresholds) {
    SetupEngine e;
    e.open();
    auto& p1 = e.part<engine::ui::Image>(kP1Preview);
    auto& p2 = e.part<engine::ui::Image>(kP2Preview);
    // All the facts are gathered into one list, so a single failed comparison prints the whole
    // first screen with a name for each value. The collect group is read with activeSelf() because
    // its parent panel is closed, and shown() would give "no" whatever the group's own state.
    const std::vector<std::pair<std::string, std::string>> observed{
        {"player 1's name field", e.part<engine::ui::InputField>(kP1Field).text()},
        {"player 2's name field", e.part<engine::ui::InputField>(kP2Field).text()},
        {"stored CollectThreshold", std::to_string(e.prefInt(keys::kCollectThreshold.key))},
        {"stored ChaseExitThreshold", std::to_string(e.prefInt(keys::kChaseExitThreshold.key))},
        {"opponent dropdown", std::to_string(e.part<engine::ui::Dropdown>(kOpponent).value())},
        {"difficulty dropdown shown", e.shown(kDifficulty) ? "yes" : "no"},
        {"player 2's name field shown", e.shown(kP2Field) ? "yes" : "no"},
        {"player 2's heading", e.textAt(kP2Title)},
        {"player 1's preview", p1.sprite() + " " + colourText(p1.color())},
        {"player 2's preview", p2.sprite() + " " + colourText(p2.color())},
        {"player config panel shown", e.shown(kArea) ? "yes" : "no"},
        {"game config panel shown", e.shown("Canvas/GameConfig") ? "yes" : "no"},
        {"collect-mode group shown", e.at(kCard + "/Mode1Config").activeSelf() ? "yes" : "no"},
        {"map panel shown", e.shown("Canvas/MapsPanel") ? "yes" : "no"},
    };
    // The rows must stand in the same order as above, since the lists are compared element by
    // element. Both default disks use the same coin sprite and differ only in their tint, which is
    // why the previews carry the colour too.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"player 1's name field", ""},
        {"player 2's name field", ""},
        {"stored CollectThreshold", "3"},
        {"stored ChaseExitThreshold", "3"},
        {"opponent dropdown", "0"},
        {"difficulty dropdown shown", "yes"},
        {"player 2's name field shown", "no"},
        {"player 2's heading", "Bot-QRN"},
        {"player 1's preview", "Player/silver_coin 0.00,0.00,1.00,1.00"},
        {"player 2's preview", "Player/silver_coin 1.00,0.00,0.00,1.00"},
        {"player config panel shown", "yes"},
        {"game config panel shown", "no"},
        {"collect-mode group shown", "yes"},
        {"map panel shown", "no"},
    };
    EXPECT_EQ(observed, expected);
    // The mode starts empty, neither collect nor chase, even though the collect group is the one
    // switched on.
    EXPECT_EQ(e.screen().state(e).gameMode, "");
}

TEST(SetupScreen, NamesAreStoredAsTypedAndAClearedFieldStoresItsDefault) {
    struct Case {
        const std::string* field;
        const char* typed;
        std::string_view key;
        const char* stored;
    };
    // Pressing Return on an emptied field stores a default name instead of an empty one; for
    // player 2 that is "Bot", even though a human opponent is set here. The limit of 12 counts
    // characters and not bytes: "Éloïse-Noémi" has 12 characters, but its three accented letters
    // take two bytes each in UTF-8, 15 bytes in all.
    const std::vector<Case> cases{
        {&kP1Field, "Zoë", keys::kP1Name.key, "Zoë"},
        {&kP1Field, "", keys::kP1Name.key, "Player 1"},
        {&kP2Field, "Ада", keys::kP2Name.key, "Ада"},
        {&kP2Field, "", keys::kP2Name.key, "Bot"},
        // The field holds 12 characters, what the match's name label fits.
        {&kP1Field, "Éloïse-Noémie Dupont", keys::kP1Name.key, "Éloïse-Noémi"},
    };
    for (const Case& c : cases) {
        SetupEngine e;
        e.prefs().setInt(keys::kBotHumanIndex.key, 1);  // player 2's field shows in a duel
        e.open();
        // type() clears the field before typing and ends with Return, so the empty cases still
        // commit an edit.
        e.type(*c.field, c.typed);
        EXPECT_EQ(e.prefString(c.key), c.stored) << *c.field << " typed \"" << c.typed << "\"";
    }
}

TEST(SetupScreen, AStoredNameFillsItsFieldAtTheNextOpening) {
    SetupEngine e;
    e.prefs().setInt(keys::kBotHumanIndex.key, 1);
    e.open();
    e.type(kP1Field, "Ana");
    e.type(kP2Field, "Ben");
    // The second opening builds new fields, so the names below must have come from the store.
    e.open();
    EXPECT_EQ(e.part<engine::ui::InputField>(kP1Field).text(), "Ana");
    EXPECT_EQ(e.part<engine::ui::InputField>(kP2Field).text(), "Ben");
}

TEST(SetupScreen, TheCollectThresholdIndexIsAlwaysStoredAndOnlyATableIndexSetsTheThreshold) {
    struct Case {
        int index;
        int storedIndex;
        int storedThreshold;
    };
    // Index 4 gives a threshold of 20 and index 2 gives 10. The indices 7 and -1 are outside the
    // table: they are stored as they are, while the threshold keeps the 3 written by the first
    // opening.
    for (const Case& c : std::vector<Case>{{4, 4, 20}, {2, 2, 10}, {7, 7, 3}, {-1, -1, 3}}) {
        SetupEngine e;
        e.open();
        ASSERT_TRUE(e.call("SetMode1Threshold", c.index));
        EXPECT_EQ(e.prefInt(keys::kCollectThreshIndex.key), c.storedIndex) << c.index;
        EXPECT_EQ(e.prefInt(keys::kCollectThreshold.key), c.storedThreshold) << c.index;
    }
}

TEST(SetupScreen, TheCollectModeStoresItsThresholdAndGoesBackToThePlayers) {
    SetupEngine e;
    e.open();
    ASSERT_TRUE(e.click(kGameButton));
    EXPECT_TRUE(e.shown("Canvas/GameConfig"));
    EXPECT_FALSE(e.shown(kArea));
    // Until a mode is chosen the done button cannot be pressed.
    EXPECT_FALSE(e.click(kCard + "/Done"));
    // Choosing the mode is what makes the done button usable; the same button refused the click
    // just before.
    ASSERT_TRUE(e.click(kCard + "/CollectMode"));
    // Option 3 is stored as the index and looked up as 15, and the same 15 appears in the label on
    // the game button after the panel closes.
    ASSERT_TRUE(e.choose(kCard + "/Mode1Config/CollectThreshold", 3));
    ASSERT_TRUE(e.click(kCard + "/Done"));
    EXPECT_EQ(e.prefInt(keys::kCollectThreshIndex.key), 3);
    EXPECT_EQ(e.prefInt(keys::kCollectThreshold.key), 15);
    EXPECT_TRUE(e.shown(kArea));
    EXPECT_FALSE(e.shown("Canvas/GameConfig"));
    EXPECT_EQ(e.textAt(kGameButton + "/Threshold"), "Bags to win: 15");
}

TEST(SetupScreen, TheChaseModeStoresItsThresholdAndLeavesOnlyTheHeaderThePlayButtonAndTheNotice) {
    SetupEngine e;
    e.open();
    ASSERT_TRUE(e.click(kGameButton));
    ASSERT_TRUE(e.click(kCard + "/ChaseMode"));
    // The collect group gives way to the chase group, whose own dropdown is used next.
    EXPECT_FALSE(e.shown(kCard + "/Mode1Config"));
    ASSERT_TRUE(e.choose(kCard + "/Mode2Config/ChaseExitThreshold", 2));
    ASSERT_TRUE(e.click(kCard + "/Done"));
    // The chase mode is held as "Mode2", in the state kept for the engine and not in the
    // preferences read below.
    EXPECT_EQ(e.screen().state(e).gameMode, "Mode2");
    EXPECT_EQ(e.prefInt(keys::kChaseExitThreshIndex.key), 2);
    // The chase threshold has its own pair of keys, so option 2 gives 10 here without touching the
    // collect threshold.
    EXPECT_EQ(e.prefInt(keys::kChaseExitThreshold.key), 10);
    EXPECT_FALSE(e.shown("Canvas/GameConfig"));
    // The collect mode brings the player panel back after Done; the chase mode leaves it hidden
    // too.
    EXPECT_FALSE(e.shown(kArea));
    // Nothing covers the notice now: a tap on its button reaches it. The way back and the way on stay.
    const engine::ui::Control* tapped = e.installed<engine::ui::UiSystem>().controlAt({540, 1495});
    // controlAt() returns the control a tap at that point would reach, so an equal pointer proves
    // that no other control lies on top. The point is fixed, so moving the notice's button in the
    // scene means changing it as well.
    EXPECT_EQ(tapped, e.at("Canvas/ChaseNotice/GameMode").getComponent<engine::ui::Button>());
    EXPECT_TRUE(e.shown("Canvas/Header/Back"));
    EXPECT_TRUE(e.shown("Canvas/Play"));
    EXPECT_TRUE(e.click("Canvas/ChaseNotice/GameMode"));
    EXPECT_TRUE(e.shown("Canvas/GameConfig"));
}

TEST(SetupScreen, SwitchToGameplayLoadsTheDuelOnlyInCollectMode) {
    struct Case {
        const char* modeButton;  // nullptr: no mode chosen in this run
        bool loads;
    };
    // Scene 3 is the duel and scene 1 is the setup screen itself, so 1 means that nothing was
    // loaded. An unset mode is refused just as the chase mode is.
    for (const Case& c : std::vector<Case>{{nullptr, false}, {"ChaseMode", false}, {"CollectMode", true}}) {
        SetupEngine e;
        e.open();
        if (c.modeButton != nullptr) {
            ASSERT_TRUE(e.click(kGameButton));
            ASSERT_TRUE(e.click(kCard + "/" + c.modeButton));
        }
        // The call succeeds in all three cases, so its result says nothing about a load; only the
        // active scene after the next frame does.
        ASSERT_TRUE(e.call("switchToGameplay"));
        e.runFrame(core_testing::kFrame);
        EXPECT_EQ(e.activeScene().buildIndex, c.loads ? 3 : 1) << (c.modeButton ? c.modeButton : "unset");
    }
}

TEST(SetupScreen, TheModeOutlivesTheScreen) {
    SetupEngine e;
    e.open();
    ASSERT_TRUE(e.click(kGameButton));
    ASSERT_TRUE(e.click(kCard + "/ChaseMode"));
    // This replaces the screen and all its objects. The mode survives because it belongs to the
    // engine's state, not to the screen component.
    e.open();
    EXPECT_EQ(e.screen().state(e).gameMode, "Mode2");
    // The start-up shows the collect group whatever the mode.
    EXPECT_TRUE(e.at(kCard + "/Mode1Config").activeSelf());
    // The groups need activeSelf() because the panel around them is closed after an opening. As a
    // result the visible group and the remembered mode can disagree until a mode is chosen again.
    EXPECT_FALSE(e.at(kCard + "/Mode2Config").activeSelf());
}

TEST(SetupScreen, SwitchingToASecondPlayerHidesTheDifficultyButTheNameFieldWaitsForTheNextOpening) {
    SetupEngine e;
    e.open();
    // The choice is stored, copied to matchKind and hides the difficulty at once. Player 2's
    // heading and name field are set up only at an opening, so they still show the bot.
    ASSERT_TRUE(e.choose(kOpponent, 1));
    EXPECT_EQ(e.prefInt(keys::kBotHumanIndex.key), 1);
    EXPECT_EQ(e.screen().matchKind, 1);
    EXPECT_FALSE(e.shown(kDifficulty));
    EXPECT_FALSE(e.shown(kP2Field));
    EXPECT_EQ(e.textAt(kP2Title), "Bot-QRN");

    // The new opening reads the stored 1, and now the heading and the name field follow the human
    // opponent.
    e.open();
    EXPECT_TRUE(e.shown(kP2Field));
    EXPECT_FALSE(e.shown(kDifficulty));
    EXPECT_EQ(e.textAt(kP2Title), "Player 2");

    // The buttons' form: 0 brings the difficulty back; other values store only.
    ASSERT_TRUE(e.call("BotHumanSelection2", 0));
    EXPECT_TRUE(e.shown(kDifficulty));
    // The 0 before this has brought the difficulty back, so its still being visible shows that 5
    // changed the stored value and not the screen.
    ASSERT_TRUE(e.call("BotHumanSelection2", 5));
    EXPECT_EQ(e.prefInt(keys::kBotHumanIndex.key), 5);
    EXPECT_TRUE(e.shown(kDifficulty));
}

TEST(SetupScreen, TheDifficultyIsStoredAndReadBack) {
    SetupEngine e;
    e.open();
    ASSERT_TRUE(e.choose(kDifficulty, 2));
    EXPECT_EQ(e.prefInt(keys::kBotDifficulty.key), 2);
    // The dropdown is new after this opening, so its value 2 can come only from the store.
    e.open();
    EXPECT_EQ(e.part<engine::ui::Dropdown>(kDifficulty).value(), 2);
}

TEST(SetupScreen, PreviewsDrawTheStoredAppearanceAndKeepTheirLookForAnUnknownName) {
    struct Case {
        const char* p2Skin;
        const char* sprite;
        engine::Color tint;
    };
    // A skin with its own picture is drawn in plain white, so its colours are unchanged, while a
    // colour tints the shared coin. Names are matched with their case: "CatSkin" is not "catSkin",
    // so the preview keeps both the sprite and the tint laid out in the scene.
    const std::vector<Case> cases{
        {"catSkin", "Player/catPlayer", {1, 1, 1, 1}},
        {"yellowDisk", "Player/silver_coin", {1, 235.0f / 255.0f, 4.0f / 255.0f, 1}},
        // Not in the table: the scene's own red disk stays.
        {"CatSkin", "Player/silver_coin", {0.88f, 0.26f, 0.22f, 1}},
    };
    for (const Case& c : cases) {
        SetupEngine e;
        e.prefs().setString(keys::kPlayer2Skin.key, c.p2Skin);
        e.open();
        auto& preview = e.part<engine::ui::Image>(kP2Preview);
        EXPECT_EQ(preview.sprite(), c.sprite) << c.p2Skin;
        // The colours are compared as text cut to two decimals, so tiny float differences do not
        // count.
        EXPECT_EQ(colourText(preview.color()), colourText(c.tint)) << c.p2Skin;
    }
}

TEST(SetupScreen, PlayLoadsTheMatchOfTheOpponentChoiceWhateverTheMode) {
    struct Case {
        int opponent;
        const char* modeButton;
        int scene;  // 1: nothing loads
    };
    // Opponent 0 leads to scene 4, the match against the bot, and 1 to scene 3, the duel. The
    // chase mode does not stop this button, unlike switchToGameplay, and an opponent of 5 matches
    // neither and stays on the setup screen.
    for (const Case& c : std::vector<Case>{{0, nullptr, 4}, {1, nullptr, 3}, {1, "ChaseMode", 3}, {5, nullptr, 1}}) {
        SetupEngine e;
        e.prefs().setInt(keys::kBotHumanIndex.key, c.opponent);
        e.open();
        if (c.modeButton != nullptr) {
            ASSERT_TRUE(e.click(kGameButton));
            ASSERT_TRUE(e.click(kCard + "/" + c.modeButton));
        }
        ASSERT_TRUE(e.click("Canvas/Play"));
        e.runFrame(core_testing::kFrame);
        EXPECT_EQ(e.activeScene().buildIndex, c.scene) << "opponent " << c.opponent;
    }
}

TEST(SetupScreen, PlayReportsItsAchievementWhenSignedInAndCountsEveryPress) {
    using Report = sdk::games::SimulatedGameServices::Report;
    struct Case {
        int opponent;
        bool signedIn;
        int scene;  // 1: nothing loads
        std::vector<Report> reports;
    };
    // A report needs both a signed-in player and an opponent that has a match. Signed out, the
    // duel still loads but reports nothing; with opponent 5 nothing is reported or loaded, yet the
    // press is still counted.
    const std::vector<Case> cases{
        {0, true, 4, {{services::GameServiceIds::achievement_bot_mode, 100}}},
        {1, true, 3, {{services::GameServiceIds::achievement_duel_mode, 100}}},
        {1, false, 3, {}},
        {5, true, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("opponent " + std::to_string(c.opponent) + (c.signedIn ? " signed in" : " signed out"));
        SetupEngine e;
        // The policy was answered on an earlier run, so the ads service (and the game service) start.
        e.prefs().setInt(keys::kConsentGiven.key, 1);
        e.prefs().setInt(keys::kPolicyAccepted.key, 1);
        // Starting from 6 and not from an empty store shows that the press adds one to the stored
        // count, giving 7, instead of writing a fixed value.
        e.prefs().setInt(keys::kGlobalPlayPressed.key, 6);
        e.prefs().setInt(keys::kBotHumanIndex.key, c.opponent);
        auto* games = sdk::games::SimulatedGameServices::find(e);
        ASSERT_NE(games, nullptr);
        // This has to come before open(), because the sign-in is tried during the start-up and
        // answered in the frame after it.
        if (c.signedIn) games->startSignedIn();
        e.open();
        e.runFrame(core_testing::kFrame);  // the silent sign-in's answer
        // The play button's report depends on the services having started, so the test stops here
        // if they did not; otherwise the cases that expect no reports could pass for the wrong
        // reason.
        ASSERT_NE(services::AdsManager::state(e).instance, nullptr);
        ASSERT_TRUE(e.click("Canvas/Play"));
        EXPECT_EQ(e.prefInt(keys::kGlobalPlayPressed.key), 7) << "counted before the match scene starts";
        // The whole list is compared, so a second report or one for the other mode fails as well.
        EXPECT_EQ(games->reports(), c.reports);
        e.runFrame(core_testing::kFrame);
        EXPECT_EQ(e.activeScene().buildIndex, c.scene);
    }
}

TEST(SetupScreen, EscClosesTheTopmostPanelFirstAndThenLeavesForHome) {
    SetupEngine e;
    e.open();
    auto& ui = e.installed<engine::ui::UiSystem>();
    // The pink disk is locked on a fresh store, so clicking it opens the store panel. The string
    // must live as long as the steps below, which keep only a pointer to its text.
    const std::string locked = std::string(kArea) + "/P1Column/Colours/List/pinkDisk";
    struct Step {
        const char* open;   // the button that opens a panel, or nullptr
        const char* panel;  // what Esc closes
        const char* after;  // what shows again
    };
    const std::vector<Step> steps{
        {"Canvas/PlayerConfig/Options/MapButton", "Canvas/MapsPanel", kArea},
        {locked.c_str(), "Canvas/GoToStore", kArea},
        {kGameButton.c_str(), "Canvas/GameConfig", kArea},
    };
    // The three panels are opened one after another on the same screen, so each step also relies
    // on Esc having brought the player panel back in the step before.
    for (const Step& step : steps) {
        ASSERT_TRUE(e.click(step.open));
        ASSERT_TRUE(e.shown(step.panel));
        ui.keyDown(engine::Key::Escape);
        EXPECT_FALSE(e.shown(step.panel)) << step.panel;
        EXPECT_TRUE(e.shown(step.after)) << step.panel;
        // A scene load shows only after a frame, so without this one an Esc that closed the panel
        // and also left the screen would go unnoticed.
        e.runFrame(core_testing::kFrame);
        EXPECT_EQ(e.activeScene().buildIndex, 1) << step.panel;
    }
    // No panel is open any more, so the same key now leaves for scene 0, the home screen.
    ui.keyDown(engine::Key::Escape);
    e.runFrame(core_testing::kFrame);
    EXPECT_EQ(e.activeScene().buildIndex, 0);
}

TEST(SetupScreen, TheBackButtonGoesHome) {
    SetupEngine e;
    e.open();
    ASSERT_TRUE(e.click("Canvas/Header/Back"));
    // The click only asks for the load; the active scene changes in this frame.
    e.runFrame(core_testing::kFrame);
    EXPECT_EQ(e.activeScene().buildIndex, 0);
}

}  // namespace
