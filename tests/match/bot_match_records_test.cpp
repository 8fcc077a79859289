// The records of bot matches: the worth of a match in its exact float arithmetic,
// the totals stored and reported while signed in, and the next-match command.
#include "match/bot_match_records.hpp"

#include "engine/base/time.hpp"
#include "engine/prefs/prefs.hpp"
#include "match/game_manager.hpp"
#include "match/gameplay_ui.hpp"
#include "services/game_service_ids.hpp"
#include "services/services_fixture.hpp"

#include <gtest/gtest.h>

#include <limits>

using services_testing::ServicesEngine;
using Ids = services::GameServiceIds;
namespace keys = core::keys;

// The quotient is rounded to four decimals, multiplied by 10000 as a float and cut to a whole
// number. So 1 / 3 gives 0.3333 and 3333, and -2 / 3 gives -0.6667 and -6667. The sign follows the
// margin: a lost match has a negative worth.
TEST(MatchPerformance, IsTheMarginOverTheThresholdInTenThousandthsAsFloatsMakeIt) {
    const struct {
        int bags1, bags2, threshold;
        std::int64_t worth;
        const char* line;
    } cases[] = {
        {3, 0, 3, 10000, "3 / 3 = 1 * 10000 = 10000%"},
        {3, 2, 3, 3333, "1 / 3 = 0.3333 * 10000 = 3333%"},
        {1, 3, 3, -6667, "-2 / 3 = -0.6667 * 10000 = -6667%"},
        {15, 4, 15, 7332, "11 / 15 = 0.7333 * 10000 = 7332%"},  // 0.7333 * 10000 falls just short of 7333
        {20, 19, 20, 500, "1 / 20 = 0.05 * 10000 = 500%"},
        {2, 3, 3, -3333, "-1 / 3 = -0.3333 * 10000 = -3333%"},
        {3, 0, 0, 0, "3 / 0 = inf * 10000 = 0%"},  // a threshold the game never stores: worth nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const match::MatchPerformance p = match::matchPerformance(c.bags1, c.bags2, c.threshold);
        EXPECT_EQ(p.value, c.worth);
        // The text is checked along with the value since it shows each stage of the sum, including
        // the infinite quotient of a zero threshold.
        EXPECT_EQ(p.line(), c.line);
    }
}

