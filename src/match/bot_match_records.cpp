#include "match/bot_match_records.hpp"

#include "engine/base/number_text.hpp"

#include "core/pref_keys.hpp"
#include "core/universal_manager.hpp"
#include "services/ads_manager.hpp"
#include "services/game_reports.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace match {

namespace {

struct Difficulty {
    std::string_view key;
    const char* leaderboard;
};

constexpr std::array<Difficulty, 3> kDifficulties{{
    {core::keys::kEasyModePerf, services::GameServiceIds::leaderboard_bot_easy_mode_performance},
    {core::keys::kMediumModePerf, services::GameServiceIds::leaderboard_bot_medium_mode_performance},
    {core::keys::kHardModePerf, services::GameServiceIds::leaderboard_bot_hard_mode_performance},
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

void recordBotMatch(engine::Engine& engine, int bags1, int bags2, const std::int64_t (&totalsAtStart)[3]) {
    engine::PrefStore& prefs = engine.prefs;
    const MatchPerformance p =
        matchPerformance(bags1, bags2,
                         prefs.getInt(core::keys::kCollectThreshold, core::keys::kDefaultCollectThreshold));
    engine.log.line(p.line());

    const int difficulty = prefs.getInt(core::keys::kBotDifficulty, 0);
    if (difficulty < 0 || difficulty >= static_cast<int>(kDifficulties.size())) return;
    if (!services::isSignedIn(engine)) return;
    const Difficulty& d = kDifficulties[static_cast<std::size_t>(difficulty)];
    const std::int64_t total = totalsAtStart[difficulty] + p.value;
    if (total > prefs.getInt(d.key, 0)) services::reportLeaderboardScore(engine, total, d.leaderboard);
    prefs.setInt(d.key, storedTotal(total));
    engine.log.line(std::to_string(total));
}

void prepareNextMatch(engine::Engine& engine) {
    engine::PrefStore& prefs = engine.prefs;
    if (prefs.getInt(core::keys::kSetRandomMap, 1) == 1) {
        const std::vector<int>& maps = core::UniversalManager::state(engine).mapPurchased;
        // The list is never empty once the manager has started; a scene run without one keeps its map.
        if (!maps.empty()) {
            const int drawn = engine.random.range(0, static_cast<int>(maps.size()));
            prefs.setInt(core::keys::kMapIndex, maps[static_cast<std::size_t>(drawn)]);
        }
    }
    engine.time.timeScale = 1;
    if (services::AdsManager* ads = services::AdsManager::state(engine).instance) ads->showAds();
}

}  // namespace match
