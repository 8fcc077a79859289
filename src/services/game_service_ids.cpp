/*
 * Holds one table giving each identifier its display title and its kind, which the ads service
 * copies into the simulated game service at start-up.
 */
#include "services/game_service_ids.hpp"

namespace services {

const std::vector<GameServiceEntry>& gameServiceEntries() {
    using Ids = GameServiceIds;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The last value is true for leaderboards.
    static const std::vector<GameServiceEntry> entries{
        {Ids::achievement_bot_mode, "Bot Challenger", false},
        {Ids::achievement_duel_mode, "Face to Face", false},
        {Ids::achievement_try_some_colors, "Colour Collector", false},
        {Ids::achievement_try_some_skins, "Animal Friends", false},
        {Ids::achievement_unlock_new_maps, "Map Explorer", false},
        {Ids::achievement_win_easy_bot, "Easy Win", false},
        {Ids::achievement_win_medium_bot, "Medium Win", false},
        {Ids::achievement_win_hard_bot, "Hard Win", false},
        {Ids::leaderboard_bot_easy_mode_performance, "Bot Easy Mode Performance", true},
        {Ids::leaderboard_bot_medium_mode_performance, "Bot Medium Mode Performance", true},
        {Ids::leaderboard_bot_hard_mode_performance, "Bot Hard Mode Performance", true},
    };
    return entries;
}

}  // namespace services
