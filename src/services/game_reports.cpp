/*
 * Both reports ask the social platform for the sign-in state at the moment of the call; nothing is
 * cached here, so a report's fate depends on when it is made. The result callbacks are empty.
 */
#include "services/game_reports.hpp"

#include "sdk/games/game_services_sdk.hpp"

namespace services {

bool isSignedIn(engine::Engine& engine) { return sdk::games::SocialPlatform::of(engine).localUserAuthenticated(); }

void reportAchievementUnlock(engine::Engine& engine, const std::string& achievementId) {
    if (!isSignedIn(engine)) return;
    sdk::games::SocialPlatform::of(engine).reportProgress(achievementId, 100.0, [](bool) {});
}

void reportLeaderboardScore(engine::Engine& engine, std::int64_t score, const std::string& leaderboardId) {
    if (!isSignedIn(engine)) return;
    sdk::games::SocialPlatform::of(engine).reportScore(score, leaderboardId, [](bool) {});
}

}  // namespace services
