// The home screen on the game's own scene: what a first run shows and stores,
// the sound and music switches (and the stored values they refuse), the review
// invitation's rule, the gift, the control placement, the rating buttons, the
// panels, the policy question, and the way on to the setup screen.
#include "menus/home_ui.hpp"

#include "core/core_fixture.hpp"
#include "core/store_page.hpp"
#include "engine/platform/device.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/text.hpp"
#include "menus/home_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using home_testing::HomeEngine;
using home_testing::kMusicButton;
using home_testing::kSoundButton;
using home_testing::placement;

// Scene paths of the two panels a start can put up by itself. The tests append a child path, such
// as "/Card/Accept", to reach the buttons inside.
const std::string kPolicy = "Canvas/PolicyPanel";
const std::string kReview = "Canvas/ReviewPanel";

// No preference is set before the start, so what is seen here comes from the scene and from the
// defaults written on a first run. Everything is turned into text so that numbers, icons and
// switches fit one table.
TEST(HomeScreen, AFirstRunStoresSoundAndMusicOnAndAsksThePolicyQuestion) {
    HomeEngine e;
    e.start();
    struct Seen {
        const char* what;
        std::string value;
        std::string expected;
    };
    auto flag = [](bool b) { return std::string(b ? "yes" : "no"); };
    // The fallback of -1 tells a key that was never written from a stored 0 or 1. The marks show
    // the default placements, option 1 for player 1 and option 0 for player 2, while the last row
    // demands that showing a default does not store it.
    const Seen seen[] = {
        {"AudioSet", std::to_string(e.prefs().getInt("AudioSet", -1)), "1"},
        {"MusicSet", std::to_string(e.prefs().getInt("MusicSet", -1)), "1"},
        {"sound icon", e.soundIcon(), "UI/soundOn"},
        {"music icon", e.musicIcon(), "UI/musicOn"},
        {"sound effects on", flag(e.audios().activeSelf()), "yes"},
        {"music muted", flag(e.music().mute()), "no"},
        {"p1 mark for placement 0", flag(e.shown(placement(1, 0) + "/Mark")), "no"},
        {"p1 mark for placement 1", flag(e.shown(placement(1, 1) + "/Mark")), "yes"},
        {"p2 mark for placement 0", flag(e.shown(placement(2, 0) + "/Mark")), "yes"},
        {"p2 mark for placement 1", flag(e.shown(placement(2, 1) + "/Mark")), "no"},
        {"play panel", flag(e.shown("Canvas/PlayPanel")), "no"},
        {"settings panel", flag(e.shown("Canvas/SettingsPanel")), "no"},
        {"credits panel", flag(e.shown("Canvas/CreditsPanel")), "no"},
        {"social links", flag(e.shown("Canvas/SocialMedia")), "no"},
        {"gift panel", flag(e.shown("Canvas/GiftPanel")), "no"},
        {"policy panel", flag(e.shown(kPolicy)), "yes"},
        {"review panel", flag(e.shown(kReview)), "no"},
        {"player1Setup stored", flag(e.prefs().has("player1Setup")), "no"},
    };
    for (const Seen& s : seen) EXPECT_EQ(s.value, s.expected) << s.what;
}

// The same tap on Play is made before and after the answer, so the only difference between the two
// outcomes is the policy panel lying over the button.
TEST(HomeScreen, ThePolicyPanelCoversTheScreenUntilAnsweredAndIsNotAskedAgain) {
    HomeEngine e;
    e.start();
    e.tapOn("Canvas/Play");
    EXPECT_FALSE(e.shown("Canvas/PlayPanel")) << "the policy panel takes the tap";

    ASSERT_TRUE(e.click(kPolicy + "/Card/Accept"));
    EXPECT_FALSE(e.shown(kPolicy));
    // Two keys are kept apart: ConsentGiven says that the question was answered, PolicyAccepted
    // says how. Declining also sets the first to 1 but leaves the second at 0, so the first alone
    // cannot tell whether the player agreed.
    EXPECT_EQ(e.prefs().getInt("ConsentGiven", 0), 1);
    EXPECT_EQ(e.prefs().getInt("PolicyAccepted", -1), 1);
    EXPECT_TRUE(e.manager().findChild("AdsManager")->activeSelf());

    e.tapOn("Canvas/Play");
    EXPECT_TRUE(e.shown("Canvas/PlayPanel"));

    // Loading scene 0 again builds the home screen afresh within the same engine, so the panel can
    // stay away only because of what the answer left behind.
    e.loadSceneNow(0);
    e.runFrame(home_testing::kFrame);
    EXPECT_FALSE(e.shown(kPolicy)) << "answered once, never asked again";
}