TEST(MatchPerformance, StoredTotalsStayWithinThe32BitRange) {
    EXPECT_EQ(match::storedTotal(-6667), -6667);
    // Widened to 64 bits before the addition; in 32 bits the sum would overflow before storedTotal
    // saw it. Totals past either end are held at that end instead of wrapping round.
    EXPECT_EQ(match::storedTotal(std::int64_t{std::numeric_limits<std::int32_t>::max()} + 5000),
              std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(match::storedTotal(std::int64_t{std::numeric_limits<std::int32_t>::min()} - 1),
              std::numeric_limits<std::int32_t>::min());
}

namespace {

/// A bot match on the game's own scene, ended by the controller's winner call
/// with the scores given.
struct BotMatch : ServicesEngine {
    // Signing in comes before the scene starts, so the match sees the same state from its first
    // frame to its last.
    explicit BotMatch(bool signedIn) {
        if (signedIn) games().startSignedIn();
    }
    // Preferences have to be stored before this call, since it starts the scene. The two frames
    // let the scene's objects come up before the scores are overwritten; the winner call then does
    // the records, and a last frame lets the rest settle. Equal scores would count as a win for
    // player 2.
    void finish(int bags1, int bags2) {
        start(4);
        frames(2);
        auto* gm = findByPath("GameManager")->getComponent<match::GameManager>();
        gm->bagsCollected1 = bags1;
        gm->bagsCollected2 = bags2;
        findByPath("Canvas")->getComponent<match::GameplayUi>()->announceWinner(bags1 > bags2 ? 1 : 2);
        frames(1);
    }
};

}  // namespace

TEST(BotMatchRecords, ASignedInMatchAddsItsWorthToItsDifficultyReportsAGrowingTotalAndAWin) {
    const struct {
        // `before` is the total stored under all three difficulties ahead of the match. The first
        // row then ends at 100 + 3333 = 3433, the lost one at 500 - 6667 = -6167.
        int difficulty, kind, bags1, bags2, before;
        bool signedIn;
        std::optional<int> stored;  // nullopt: the key is left as it was
        bool reported;
    } cases[] = {
        {1, keys::kBotMatch, 3, 2, 100, true, 3433, true},
        {0, keys::kBotMatch, 3, 0, 0, true, 10000, true},
        {2, keys::kBotMatch, 1, 3, 500, true, 500 - 6667, false},  // a loss lowers the total, unreported
        {1, keys::kBotMatch, 3, 2, 100, false, std::nullopt, false},
        {3, keys::kBotMatch, 3, 2, 100, true, std::nullopt, false},
        {1, keys::kDuelMatch, 3, 2, 100, true, std::nullopt, false},
    };
    // This list and the two below are indexed by the difficulty, 0 to 2, so all three must keep
    // the order easy, medium, hard.
    const std::string_view perfKeys[] = {keys::kEasyModePerf.key, keys::kMediumModePerf.key, keys::kHardModePerf.key};
    const char* boards[] = {Ids::leaderboard_bot_easy_mode_performance, Ids::leaderboard_bot_medium_mode_performance,
                            Ids::leaderboard_bot_hard_mode_performance};
    const char* wins[] = {Ids::achievement_win_easy_bot, Ids::achievement_win_medium_bot,
                          Ids::achievement_win_hard_bot};
    for (const auto& c : cases) {
        SCOPED_TRACE("difficulty " + std::to_string(c.difficulty) + " kind " + std::to_string(c.kind) +
                     (c.signedIn ? " signed in" : " signed out"));
        BotMatch e(c.signedIn);
        e.prefs().setInt(keys::kBotDifficulty.key, c.difficulty);
        e.prefs().setInt(keys::kBotHumanIndex.key, c.kind);
        // All three totals start out equal and are all read back, so a match booked under the
        // wrong difficulty is noticed.
        for (auto key : perfKeys) e.prefs().setInt(key, c.before);
        e.finish(c.bags1, c.bags2);
        for (int d = 0; d < 3; ++d) {
            // Difficulty 3 matches no index, so for that row all three totals must be unchanged.
            const bool mine = d == c.difficulty && c.stored.has_value();
            EXPECT_EQ(e.prefs().getInt(perfKeys[d]), mine ? *c.stored : c.before) << perfKeys[d];
        }
        // A signed-in win also unlocks its difficulty's achievement, once, before the score.
        using Report = sdk::games::SimulatedGameServices::Report;
        std::vector<Report> expected;
        // Rows marked as reported must have a difficulty from 0 to 2 and a stored value, as both
        // are used here without a check.
        if (c.reported) {
            expected.push_back({wins[c.difficulty], 100.0});
            expected.push_back({boards[c.difficulty], static_cast<double>(*c.stored)});
        }
        // Compares the full list, so an extra report, a missing one or the wrong order fails.
        EXPECT_EQ(e.games().reports(), expected);
        // The worth is worked out and logged for every bot match, even signed out or with a
        // difficulty outside the table, where nothing is stored.
        EXPECT_EQ(e.log().contains(" * 10000 = "), c.kind == keys::kBotMatch) << "a duel never touches the totals";
    }
}

TEST(NextMatch, DrawsARandomOwnedMapOnlyWhenRandomMapsAreOnAndCountsTheMatch) {
    for (const int randomMaps : {0, 1}) {
        SCOPED_TRACE(randomMaps);
        ServicesEngine e;
        e.prefs().setInt(keys::kSetRandomMap.key, randomMaps);
        // Makes one more map owned. Titles count from 1 and map indices from 0, so title 4 is the
        // index 3 expected below; index 0 is drawn without any purchase stored here.
        e.prefs().setInt(core::Settings::mapTitle(4) + "buy", 1);
        // A map that is not among the owned ones: it has to stay when random maps are off and must
        // never be drawn when they are on.
        e.prefs().setInt(keys::kMapIndex.key, 5);
        e.prefs().setInt(keys::kGlobalPlayPressed.key, 7);
        e.start(4);
        e.frames(2);
        // Stands for a game halted at its end panel, so the later check for 1 shows that the
        // command sets time going again.
        e.time().timeScale = 0;
        std::set<int> drawn;
        // Many draws, so that both owned maps turn up; if each is equally likely, missing one in
        // 40 draws is practically impossible.
        for (int i = 0; i < 40; ++i) {
            e.findByPath("Canvas")->getComponent<match::GameplayUi>()->endPanelCommand(0);
            drawn.insert(e.prefs().getInt(keys::kMapIndex.key));
        }
        const std::set<int> expected = randomMaps == 1 ? std::set<int>{0, 3} : std::set<int>{5};
        EXPECT_EQ(drawn, expected);
        EXPECT_EQ(e.time().timeScale, 1.0f);
        // Each command counts one match whether or not a map is drawn: 7 + 40 = 47.
        EXPECT_EQ(e.prefs().getInt(keys::kGlobalPlayPressed.key), 47);
    }
}
