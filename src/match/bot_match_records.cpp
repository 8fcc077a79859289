/*
 * Scores a finished bot match, adds the score to the running total of its difficulty and reports
 * to the game service; a separate step readies the settings for another match. recordBotMatch gets
 * its score from matchPerformance and leaves early, with the save untouched, for an unknown
 * difficulty or a signed-out player. The new total grows from the figure the caller read when the
 * scene started, while the saved total is compared with it and then overwritten.
 */
#include "match/bot_match_records.hpp"

#include "core/match_setup.hpp"
#include "core/universal_manager.hpp"
#include "engine/base/log.hpp"
#include "engine/base/number_text.hpp"
#include "engine/base/random.hpp"
#include "engine/base/time.hpp"
#include "engine/objects/engine.hpp"
#include "services/ads_manager.hpp"
#include "services/game_reports.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace match {

namespace {

struct Difficulty {
    const core::IntSetting* total;
    const char* leaderboard;
    /// Unlocked by a win at this difficulty.
    const char* win;
};

using Ids = services::GameServiceIds;
// Indexed by the difficulty number, so the rows must stay in the same order as totalsAtStart.
constexpr std::array<Difficulty, 3> kDifficulties{{
    {&core::keys::kEasyModePerf, Ids::leaderboard_bot_easy_mode_performance, Ids::achievement_win_easy_bot},
    {&core::keys::kMediumModePerf, Ids::leaderboard_bot_medium_mode_performance, Ids::achievement_win_medium_bot},
    {&core::keys::kHardModePerf, Ids::leaderboard_bot_hard_mode_performance, Ids::achievement_win_hard_bot},
}};

}  // namespace

std::string MatchPerformance::line() const {
    return engine::shortestText(margin) + " / " + engine::shortestText(threshold) + " = " +
           engine::shortestText(rounded) + " * 10000 = " + std::to_string(value) + "%";
}

MatchPerformance matchPerformance(int bags1, int bags2, int threshold) {
    MatchPerformance p;
    p.margin = static_cast<float>(bags1 - bags2);
    p.threshold = static_cast<float>(threshold);
    const float ratio = p.margin / p.threshold;
    // nearbyint rounds half to even in the default rounding mode.
    p.rounded = std::nearbyint(static_cast<double>(ratio) * 10000.0) / 10000.0;
    // Multiplying back is inexact and the truncation below keeps the error: 11 / 15 rounds to
    // 0.7333, whose product lands just under 7333, so the value is 7332.
    const double scaled = p.rounded * 10000.0;
    // A threshold of 0 (never stored by the game) gives no finite ratio: it is worth nothing.
    p.value = std::isfinite(scaled) ? static_cast<std::int64_t>(std::trunc(scaled)) : 0;
    return p;
}

std::int32_t storedTotal(std::int64_t total) {
    if (total > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (total < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(total);
}

void recordBotMatch(engine::Engine& engine, const core::MatchSetup& setup, int bags1, int bags2,
                    const std::int64_t (&totalsAtStart)[3]) {
    core::Settings settings = core::Settings::of(engine);
    const MatchPerformance p = matchPerformance(bags1, bags2, setup.threshold);
    engine.log().line(p.line());

    const int difficulty = setup.difficulty;
    // The difficulty indexes two arrays of three below, so an unknown one has to stop here.
    if (!setup.knownDifficulty()) return;
    if (!services::isSignedIn(engine)) return;
    const Difficulty& d = kDifficulties[static_cast<std::size_t>(difficulty)];
    // The results screen runs this once per match, so a win reports its unlock once.
    if (bags1 > bags2) services::reportAchievementUnlock(engine, d.win);
    const std::int64_t total = totalsAtStart[difficulty] + p.value;
    // Must come before the save is overwritten, or the new total would be compared with itself.
    // From a saved and starting total of 5000, a loss worth -3333 saves 1667 but reports no score.
    // The report carries the full 64-bit total; storedTotal limits just the saved one.
    if (total > settings.get(*d.total)) services::reportLeaderboardScore(engine, total, d.leaderboard);
    settings.set(*d.total, storedTotal(total));
    engine.log().line(std::to_string(total));
}

void prepareNextMatch(engine::Engine& engine) {
    core::Settings settings = core::Settings::of(engine);
    if (settings.isSet(core::keys::kSetRandomMap)) {
        const std::vector<int>& maps = core::UniversalManager::state(engine).mapPurchased;
        // The list is never empty once the manager has started; a scene run without one keeps its map.
        if (!maps.empty()) {
            // The upper end is exclusive: three owned maps give 0 to 2, a position in the list
            // whose entry is the map index to store.
            const int drawn = engine.random().range(0, static_cast<int>(maps.size()));
            settings.set(core::keys::kMapIndex, maps[static_cast<std::size_t>(drawn)]);
        }
    }
    engine.time().timeScale = 1;
    if (services::AdsManager* ads = services::AdsManager::state(engine).instance) ads->showAds();
}

}  // namespace match
