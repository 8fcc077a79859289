// The identifiers the game service issued for this game's achievements and
// leaderboards. Every report names one of these.
#pragma once

#include <string>
#include <vector>

namespace services {

struct GameServiceIds {
    static constexpr const char* achievement_try_some_colors = "MZBG4d7q2x9k1p0TA1";
    static constexpr const char* achievement_try_some_skins = "MZBG4d7q2x9k1p0TA2";
    static constexpr const char* achievement_unlock_new_maps = "MZBG4d7q2x9k1p0TA3";
    static constexpr const char* achievement_win_easy_bot = "MZBG4d7q2x9k1p0TA4";
    static constexpr const char* achievement_win_medium_bot = "MZBG4d7q2x9k1p0TA5";
    static constexpr const char* achievement_win_hard_bot = "MZBG4d7q2x9k1p0TA6";
    static constexpr const char* achievement_bot_mode = "MZBG4d7q2x9k1p0TA7";
    static constexpr const char* achievement_duel_mode = "MZBG4d7q2x9k1p0TA8";
    static constexpr const char* leaderboard_bot_easy_mode_performance = "MZBG4d7q2x9k1p0TL1";
    static constexpr const char* leaderboard_bot_medium_mode_performance = "MZBG4d7q2x9k1p0TL2";
    static constexpr const char* leaderboard_bot_hard_mode_performance = "MZBG4d7q2x9k1p0TL3";
};

/// One achievement or leaderboard as the game service is configured for the game.
struct GameServiceEntry {
    const char* id;
    const char* title;
    bool leaderboard;
};

/// The eleven, in the order the service's displays list them.
[[nodiscard]] const std::vector<GameServiceEntry>& gameServiceEntries();

}  // namespace services