TEST(HomeScreen, DecliningThePolicyAlsoAnswersIt) {
    HomeEngine e;
    e.start();
    ASSERT_TRUE(e.click(kPolicy + "/Card/Decline"));
    EXPECT_FALSE(e.shown(kPolicy));
    EXPECT_EQ(e.prefs().getInt("ConsentGiven", 0), 1);
    EXPECT_EQ(e.prefs().getInt("PolicyAccepted", -1), 0);
}

// The stored 0 has to be in place before the start, which applies it to both the icon and the
// object that carries the sound effects. The two presses then go 0 to 1 and back to 0, with the
// preference and the object checked after each.
TEST(HomeScreen, SoundStoredOffStartsSilentAndOnePressTurnsItOn) {
    HomeEngine e;
    e.prefs().setInt("AudioSet", 0);
    e.start();
    EXPECT_EQ(e.soundIcon(), "UI/soundOff");
    EXPECT_FALSE(e.audios().activeSelf());

    e.openSettings();
    ASSERT_TRUE(e.click(kSoundButton));
    EXPECT_EQ(e.prefs().getInt("AudioSet", -1), 1);
    EXPECT_EQ(e.soundIcon(), "UI/soundOn");
    EXPECT_TRUE(e.audios().activeSelf());

    ASSERT_TRUE(e.click(kSoundButton));
    EXPECT_EQ(e.prefs().getInt("AudioSet", -1), 0);
    EXPECT_FALSE(e.audios().activeSelf());
}

// Music is silenced through the mute flag of the shared music, unlike the sound effects, whose
// whole object is switched off.
TEST(HomeScreen, MusicTogglesTheSharedMusicAndTheSettingSurvivesARestart) {
    HomeEngine first;
    first.start();
    first.openSettings();
    ASSERT_TRUE(first.click(kMusicButton));
    EXPECT_EQ(first.prefs().getInt("MusicSet", -1), 0);
    EXPECT_EQ(first.musicIcon(), "UI/musicOff");
    EXPECT_TRUE(first.music().mute());

    // A second engine plays the part of the restart: it receives nothing from the first but the
    // copied preferences. The copy has to come before start(), which reads the setting.
    HomeEngine second;
    core_testing::copyPrefs(first, second);
    second.start();
    EXPECT_EQ(second.musicIcon(), "UI/musicOff");
    EXPECT_TRUE(second.music().mute());
    second.openSettings();
    ASSERT_TRUE(second.click(kMusicButton));
    EXPECT_FALSE(second.music().mute());
    EXPECT_EQ(second.prefs().getInt("MusicSet", -1), 1);
}

// With a 3 stored, neither the start nor a press of the switch takes the value for on or off. The
// icon stays as the scene has it, the 3 is not overwritten, and both sound and music keep running.
TEST(HomeScreen, StoredValuesOtherThanZeroAndOneChangeNothing) {
    for (const char* key : {"AudioSet", "MusicSet"}) {
        SCOPED_TRACE(key);
        HomeEngine e;
        e.prefs().setInt(key, 3);
        e.start();
        const bool sound = std::string(key) == "AudioSet";
        const std::string button = sound ? kSoundButton : kMusicButton;
        // The icon is read anew on each call, so the same lambda serves before and after the
        // press.
        auto icon = [&] { return sound ? e.soundIcon() : e.musicIcon(); };
        const std::string sceneIcon = sound ? "UI/soundOn" : "UI/musicOn";
        EXPECT_EQ(icon(), sceneIcon);
        e.openSettings();
        ASSERT_TRUE(e.click(button));
        EXPECT_EQ(e.prefs().getInt(key, -1), 3);
        EXPECT_EQ(icon(), sceneIcon);
        EXPECT_TRUE(e.audios().activeSelf());
        EXPECT_FALSE(e.music().mute());
        // The switch still makes its click although it changes nothing: one click for opening the
        // settings and one for the button make 2.
        EXPECT_EQ(e.clickSound().playCount(), 2) << "the panel's click, then the switch's";
    }
}

