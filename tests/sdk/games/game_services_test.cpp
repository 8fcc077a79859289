// The game service through the ads service: silent and interactive sign-in, the
// two displays, reports only while signed in, and the account kept in the save.
#include "services/services_fixture.hpp"

#include "engine/prefs/prefs.hpp"
#include "services/game_reports.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

using services_testing::ServicesEngine;
using Ids = services::GameServiceIds;

// Being signed out is asserted first because the rest depends on it. The leaderboards press then
// raises only the prompt, and accepting it does not replay the press: a second showLeaderboard()
// call is what opens the display.
TEST(GameServices, SignedOutALeaderboardsPressOffersTheSignInAndTheNextPressShowsThem) {
    ServicesEngine e;
    e.startHome();
    ASSERT_FALSE(services::isSignedIn(e)) << "the silent sign-in finds no earlier sign-in";
    e.ads().showLeaderboard();
    EXPECT_TRUE(e.games().promptShowing());
    EXPECT_FALSE(e.games().displayShowing());
    EXPECT_TRUE(e.click("GamesSignIn/Panel/SignIn"));
    e.frames(1);
    EXPECT_TRUE(services::isSignedIn(e));
    EXPECT_FALSE(e.games().displayShowing()) << "the display waits for the next press";
    e.ads().showLeaderboard();
    // Entries are numbered from 0, so finding Entry2 and not finding Entry3 pins the list at
    // exactly three.
    ASSERT_NE(e.findByPath("GamesLeaderboards/Panel/Entries/Entry2"), nullptr) << "three leaderboards";
    EXPECT_EQ(e.findByPath("GamesLeaderboards/Panel/Entries/Entry3"), nullptr);
    EXPECT_TRUE(e.click("GamesLeaderboards/Panel/Close"));
    e.frames(1);
    EXPECT_FALSE(e.games().displayShowing());
}

// A cancel must not be remembered as a refusal: the second press has to raise the prompt again
// instead of doing nothing.
TEST(GameServices, ACancelledSignInLeavesThePlayerSignedOutAndAsksAgain) {
    ServicesEngine e;
    e.startHome();
    e.ads().showAchievements();
    EXPECT_TRUE(e.click("GamesSignIn/Panel/Cancel"));
    e.frames(1);
    EXPECT_FALSE(services::isSignedIn(e));
    e.ads().showAchievements();
    EXPECT_TRUE(e.games().promptShowing());
}

TEST(GameServices, SignedInTheAchievementsShowAtOnceWithWhatWasUnlocked) {
    ServicesEngine e;
    // Set before the home scene starts, so the silent sign-in at start-up already finds the player
    // signed in and the unlock below is not dropped.
    e.games().startSignedIn();
    e.startHome();
    services::reportAchievementUnlock(e, Ids::achievement_duel_mode);
    e.ads().showAchievements();
    EXPECT_FALSE(e.games().promptShowing());
    ASSERT_NE(e.findByPath("GamesAchievements/Panel/Entries/Entry7"), nullptr) << "eight achievements";
    const auto* state = e.findByPath("GamesAchievements/Panel/Entries/Entry1/State");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->getComponent<engine::ui::Text>()->text(), "Unlocked \u2713") << "Face to Face, second in the list";
}

// The same unlock and the same score are sent twice, before and after the sign-in. The empty list
// in between shows that the first pair was dropped and not queued until an account existed.
TEST(GameServices, ReportsCountOnlyWhileSignedInAndAreNotKeptForLater) {
    ServicesEngine e;
    e.startHome();
    services::reportAchievementUnlock(e, Ids::achievement_bot_mode);
    services::reportLeaderboardScore(e, 500, Ids::leaderboard_bot_easy_mode_performance);
    // The answer is decided before signIn() asks for it, so no prompt button has to be clicked;
    // one frame later the result is in.
    e.games().decideNextSignIn(true);
    e.ads().signIn();
    e.frames(1);
    ASSERT_TRUE(services::isSignedIn(e));
    EXPECT_TRUE(e.games().reports().empty()) << "a sign-in alone unlocks nothing";
    services::reportAchievementUnlock(e, Ids::achievement_bot_mode);
    services::reportLeaderboardScore(e, 500, Ids::leaderboard_bot_easy_mode_performance);
    services::reportLeaderboardScore(e, 300, Ids::leaderboard_bot_easy_mode_performance);
    using Report = sdk::games::SimulatedGameServices::Report;
    // Reports are kept in call order, and the lower score of 300 is still passed on after 500.
    EXPECT_EQ(e.games().reports(), (std::vector<Report>{{Ids::achievement_bot_mode, 100.0},
                                                        {Ids::leaderboard_bot_easy_mode_performance, 500},
                                                        {Ids::leaderboard_bot_easy_mode_performance, 300}}));
    // The best score keeps the higher of 500 and 300, not the latest.
    EXPECT_EQ(e.games().account().best.at(Ids::leaderboard_bot_easy_mode_performance), 500);
}

TEST(GameServices, TheAccountLivesInItsOwnTableOfTheSaveAndSignsInSilentlyNextRun) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // save.
    const auto dir = std::filesystem::temp_directory_path() / ("mazebags-games-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string save = (dir / "prefs.db").string();
    {
        // This engine lives in its own scope, so it is gone before the second one opens the same
        // file, which can then learn of the account only from the save.
        ServicesEngine e;
        e.prefs().open(save);
        e.prefs().setInt(core::keys::kConsentGiven.key, 1);
        e.prefs().setInt(core::keys::kPolicyAccepted.key, 1);
        e.startHome();
        e.games().decideNextSignIn(true);
        e.ads().signIn();
        e.frames(1);
        services::reportAchievementUnlock(e, Ids::achievement_try_some_skins);
        services::reportLeaderboardScore(e, 6667, Ids::leaderboard_bot_hard_mode_performance);
        // Preferences are committed at the end of a frame, so one more runs after the reports
        // before this engine goes away.
        e.frames(1);
        // The account shares the file but not the preference entries, so its identifiers must not
        // turn up among the game's own keys.
        for (const auto& [key, value] : e.prefs().all())
            EXPECT_EQ(key.find(Ids::achievement_try_some_skins), std::string::npos);
    }
    ServicesEngine next;
    next.prefs().open(save);
    next.startHome();
    EXPECT_TRUE(services::isSignedIn(next)) << "signed in here before: the silent sign-in succeeds";
    EXPECT_EQ(next.games().account().unlocked, (std::set<std::string>{Ids::achievement_try_some_skins}));
    EXPECT_EQ(next.games().account().best.at(Ids::leaderboard_bot_hard_mode_performance), 6667);
    std::filesystem::remove_all(dir);
}
