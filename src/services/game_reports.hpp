// What the screens ask of the game service: whether the player is signed in, and
// the reports. Every report is made only while the player is signed in; a report
// made signed out is dropped, not kept for later, and no result is read.
//
//     services::reportAchievementUnlock(engine(), services::GameServiceIds::achievement_bot_mode);
#pragma once

#include "engine/objects/object.hpp"
#include "services/game_service_ids.hpp"

#include <cstdint>
#include <string>

namespace services {

/// Whether the local user is signed in to the game service now (never before the
/// ads service has started the game service).
[[nodiscard]] bool isSignedIn(engine::Engine& engine);

/// Unlocks an achievement (progress 100.0) while signed in.
void reportAchievementUnlock(engine::Engine& engine, const std::string& achievementId);

/// Reports a 64-bit score to a leaderboard while signed in.
void reportLeaderboardScore(engine::Engine& engine, std::int64_t score, const std::string& leaderboardId);

}  // namespace services