// The invitation needs a match count that is even and not zero, and a rating that is absent or 0.
// So 4 and 2 show it, 5 is odd, 0 is refused although it is even, and a stored 1 or 7 counts as
// answered.
TEST(HomeScreen, TheReviewInvitationShowsOnEvenMatchCountsUntilAnswered) {
    struct Case {
        int matches;
        std::optional<int> rating;
        bool shown;
    };
    const Case cases[] = {{4, std::nullopt, true}, {4, 0, true},  {2, 0, true},  {5, 0, false},
                          {4, 1, false},           {0, 0, false}, {1, 0, false}, {4, 7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("matches " + std::to_string(c.matches) + " rating " +
                     (c.rating ? std::to_string(*c.rating) : "absent"));
        HomeEngine e;
        e.prefs().setInt("ConsentGiven", 1);
        e.prefs().setInt("GlobalPlayPressed", c.matches);
        // An absent rating and a stored 0 are separate cases with the same result, so the key is
        // written only when the case gives a value.
        if (c.rating) e.prefs().setInt("ReviewRating", *c.rating);
        e.start();
        EXPECT_EQ(e.shown(kReview), c.shown);
    }
}

TEST(HomeScreen, RatingButtons) {
    struct Case {
        int index;
        bool hidden;
        std::optional<int> stored;
        bool opensStore;
    };
    // Indices 0 and 1 both store a rating of 1, which ends the invitation for good, but only 1
    // opens the store page. Index 2 hides the panel and stores nothing, so it can come back.
    // Anything outside 0 to 2, here 3 and -1, leaves the panel up.
    const Case cases[] = {{0, true, 1, false},
                          {1, true, 1, true},
                          {2, true, std::nullopt, false},
                          {3, false, std::nullopt, false},
                          {-1, false, std::nullopt, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("RatingGame(" + std::to_string(c.index) + ")");
        HomeEngine e;
        // Four matches and no rating bring the invitation up. The policy question is still
        // unanswered here, and that does not keep the invitation from showing.
        e.prefs().setInt("GlobalPlayPressed", 4);
        e.start();
        ASSERT_TRUE(e.shown(kReview));
        e.home().answerRating(c.index);
        EXPECT_EQ(e.shown(kReview), !c.hidden);
        // The presence of the key is checked before its value, because a plain read with a
        // fallback of 0 could not tell "nothing stored" from a stored 0.
        EXPECT_EQ(e.prefs().has("ReviewRating") ? std::optional<int>(e.prefs().getInt("ReviewRating", 0))
                                                : std::nullopt,
                  c.stored);
        // The whole list is compared, so a page opened twice would fail just as one not opened at
        // all.
        const auto& opened = e.installed<engine::platform::Device>().openedUrls();
        EXPECT_EQ(opened, c.opensStore ? std::vector<std::string>{std::string(core::kStorePageUrl)}
                                       : std::vector<std::string>{});
    }
}

// The match count stays at 2 throughout, so each reload of the scene meets the same condition
// again. The last check is the third showing, after two refusals.
TEST(HomeScreen, LaterTwiceStoresNothingAndTheInvitationComesBackNextVisit) {
    HomeEngine e;
    e.prefs().setInt("ConsentGiven", 1);
    e.prefs().setInt("GlobalPlayPressed", 2);
    e.start();
    for (int visit = 0; visit < 2; ++visit) {
        ASSERT_TRUE(e.shown(kReview)) << "visit " << visit;
        ASSERT_TRUE(e.click(kReview + "/Card/Later"));
        EXPECT_FALSE(e.shown(kReview));
        EXPECT_FALSE(e.prefs().has("ReviewRating"));
        e.loadSceneNow(0);
        e.runFrame(home_testing::kFrame);
    }
    EXPECT_TRUE(e.shown(kReview));
}

// Starting from 40, the three presses give 140, 240 and 340. The balance in memory and the stored
// one are compared after each press with no frame in between, so a store put off to a later frame
// would fail.
TEST(HomeScreen, EachGiftAddsAHundredSilverAndStoresItAtOnce) {
    HomeEngine e;
    e.prefs().setInt("ConsentGiven", 1);
    e.prefs().setInt("silverCoinC", 40);
    e.start();
    ASSERT_TRUE(e.click("Canvas/Gift/Button"));
    ASSERT_TRUE(e.shown("Canvas/GiftPanel"));
    for (int press = 1; press <= 3; ++press) {
        ASSERT_TRUE(e.click("Canvas/GiftPanel/Card/Collect"));
        EXPECT_EQ(e.silver(), 40 + 100 * press);
        EXPECT_EQ(e.prefs().getInt("silverCoinC", 0), 40 + 100 * press);
    }
    // The label is read only after a frame has run, as the text need not follow the balance within
    // the press itself.
    e.runFrame(home_testing::kFrame);
    EXPECT_EQ(e.object("Canvas/GiftPanel/Card/Balance/Amount").getComponent<engine::ui::Text>()->text(), "340");
    ASSERT_TRUE(e.click("Canvas/GiftPanel/Card/Close"));
    EXPECT_FALSE(e.shown("Canvas/GiftPanel"));
}

// The starts lie around the point where adding 100 no longer fits. From kMax - 150 the first gift
// gives kMax - 50 and the second is cut short; from kMax - 100 the first lands exactly on kMax;
// from kMax - 99 it would pass it by one. The limit has to be applied before the sum is made,
// since signed overflow is undefined in C++.
TEST(HomeScreen, TheGiftStopsAtTheLargestBalanceInsteadOfTurningNegative) {
    constexpr int kMax = std::numeric_limits<std::int32_t>::max();
    for (int start : {kMax - 150, kMax - 100, kMax - 99, kMax}) {
        SCOPED_TRACE(start);
        HomeEngine e;
        e.prefs().setInt("silverCoinC", start);
        e.start();
        e.home().collectGift();
        e.home().collectGift();
        EXPECT_EQ(e.silver(), kMax);
        EXPECT_EQ(e.prefs().getInt("silverCoinC", 0), kMax);
    }
}

// One index carries both player and option: 0 and 1 are player 1's options, 2 and 3 are player
// 2's. Index 3 thus stores 1 under player2Setup. The indices just outside, 4 and -1, must store
// nothing and leave the marks alone.
TEST(HomeScreen, ControlPlacementStoresAndMarksTheChosenOption) {
    struct Case {
        int index;
        const char* key;
        std::optional<int> stored;
        int player;
        std::optional<int> marked;  // the placement whose mark shows, nullopt: unchanged
    };
    const Case cases[] = {{0, "player1Setup", 0, 1, 0},
                          {1, "player1Setup", 1, 1, 1},
                          {2, "player2Setup", 0, 2, 0},
                          {3, "player2Setup", 1, 2, 1},
                          {4, "player2Setup", std::nullopt, 2, std::nullopt},
                          {-1, "player1Setup", std::nullopt, 1, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE("PlayerControlSetup(" + std::to_string(c.index) + ")");
        HomeEngine e;
        e.start();
        e.home().placeControls(c.index);
        EXPECT_EQ(e.prefs().has(c.key) ? std::optional<int>(e.prefs().getInt(c.key, 0)) : std::nullopt, c.stored);
        // Cases 1 and 2 choose the option that is marked by default anyway, so there only the
        // stored key shows that the choice was taken.
        const int defaultMark = c.player == 1 ? 1 : 0;
        const int mark = c.marked.value_or(defaultMark);
        EXPECT_EQ(e.shown(placement(c.player, mark) + "/Mark"), true);
        // With two options numbered 0 and 1, 1 - mark is the other one; exactly one of a player's
        // two marks may show.
        EXPECT_EQ(e.shown(placement(c.player, 1 - mark) + "/Mark"), false);
    }
}

TEST(HomeScreen, APlacementOptionPressedInTheSettingsIsKeptForTheNextVisit) {
    HomeEngine e;
    e.start();
    e.openSettings();
    // Option 1 is not player 2's default, so a choice that got lost would show as the mark falling
    // back to option 0 after the reload.
    ASSERT_TRUE(e.click(placement(2, 1)));
    e.loadSceneNow(0);
    e.runFrame(home_testing::kFrame);
    EXPECT_EQ(e.prefs().getInt("player2Setup", 0), 1);
    EXPECT_TRUE(e.shown(placement(2, 1) + "/Mark"));
    EXPECT_FALSE(e.shown(placement(2, 0) + "/Mark"));
}

TEST(HomeScreen, PanelTogglesClickAndOpenOrCloseTheirPanel) {
    struct Case {
        const char* open;
        const char* panel;
        const char* close;
    };
    const Case cases[] = {
        {"Canvas/Play", "Canvas/PlayPanel", "Canvas/PlayPanel/Card/Close"},
        {"Canvas/Settings", "Canvas/SettingsPanel", "Canvas/SettingsPanel/Card/Close"},
        {"Canvas/Credits", "Canvas/CreditsPanel", "Canvas/CreditsPanel/Card/Close"},
        {"Canvas/Links/Button", "Canvas/SocialMedia", "Canvas/SocialMedia/Card/Close"},
        {"Canvas/Gift/Button", "Canvas/GiftPanel", "Canvas/GiftPanel/Card/Close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        HomeEngine e;
        // The policy question must count as answered here, or its panel would take the taps meant
        // for the buttons below.
        e.prefs().setInt("ConsentGiven", 1);
        e.start();
        e.tapOn(c.open);
        EXPECT_TRUE(e.shown(c.panel));
        e.tapOn(c.close);
        EXPECT_FALSE(e.shown(c.panel));
    }
    // The toggle is called directly, once to open and once to close, to count the clicks without
    // any button involved.
    HomeEngine e;
    e.start();
    e.home().toggleCreditsPanel();
    e.home().toggleCreditsPanel();
    EXPECT_EQ(e.clickSound().playCount(), 2) << "each toggle clicks";
}

// Esc (a phone's Back) steps back one panel: it closes the panel that is open,
// puts the review invitation off until later, and never answers the policy
// question for the player.
TEST(HomeScreen, EscapeClosesTheOpenPanel) {
    // The last two fields set up the panels that come up without a press: 2 matches bring the
    // invitation, and a consent of 0 brings the policy question, just as an absent key does.
    struct Case {
        const char* open;  // nullptr: nothing opened by hand
        const char* panel;
        bool closes;
        int matches;
        int consent;
    };
    const Case cases[] = {
        {"Canvas/Play", "Canvas/PlayPanel", true, 0, 1},
        {"Canvas/Settings", "Canvas/SettingsPanel", true, 0, 1},
        {"Canvas/Credits", "Canvas/CreditsPanel", true, 0, 1},
        {"Canvas/Gift/Button", "Canvas/GiftPanel", true, 0, 1},
        {"Canvas/Links/Button", "Canvas/SocialMedia", true, 0, 1},
        {nullptr, "Canvas/ReviewPanel", true, 2, 1},
        {nullptr, "Canvas/PolicyPanel", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        HomeEngine e;
        e.prefs().setInt("ConsentGiven", c.consent);
        e.prefs().setInt("GlobalPlayPressed", c.matches);
        e.start();
        if (c.open != nullptr) {
            ASSERT_TRUE(e.click(c.open));
        }
        ASSERT_TRUE(e.shown(c.panel));
        // The key goes straight to the UI system, and a frame runs before the result is looked at.
        e.installed<engine::ui::UiSystem>().keyDown(engine::Key::Escape);
        e.runFrame(home_testing::kFrame);
        EXPECT_EQ(e.shown(c.panel), !c.closes);
        EXPECT_EQ(e.activeScene().buildIndex, 0) << "the home screen stays";
        // Closing by Esc must not pass for an answer: no rating is stored, and the consent still
        // has the value the case began with.
        EXPECT_FALSE(e.prefs().has("ReviewRating"));
        EXPECT_EQ(e.prefs().getInt("ConsentGiven", 0), c.consent);
    }
}

TEST(HomeScreen, EitherOpponentIsStoredOnTheWayToTheSetupScreen) {
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        HomeEngine e;
        e.prefs().setInt("ConsentGiven", 1);
        // The opposite choice is stored beforehand, so the check passes only if the button really
        // writes its own index, 0 for the bot and 1 for the friend.
        e.prefs().setInt("BotHumanIndexNo", 1 - index);
        e.start();
        ASSERT_TRUE(e.click("Canvas/Play"));
        ASSERT_TRUE(e.click(index == 0 ? "Canvas/PlayPanel/Card/VsBot" : "Canvas/PlayPanel/Card/VsFriend"));
        EXPECT_EQ(e.prefs().getInt("BotHumanIndexNo", -1), index);
        // The choice is already stored before this frame; the setup screen, scene 1, is the active
        // one after it.
        e.runFrame(home_testing::kFrame);
        EXPECT_EQ(e.activeScene().buildIndex, 1);
    }
}

TEST(HomeScreen, TheLinksOpenTheirHttpsAddresses) {
    HomeEngine e;
    e.prefs().setInt("ConsentGiven", 1);
    e.start();
    ASSERT_TRUE(e.click("Canvas/Links/Button"));
    for (const char* link : {"Website", "Community", "Videos"})
        ASSERT_TRUE(e.click(std::string("Canvas/SocialMedia/Card/") + link)) << link;
    const auto& opened = e.installed<engine::platform::Device>().openedUrls();
    ASSERT_EQ(opened.size(), 3u);
    // Searching backwards from position 0 can match only at the very start of the text, so a
    // result of 0 means the address begins with https.
    for (const auto& url : opened) EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
}

// Both calls are made directly while the question is open. They have to return without waking the
// AdsManager object, which becomes active once the policy is accepted.
TEST(HomeScreen, LeaderboardsAndAchievementsDoNothingBeforeThePolicyAnswer) {
    HomeEngine e;
    e.start();
    e.home().showLeaderboard();
    e.home().showAchievements();
    EXPECT_FALSE(e.manager().findChild("AdsManager")->activeSelf());
}

// The same button is pressed twice, once signed out and once signed in. The first press may bring
// up only the sign-in prompt; after signing in, a second press is what opens the display.
TEST(HomeScreen, TheLeaderboardsButtonOffersTheSignInFirst) {
    for (const char* button : {"Canvas/Leaderboards/Button", "Canvas/Achievements/Button"}) {
        SCOPED_TRACE(button);
        const std::string display = std::string(button).find("Leader") != std::string::npos ? "GamesLeaderboards"
                                                                                            : "GamesAchievements";
        HomeEngine e;
        e.prefs().setInt("ConsentGiven", 1);
        e.prefs().setInt("PolicyAccepted", 1);
        e.start();
        for (int i = 0; i < 5; ++i) e.runFrame(home_testing::kFrame);
        ASSERT_TRUE(e.click(button));
        e.runFrame(home_testing::kFrame);
        ASSERT_NE(e.findByPath("GamesSignIn"), nullptr) << "signed out: the prompt, not the display";
        EXPECT_EQ(e.findByPath(display), nullptr);
        ASSERT_TRUE(e.click("GamesSignIn/Panel/SignIn"));
        for (int i = 0; i < 3; ++i) e.runFrame(home_testing::kFrame);
        ASSERT_TRUE(e.click(button));
        for (int i = 0; i < 3; ++i) e.runFrame(home_testing::kFrame);
        EXPECT_NE(e.findByPath(display), nullptr) << "signed in: the display opens";
    }
}

TEST(HomeScreen, APlayerWhoNeverStartedAMatchSeesThePlayButtonGlow) {
    for (int matches : {0, 1}) {
        SCOPED_TRACE(matches);
        HomeEngine e;
        e.prefs().setInt("ConsentGiven", 1);
        e.prefs().setInt("GlobalPlayPressed", matches);
        e.start();
        EXPECT_EQ(e.shown("Canvas/PlayGlow"), matches == 0);
        // With a match already counted the glow is hidden, so there is no fading to measure.
        if (matches != 0) continue;
        const auto& glow = e.object("Canvas/PlayGlow");
        std::vector<float> alphas;
        for (int i = 0; i < 100; ++i) {
            e.runFrame(home_testing::kFrame);
            alphas.push_back(glow.getComponent<engine::ui::Image>()->color().a);
        }
        // The lowest and highest opacity over 100 frames must lie on either side of the 0.2 to 0.5
        // band, which a glow of constant opacity cannot do. The list is never empty here, so both
        // iterators can be read.
        const auto [lo, hi] = std::minmax_element(alphas.begin(), alphas.end());
        EXPECT_LT(*lo, 0.2f);
        EXPECT_GT(*hi, 0.5f) << "it breathes";
    }
}

// The instance pointer is kept per engine and refers to a component on the Canvas object. It has
// to be cleared when another scene is loaded, or it would go on pointing at a screen that is gone.
TEST(HomeScreen, TheScreenBeingShownIsTheInstanceAndLeavesWithItsScene) {
    HomeEngine e;
    e.start();
    ASSERT_NE(menus::HomeUi::state(e).instance, nullptr);
    EXPECT_EQ(&menus::HomeUi::state(e).instance->gameObject(), &e.object("Canvas"));
    e.loadSceneNow(2);
    EXPECT_EQ(menus::HomeUi::state(e).instance, nullptr);
}

}  // namespace
