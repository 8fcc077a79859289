// The match HUD: names and score lines, the winner and margin, the pause
// toggle, the end panel's buttons, the review panel and the strips' docking,
// on the real match scenes and on a small scene whose strips start parked.
#include "match/match_fixture.hpp"

#include "core/settings.hpp"
#include "core/store_page.hpp"
#include "engine/base/time.hpp"
#include "engine/platform/device.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_system.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

using match_testing::kBotScene;
using match_testing::kDuelScene;
using match_testing::kFrame;
using match_testing::MatchEngine;
using match_testing::SceneSpec;
using match_testing::smallScene;
namespace keys = core::keys;

namespace {

// Gives the rectangle in the canvas's own layout, with y growing upwards from the bottom edge; the
// docking and overlap checks compare such rectangles with that of "Canvas". Taps and fingertip
// gaps use UiSystem::screenRect instead, and the two kinds should not be mixed in one comparison.
engine::ui::UiRect rectAt(const MatchEngine& e, const std::string& path) { return engine::ui::rectOf(e.object(path)); }

/// A finger on the middle of the object, as a player taps it: the topmost control there acts.
void tapOn(MatchEngine& e, const std::string& path) {
    auto& ui = e.installed<engine::ui::UiSystem>();
    const auto r = ui.screenRect(e.object(path));
    ui.tap({r.x + r.w / 2, r.y + r.h / 2});
}

// The comparisons are strict, so rectangles that merely touch do not overlap: with a from 0 to 10
// and b starting at 10, b.x < a.x + a.w is 10 < 10 and the result is false. Both axes must
// intersect for it to be true.
bool overlap(const engine::ui::UiRect& a, const engine::ui::UiRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

TEST(GameplayUI, StartShowsNamesAndEmptyScoresForTheKindOfMatch) {
    struct Case {
        int scene;
        std::optional<int> kind;
        std::optional<std::string> p1, p2;
        std::optional<int> threshold;
        std::string wantP1, wantP2, wantScore;
    };
    // In a bot match the second name is the bot's own, even with a name stored for player 2. A
    // kind that is neither bot match nor duel, like 5, leaves both names empty, while the score
    // line still follows the stored threshold.
    const std::vector<Case> cases = {
        {kBotScene, std::nullopt, std::nullopt, std::nullopt, std::nullopt, "Player 1", "Bot-QRN", "Score: 0/3"},
        {kBotScene, 0, "Ann", "Bob", 5, "Ann", "Bot-QRN", "Score: 0/5"},
        {kDuelScene, 1, std::nullopt, std::nullopt, 10, "Player 1", "Player 2", "Score: 0/10"},
        {kDuelScene, 1, "Ann", "Bob", std::nullopt, "Ann", "Bob", "Score: 0/3"},
        {kDuelScene, 5, "Ann", "Bob", 20, "", "", "Score: 0/20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wantP1 + " / " + c.wantP2);
        MatchEngine e;
        if (c.kind) e.prefs().setInt(keys::kBotHumanIndex.key, *c.kind);
        if (c.p1) e.prefs().setString(keys::kP1Name.key, *c.p1);
        if (c.p2) e.prefs().setString(keys::kP2Name.key, *c.p2);
        if (c.threshold) e.prefs().setInt(keys::kCollectThreshold.key, *c.threshold);
        e.start(c.scene);
        const std::string second = c.scene == kBotScene ? "AILabel/Name" : "P2Label/Name";
        EXPECT_EQ(e.text("P1Label/Name"), c.wantP1);
        EXPECT_EQ(e.text(second), c.wantP2);
        EXPECT_EQ(e.text("Canvas/P1Display/Name"), c.wantP1) << "the score cards name their players";
        EXPECT_EQ(e.text("Canvas/P2Display/Name"), c.wantP2);
        EXPECT_EQ(e.text("Canvas/P1Display/Score"), c.wantScore);
        EXPECT_EQ(e.text("Canvas/P2Display/Score"), c.wantScore);
        EXPECT_EQ(e.lineCount("ScoreUpdate"), 1);
        EXPECT_FALSE(e.object("Canvas/WinnerPanel").activeSelf());
        EXPECT_FALSE(e.object("Canvas/ReviewPanel").activeSelf());
        EXPECT_TRUE(e.object("Canvas/Pause").activeSelf());

        // The scores are written straight into the controller and the HUD is then told to refresh,
        // so this checks only how the text is built from them: 2 bags with a threshold of 5 must
        // read "Score: 2/5". The two scores differ so that swapped cards would show.
        match::GameManager& gm = e.gm();
        gm.bagsCollected1 = 2;
        gm.bagsCollected2 = 1;
        e.hud().updateScores();
        const std::string of = "/" + std::to_string(gm.collectThreshold);
        EXPECT_EQ(e.text("Canvas/P1Display/Score"), "Score: 2" + of);
        EXPECT_EQ(e.text("Canvas/P2Display/Score"), "Score: 1" + of);
    }
}

TEST(GameplayUI, EachScoreCardWearsItsPlayersLookAsThePawnDoes) {
    struct Case {
        int scene;
        std::optional<std::string> look1, look2;
        const char* sprite1;
        const char* sprite2;
    };
    const char* disk = "Player/silver_coin";
    // All the disks share one sprite and differ by colour alone, which is why the colours are
    // compared below as well as the sprites. Look names are matched exactly: "CatSkin" with a
    // capital C is no look, nor is "map3", and both leave the disk from the scene.
    const std::vector<Case> cases = {
        {kDuelScene, std::nullopt, std::nullopt, disk, disk},  // blue and red by default
        {kDuelScene, "catSkin", "yellowDisk", "Player/catPlayer", disk},
        {kBotScene, "purpleDisk", "foxSkin", disk, "Player/foxPlayer"},  // the bot plays as player 2
        {kBotScene, "CatSkin", "map3", disk, disk},                      // no look: the scene's disks stay
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.look1.value_or("(none)") + " / " + c.look2.value_or("(none)"));
        MatchEngine e;
        e.prefs().setInt(keys::kBotHumanIndex.key, c.scene == kDuelScene ? 1 : 0);
        if (c.look1) e.prefs().setString(keys::kPlayer1Skin.key, *c.look1);
        if (c.look2) e.prefs().setString(keys::kPlayer2Skin.key, *c.look2);
        e.start(c.scene);
        const struct {
            const char* card;
            std::string pawn;
            const char* sprite;
        } players[] = {{"Canvas/P1Display/Look", "Player1", c.sprite1},
                       {"Canvas/P2Display/Look", c.scene == kDuelScene ? "Player2" : "AIplayer", c.sprite2}};
        // Card and pawn are separate components, an Image on the canvas and a SpriteRenderer in
        // the maze. The expected sprite is checked first and then the two are compared with each
        // other, so a pair that agrees on the wrong look fails too.
        for (const auto& p : players) {
            SCOPED_TRACE(p.card);
            const auto* card = e.object(p.card).getComponent<engine::ui::Image>();
            const auto* pawn = e.object(p.pawn).getComponent<engine::render::SpriteRenderer>();
            ASSERT_NE(card, nullptr);
            ASSERT_NE(pawn, nullptr);
            EXPECT_EQ(card->sprite(), p.sprite);
            EXPECT_EQ(card->sprite(), pawn->sprite());
            EXPECT_EQ(card->color(), pawn->color());
        }
    }
}

// Both players of a duel may wear the same look: a ring under each pawn, solid
// for player 1 and dashed for player 2, tells them apart by more than colour.
TEST(GameplayUI, DuelPawnsWearRingsThatTellThemApartWhateverTheirLooks) {
    for (const char* look : {"foxSkin", "redDisk"}) {
        SCOPED_TRACE(look);
        MatchEngine e;
        e.prefs().setInt(keys::kBotHumanIndex.key, 1);
        e.prefs().setString(keys::kPlayer1Skin.key, look);
        e.prefs().setString(keys::kPlayer2Skin.key, look);
        e.start(kDuelScene);
        const auto* one = e.object("Player1/Ring").getComponent<engine::render::SpriteRenderer>();
        const auto* two = e.object("Player2/Ring").getComponent<engine::render::SpriteRenderer>();
        ASSERT_NE(one, nullptr);
        ASSERT_NE(two, nullptr);
        EXPECT_NE(one->sprite(), two->sprite()) << "a shape apart, not only a colour";
        EXPECT_NE(one->color(), two->color());
        // activeInHierarchy also takes the parents into account, so a ring that is switched on
        // under a hidden pawn would not pass.
        EXPECT_TRUE(e.object("Player1/Ring").activeInHierarchy());
        EXPECT_TRUE(e.object("Player2/Ring").activeInHierarchy());
    }
    MatchEngine bot;
    bot.start(kBotScene);
    EXPECT_EQ(bot.findByPath("Player1/Ring"), nullptr) << "one player against the bot needs none";
}

TEST(GameplayUI, WinnerAnnouncementShowsNameMarginAndColour) {
    struct Case {
        int playerId, bags1, bags2;
        std::string wantName, wantGap;
        int colour;  // 1 cyan, 2 orange, 0 untouched
    };
    // The margin is the distance between the scores whoever leads, so 1-3 gives 2. The plural
    // starts at 2, which makes a tie read "0 point". The name follows the id passed in and not the
    // scores; an unknown id such as 7 still opens the panel, but with empty lines and the colour
    // left alone.
    const std::vector<Case> cases = {
        {1, 3, 2, "Ann", "Won by 1 point!", 1},
        {1, 5, 1, "Ann", "Won by 4 points!", 1},
        {2, 1, 3, "Bob", "Won by 2 points!", 2},
        {2, 2, 3, "Bob", "Won by 1 point!", 2},
        {1, 3, 3, "Ann", "Won by 0 point!", 1},
        {2, 0, 20, "Bob", "Won by 20 points!", 2},
        {7, 3, 0, "", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.playerId) + ": " + std::to_string(c.bags1) + "-" + std::to_string(c.bags2));
        MatchEngine e;
        e.prefs().setInt(keys::kBotHumanIndex.key, 1);
        e.prefs().setString(keys::kP1Name.key, "Ann");
        e.prefs().setString(keys::kP2Name.key, "Bob");
        e.start(kDuelScene);
        match::GameplayUi& hud = e.hud();
        auto* name = e.object("Canvas/WinnerPanel/Card/WinnerName").getComponent<engine::ui::Text>();
        // The scene's colour has to be read before the announcement, which may replace it. It is
        // the expected value for the id that belongs to no player.
        const engine::Color sceneColour = name->color();
        e.gm().bagsCollected1 = c.bags1;
        e.gm().bagsCollected2 = c.bags2;

        hud.announceWinner(c.playerId);

        EXPECT_TRUE(e.object("Canvas/WinnerPanel").activeSelf());
        EXPECT_FALSE(e.object("Canvas/Pause").activeSelf());
        EXPECT_FALSE(e.object("Canvas/WinnerPanel/Card/Resume").activeSelf());
        EXPECT_EQ(name->text(), c.wantName);
        EXPECT_EQ(e.text("Canvas/WinnerPanel/Card/ScoreGap"), c.wantGap);
        const engine::Color want = c.colour == 1 ? hud.cyanDark : c.colour == 2 ? hud.orangeDark : sceneColour;
        EXPECT_EQ(name->color(), want);
        // Player 2, across the phone, reads the same lines the right way up.
        auto* turned = e.object("Canvas/WinnerPanel/Card/Turned/WinnerName").getComponent<engine::ui::Text>();
        EXPECT_EQ(turned->text(), c.wantName);
        EXPECT_EQ(e.text("Canvas/WinnerPanel/Card/Turned/ScoreGap"), c.wantGap);
        EXPECT_EQ(turned->color(), want);
        EXPECT_FLOAT_EQ(e.object("Canvas/WinnerPanel/Card/Turned")
                            .getComponent<engine::ui::RectTransform>()
                            ->rotation(),
                        180);
    }
}

// Against the bot the results card first says plainly how it went; a duel's
// card names the winner (above) and the pause card says "Paused", with no heading.
TEST(GameplayUI, ABotMatchsResultsCardHeadsWithYouWinOrYouLose) {
    // The kind decides whether there is a heading and the winner decides its wording. The last row
    // pauses and resumes first, because the pause card shares this panel and blanks the heading;
    // the announcement has to fill it in again afterwards.
    const struct {
        int kind, playerId;
        bool pauseFirst;
        const char* want;
    } cases[] = {
        {0, 1, false, "You win!"}, {0, 2, false, "You lose"}, {1, 1, false, ""},
        {1, 2, false, ""},         {0, 1, true, "You win!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " won by " + std::to_string(c.playerId));
        MatchEngine e;
        e.prefs().setInt(keys::kBotHumanIndex.key, c.kind);
        e.start(c.kind == 0 ? kBotScene : kDuelScene);
        // A duel's card has no heading line at all.
        auto outcome = [&] { return c.kind == 0 ? e.text("Canvas/WinnerPanel/Card/Outcome") : std::string(); };
        EXPECT_EQ(e.findByPath("Canvas/WinnerPanel/Card/Outcome") != nullptr, c.kind == 0);
        if (c.pauseFirst) {
            e.hud().endPanelCommand(1);
            EXPECT_EQ(outcome(), "") << "the pause card has no heading";
            e.hud().endPanelCommand(1);
        }
        // The winner gets 3 and the other side 1, so the margin is 2 in each row whoever wins.
        e.gm().bagsCollected1 = c.playerId == 1 ? 3 : 1;
        e.gm().bagsCollected2 = c.playerId == 2 ? 3 : 1;
        e.hud().announceWinner(c.playerId);
        EXPECT_EQ(outcome(), c.want);
        EXPECT_EQ(e.text("Canvas/WinnerPanel/Card/ScoreGap"), "Won by 2 points!") << "the margin follows as ever";
    }
}

// A first match shows how the controls work until any key or tap; the save
// remembers, so the next match starts without it.
TEST(GameplayUI, TheControlsHintShowsOnAFirstMatchUntilAnyKeyOrTap) {
    // Each way of pressing is a lambda without captures, so that it converts to a plain function
    // pointer and takes the engine as its argument. An ASSERT_TRUE that fails inside one leaves
    // only that lambda; the checks after the press still run and report the hint as open.
    const struct {
        const char* how;
        void (*press)(MatchEngine&);
    } cases[] = {
        {"a pawn key", [](MatchEngine& e) { e.installed<engine::ui::UiSystem>().keyDown(engine::Key::W); }},
        {"a tap on the maze",
         [](MatchEngine& e) {
             auto& ui = e.installed<engine::ui::UiSystem>();
             ui.pointerDown(1, {540, 700});
             ui.pointerUp(1, {540, 700});
         }},
        {"an arrow button", [](MatchEngine& e) { ASSERT_TRUE(e.click("Canvas/P1Controller/Up")); }},
        {"the hint itself", [](MatchEngine& e) { ASSERT_TRUE(e.click("Canvas/ControlsHint")); }},
        {"Esc", [](MatchEngine& e) { e.installed<engine::ui::UiSystem>().keyDown(engine::Key::Escape); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        MatchEngine e;
        e.start(kBotScene);
        ASSERT_TRUE(e.object("Canvas/ControlsHint").activeSelf());
        e.runFrame(kFrame);
        EXPECT_EQ(e.time().timeScale, 1.0f) << "the match runs under it";
        c.press(e);
        e.runFrame(kFrame);
        EXPECT_FALSE(e.object("Canvas/ControlsHint").activeSelf());
        EXPECT_EQ(e.prefs().getInt(keys::kControlsHintSeen.key, 0), 1);
        // This matters most for Esc, which pauses a running match when no hint is up. While the
        // hint shows, the key is used up by closing it, so the match must still be running
        // afterwards.
        EXPECT_FALSE(e.hud().gamePaused) << "closing the hint pauses nothing";

        // A second engine stands in for the next match. It gets the flag set by hand, so it tests
        // only the reading of the flag; the writing was checked on the first engine above.
        MatchEngine next;
        next.prefs().setInt(keys::kControlsHintSeen.key, 1);
        next.start(kBotScene);
        EXPECT_FALSE(next.object("Canvas/ControlsHint").activeSelf()) << "once seen, never again";
    }
}

// A match decided before the player pressed anything (the bot took every bag)
// shows its results without the hint on top, and the hint comes back next time.
TEST(GameplayUI, TheControlsHintLeavesWithTheMatchsEndUnseen) {
    MatchEngine e;
    e.start(kBotScene);
    ASSERT_TRUE(e.object("Canvas/ControlsHint").activeSelf());
    // The end is staged without any key, tap or click, since any of these would close the hint as
    // seen. The flag has to stay at 0 here: hiding the hint and remembering it are separate steps,
    // and only the player's own press does the second.
    e.gm().bagsCollected2 = 3;
    e.hud().announceWinner(2);
    e.runFrame(kFrame);
    EXPECT_TRUE(e.object("Canvas/WinnerPanel").activeSelf());
    EXPECT_FALSE(e.object("Canvas/ControlsHint").activeSelf());
    EXPECT_EQ(e.prefs().getInt(keys::kControlsHintSeen.key, 0), 0);
}

TEST(GameplayUI, PausingTwiceReturnsToARunningMatch) {
    MatchEngine e;
    e.prefs().setInt(keys::kBotHumanIndex.key, 1);
    e.start(kDuelScene);
    match::GameplayUi& hud = e.hud();
    const std::string name = "Canvas/WinnerPanel/Card/WinnerName";
    const std::string gap = "Canvas/WinnerPanel/Card/ScoreGap";

    tapOn(e, "Canvas/Pause");
    EXPECT_EQ(e.text(name), "Paused");
    EXPECT_EQ(e.text(gap), "");
    EXPECT_TRUE(hud.gamePaused);
    EXPECT_EQ(e.time().timeScale, 0.0f);
    EXPECT_TRUE(e.object("Canvas/WinnerPanel").activeSelf());
    // The step counter is read after the pause and compared ten frames later. Frames go on running
    // while paused, so it is the zero time scale that has to hold the physics still.
    const auto steps = e.time().stepCount;
    for (int frame = 0; frame < 10; ++frame) e.runFrame(kFrame);
    EXPECT_EQ(e.time().stepCount, steps) << "no physics step while paused";

    tapOn(e, "Canvas/Pause");  // the pause button stays on top of the panel
    EXPECT_EQ(e.text(name), "");
    EXPECT_EQ(e.text(gap), "");
    EXPECT_FALSE(hud.gamePaused);
    EXPECT_EQ(e.time().timeScale, 1.0f);
    EXPECT_FALSE(e.object("Canvas/WinnerPanel").activeSelf());

    // Indices that leave the match put the clock back; unknown ones do nothing.
    struct Case {
        int index;
        float wantScale;
    };
    // Index 1 is left out because it is the pause toggle itself. 0 and 2 leave the match and must
    // set the scale back to 1, whereas 3 and -1 belong to no button and must leave the 0 that was
    // put there.
    for (const Case& c : std::vector<Case>{{0, 1}, {2, 1}, {3, 0}, {-1, 0}}) {
        SCOPED_TRACE("index " + std::to_string(c.index));
        // The clock is stopped by hand and not through the HUD, so gamePaused stays false and the
        // panel stays shut in each round. No frame runs inside the loop either, so a scene change
        // asked for by 0 or 2 does not take the HUD away before the next round.
        e.time().timeScale = 0;
        hud.endPanelCommand(c.index);
        EXPECT_EQ(e.time().timeScale, c.wantScale);
        EXPECT_FALSE(hud.gamePaused);
        EXPECT_FALSE(e.object("Canvas/WinnerPanel").activeSelf());
    }
}

TEST(GameplayUI, ResumeButtonEscAndBackTogglePauseAndLeaveADecidedMatch) {
    using Step = void (*)(MatchEngine&);
    const Step esc = [](MatchEngine& e) { e.installed<engine::ui::UiSystem>().keyDown(engine::Key::Escape); };
    const Step resume = [](MatchEngine& e) { tapOn(e, "Canvas/WinnerPanel/Card/Resume"); };
    const Step pause = [](MatchEngine& e) { tapOn(e, "Canvas/Pause"); };
    struct Case {
        const char* what;
        int scene;
        std::vector<Step> steps;
        bool wantPaused;
        int wantScene;  // after the frame
    };
    // The steps of a row run in order with no frame between them, so each must take effect at
    // once. Esc depends on the state it meets: it pauses a running match, resumes a paused one
    // and, once a winner is shown, leaves for scene 0 without touching the pause.
    const std::vector<Case> cases = {
        {"Esc pauses a running match", kDuelScene, {esc}, true, kDuelScene},
        {"Esc again resumes it", kDuelScene, {esc, esc}, false, kDuelScene},
        {"the resume button resumes", kBotScene, {pause, resume}, false, kBotScene},
        {"Esc resumes what the button paused", kBotScene, {pause, esc}, false, kBotScene},
        {"Esc on the results goes home", kBotScene, {[](MatchEngine& e) { e.hud().announceWinner(2); }, esc}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MatchEngine e;
        e.prefs().setInt(keys::kBotHumanIndex.key, c.scene == kDuelScene ? 1 : 0);
        // Past a first match: no controls hint takes the first Esc.
        e.prefs().setInt(keys::kControlsHintSeen.key, 1);
        e.start(c.scene);
        for (Step step : c.steps) step(e);
        // Everything about the HUD is read before the next frame, because the row that goes home
        // changes the scene in that frame and the HUD would go with it. Only the scene index is
        // checked afterwards.
        match::GameplayUi& hud = e.hud();
        EXPECT_EQ(hud.gamePaused, c.wantPaused);
        EXPECT_EQ(e.time().timeScale, c.wantPaused ? 0.0f : 1.0f);
        // The results and the pause share one panel, and the resume button is what tells them
        // apart: it is there while paused and gone once the match is decided, when there is
        // nothing to resume.
        EXPECT_EQ(e.object("Canvas/WinnerPanel/Card/Resume").activeSelf(), c.wantPaused);
        const auto* icon = e.object("Canvas/Pause/Icon").getComponent<engine::ui::Image>();
        EXPECT_EQ(icon->sprite(), c.wantPaused ? "UI/play" : "UI/pause") << "the pause button shows what a tap does";
        e.runFrame(kFrame);
        EXPECT_EQ(e.activeScene().buildIndex, c.wantScene);
    }
}

TEST(GameplayUI, EndPanelButtonsRestartTheClockAndLeaveOrReloadTheMatch) {
    struct Case {
        int scene;
        const char* button;
        int wantScene;
    };
    const std::vector<Case> cases = {
        {kDuelScene, "PlayAgain", kDuelScene}, {kDuelScene, "NextMatch", kDuelScene}, {kDuelScene, "Home", 0},
        {kBotScene, "PlayAgain", kBotScene},   {kBotScene, "NextMatch", kBotScene},   {kBotScene, "Home", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " in scene " + std::to_string(c.scene));
        MatchEngine e;
        e.prefs().setInt(keys::kBotHumanIndex.key, c.scene == kDuelScene ? 1 : 0);
        e.start(c.scene);
        // The reference empties when its object is destroyed. It is needed for the buttons that
        // load the same scene again: the scene index is then equal before and after, and only the
        // vanished controller proves that the scene was really reloaded.
        engine::ObjectRef oldController = e.object("GameManager").ref();
        // Pausing first stops the clock, so the check for a scale of 1 after the button shows that
        // the button itself restarted it. Without that, the next match would begin frozen.
        ASSERT_TRUE(e.click("Canvas/Pause"));
        ASSERT_EQ(e.time().timeScale, 0.0f);
        ASSERT_TRUE(e.click(std::string("Canvas/WinnerPanel/Card/") + c.button));
        EXPECT_EQ(e.time().timeScale, 1.0f);
        e.runFrame(kFrame);
        EXPECT_EQ(e.activeScene().buildIndex, c.wantScene);
        EXPECT_FALSE(oldController) << "the match starts afresh";
    }
}

TEST(GameplayUI, ReviewButtonsStoreTheAnswerAndOpenTheStorePage) {
    struct Case {
        const char* button;  // nullptr: an index no button has
        int index;
        bool rated, panelHidden, opened;
    };
    // Declining and rating both store the answer as 1, and only rating opens the page. "Later"
    // hides the panel without storing anything, and an index without a button changes nothing at
    // all.
    const std::vector<Case> cases = {
        {"NoThanks", 0, true, true, false},
        {"RateNow", 1, true, true, true},
        {"Later", 2, false, true, false},
        {nullptr, 3, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("index " + std::to_string(c.index));
        MatchEngine e;
        e.start(kBotScene);
        auto& device = e.installed<engine::platform::Device>();
        // The panel is closed when a match starts, so it is opened by hand. Otherwise the check
        // that an answer hides it would pass without the answer having done anything.
        e.object("Canvas/ReviewPanel").setActive(true);
        if (c.button != nullptr) {
            ASSERT_TRUE(e.click(std::string("Canvas/ReviewPanel/Card/") + c.button));
        } else {
            e.hud().answerRating(c.index);
        }
        // The key's presence is checked apart from its value. A stored 0 and a missing key both
        // read as 0 through getInt with that default, but "Later" must leave no key behind.
        EXPECT_EQ(e.prefs().has(keys::kReviewRating.key), c.rated);
        EXPECT_EQ(e.prefs().getInt(keys::kReviewRating.key, 0), c.rated ? 1 : 0);
        EXPECT_EQ(!e.object("Canvas/ReviewPanel").activeSelf(), c.panelHidden);
        const std::vector<std::string> wantUrls = c.opened ? std::vector<std::string>{std::string(core::kStorePageUrl)}
                                                           : std::vector<std::string>{};
        EXPECT_EQ(device.openedUrls(), wantUrls);
    }
    // The length pins the address: a character lost or added by mistake fails here even though the
    // rows above, which compare against the same constant, would still pass. The next line then
    // asks whether the device accepts it.
    EXPECT_EQ(core::kStorePageUrl.size(), 74u);
    EXPECT_TRUE(engine::platform::Device::acceptableUrl(std::string(core::kStorePageUrl)));
}

TEST(GameplayUI, EachSetupValueDocksTheStripsToItsEdges) {
    enum class Edge { Top, Bottom, Unchanged };
    struct Case {
        std::optional<int> p1Setup, p2Setup;
        Edge p1Display, p2Display;
    };
    // For either player, 1 puts the display at the top and 0 at the bottom. Without a stored value
    // player 1 behaves as 1 and player 2 as 0, so the two face each other. Any other number, such
    // as 7 or -1, moves none of that player's strips.
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, Edge::Top, Edge::Bottom},
        {1, 0, Edge::Top, Edge::Bottom},
        {0, 1, Edge::Bottom, Edge::Top},
        {1, 1, Edge::Top, Edge::Top},
        {0, 0, Edge::Bottom, Edge::Bottom},
        {7, 2, Edge::Unchanged, Edge::Unchanged},
        {-1, std::nullopt, Edge::Unchanged, Edge::Bottom},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("setups " + std::to_string(c.p1Setup.value_or(-99)) + ", " +
                     std::to_string(c.p2Setup.value_or(-99)));
        MatchEngine e;
        if (c.p1Setup) e.prefs().setInt(keys::kPlayer1Setup.key, *c.p1Setup);
        if (c.p2Setup) e.prefs().setInt(keys::kPlayer2Setup.key, *c.p2Setup);
        ASSERT_TRUE(e.load(smallScene(SceneSpec{})));
        // The rectangle is measured before the first frame, which is when the strips dock. It is
        // taken from one strip and serves for all four, so the small scene has to park them at the
        // same place with the same size; a strip given its own start there would break the
        // unchanged rows.
        const engine::ui::UiRect parked = rectAt(e, "Canvas/P1Display");
        e.runFrame(kFrame);
        const engine::ui::UiRect screen = rectAt(e, "Canvas");
        auto expectStrip = [&](const std::string& path, Edge edge, float height) {
            SCOPED_TRACE(path);
            const engine::ui::UiRect r = rectAt(e, path);
            EXPECT_FLOAT_EQ(r.w, parked.w) << "docking leaves the width";
            if (edge == Edge::Unchanged) {
                EXPECT_EQ(r, parked);
                return;
            }
            EXPECT_FLOAT_EQ(r.h, height);
            // Since y grows upwards, the gap at the top is what remains above the strip's upper
            // edge. On a canvas 1000 high, a display 237.5 high with its lower edge at 757.5
            // leaves 1000 - 995 = 5; at the bottom the gap is r.y itself.
            const float edgeGap = edge == Edge::Top ? screen.h - (r.y + r.h) : r.y;
            EXPECT_FLOAT_EQ(edgeGap, 5);
        };
        auto opposite = [](Edge edge) {
            return edge == Edge::Top ? Edge::Bottom : edge == Edge::Bottom ? Edge::Top : Edge::Unchanged;
        };
        expectStrip("Canvas/P1Display", c.p1Display, 237.5f);
        // A player's controller docks to the edge opposite that player's display, so one setting
        // moves both strips. Unchanged maps to itself, and then the controller must have stayed
        // parked as well.
        expectStrip("Canvas/P1Controller", opposite(c.p1Display), 152.3162f);
        expectStrip("Canvas/P2Display", c.p2Display, 237.5f);
        expectStrip("Canvas/P2Controller", opposite(c.p2Display), 152.3162f);
    }
}

/// The gap between two screen rectangles (0 when they touch or overlap).
float gapBetween(const engine::platform::RectF& a, const engine::platform::RectF& b) {
    // On each axis at most one of the two differences is positive, the one from the side where the
    // rectangles are apart; the leading 0 covers those that overlap on that axis. With 30 between
    // them sideways and 40 in height, hypot gives 50, the distance between the nearest corners.
    const float dx = std::max({0.0f, b.x - (a.x + a.w), a.x - (b.x + b.w)});
    const float dy = std::max({0.0f, b.y - (a.y + a.h), a.y - (b.y + b.h)});
    return std::hypot(dx, dy);
}

TEST(GameplayUI, TheDuelLayoutNeverOverlapsWhateverEachPlayerChose) {
    for (int p1 : {0, 1}) {
        for (int p2 : {0, 1}) {
            SCOPED_TRACE("setups " + std::to_string(p1) + ", " + std::to_string(p2));
            MatchEngine e;
            e.prefs().setInt(keys::kBotHumanIndex.key, 1);
            e.prefs().setInt(keys::kPlayer1Setup.key, p1);
            e.prefs().setInt(keys::kPlayer2Setup.key, p2);
            e.start(kDuelScene);
            const engine::ui::UiRect screen = rectAt(e, "Canvas");
            const std::vector<std::string> parts = {"Canvas/P1Display", "Canvas/P1Controller", "Canvas/P2Display",
                                                    "Canvas/P2Controller", "Canvas/Pause"};
            // Starting j after i compares each pair once and no part with itself: five parts make
            // ten pairs. All four combinations of the two settings are tried, since a layout that
            // suits facing players may collide when both choose the same side.
            for (std::size_t i = 0; i < parts.size(); ++i) {
                const engine::ui::UiRect a = rectAt(e, parts[i]);
                EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= screen.w && a.y + a.h <= screen.h) << parts[i];
                for (std::size_t j = i + 1; j < parts.size(); ++j)
                    EXPECT_FALSE(overlap(a, rectAt(e, parts[j]))) << parts[i] << " and " << parts[j];
            }
            // A fingertip (60 units) between any button of one player and any of
            // the other, and between either player's buttons and the shared pause.
            auto& ui = e.installed<engine::ui::UiSystem>();
            // Each button is paired with its owner: 1 or 2 for the players and 0 for the pause
            // button, which belongs to both.
            std::vector<std::pair<int, const engine::GameObject*>> buttons{{0, &e.object("Canvas/Pause")}};
            for (int player : {1, 2})
                for (const engine::GameObject* b :
                     e.object("Canvas/P" + std::to_string(player) + "Controller").children())
                    buttons.emplace_back(player, b);
            for (const auto& [owner, a] : buttons) {
                for (const auto& [other, b] : buttons) {
                    // Skipping equal owners lets one player's own buttons sit close together, and
                    // skipping greater ones avoids measuring each pair twice. What remains is
                    // pause against either player (0 with 1 or 2) and player 1 against player 2.
                    if (owner >= other) continue;
                    EXPECT_GE(gapBetween(ui.screenRect(*a), ui.screenRect(*b)), 60.0f)
                        << a->path() << " and " << b->path();
                }
            }
        }
    }
}

TEST(GameplayUI, LosingTheWindowFocusPausesARunningMatchOnly) {
    struct Case {
        const char* state;
        bool wantPaused;
    };
    const std::vector<Case> cases = {{"running", true}, {"paused", true}, {"decided", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        MatchEngine e;
        e.prefs().setInt(keys::kBotHumanIndex.key, 1);
        e.start(kDuelScene);
        match::GameplayUi& hud = e.hud();
        if (std::string(c.state) == "paused") hud.endPanelCommand(1);
        if (std::string(c.state) == "decided") hud.announceWinner(1);
        auto& device = e.installed<engine::platform::Device>();

        // The change of focus has to act at once, as no frame runs before the checks. A match that
        // is already paused must not be toggled back into play by it, and a decided one must keep
        // its clock running with the results on show.
        device.setFocused(false);
        EXPECT_EQ(hud.gamePaused, c.wantPaused) << "a paused match stays paused, a decided one is left alone";
        EXPECT_EQ(e.time().timeScale, c.wantPaused ? 0.0f : 1.0f);
        // The panel is open in all three rows, though for different reasons: as the pause card in
        // the first two and as the results in the last.
        EXPECT_TRUE(e.object("Canvas/WinnerPanel").activeSelf());
        device.setFocused(true);
        EXPECT_EQ(hud.gamePaused, c.wantPaused) << "the players resume themselves";
    }
}

TEST(GameplayUI, EachDirectionButtonSteersItsOwnPlayersPawn) {
    struct Case {
        int player;
        const char* button;
        engine::Vec2 heading;
    };
    const std::vector<Case> cases = {
        {1, "Up", {0, 1}}, {1, "Down", {0, -1}}, {1, "Left", {-1, 0}}, {1, "Right", {1, 0}},
        {2, "Up", {0, 1}}, {2, "Down", {0, -1}}, {2, "Left", {-1, 0}}, {2, "Right", {1, 0}},
    };
    for (const auto& c : cases) {
        const std::string path = "Canvas/P" + std::to_string(c.player) + "Controller/" + c.button;
        SCOPED_TRACE(path);
        MatchEngine e;
        e.prefs().setInt(keys::kBotHumanIndex.key, 1);
        e.start(kDuelScene);
        ASSERT_TRUE(e.click(path));
        // 3 minus the player gives the other one: 3 - 1 = 2 and 3 - 2 = 1. Checking that this
        // pawn's heading is still zero catches a button wired to both pawns, which the check on
        // the right pawn alone would let through.
        const int other = 3 - c.player;
        EXPECT_EQ(e.object("Player" + std::to_string(c.player)).getComponent<match::PlayerControl>()->heading(),
                  c.heading);
        EXPECT_EQ(e.object("Player" + std::to_string(other)).getComponent<match::PlayerControl>()->heading(),
                  (engine::Vec2{0, 0}));
    }
}
