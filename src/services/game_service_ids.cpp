/*
 * Holds the table that pairs each game service identifier with its title and its kind, achievement
 * or leaderboard. The ads service reads it to configure the simulated displays.
 */
#include "services/game_service_ids.hpp"

#include "engine/i18n/translations.hpp"

namespace services {

// Built on the first call and shared afterwards, so the returned reference stays valid until the
// program exits. N_ only marks a title for translation, so the table holds source text and does
// not depend on the language. Row order is display order.
const std::vector<GameServiceEntry>& gameServiceEntries() {
    using Ids = GameServiceIds;
    // The titles are what the displays show, in the player's language.
    using engine::i18n::N_;
    static const std::vector<GameServiceEntry> entries{
        {Ids::achievement_bot_mode, N_("Bot Challenger"), false},
        {Ids::achievement_duel_mode, N_("Face to Face"), false},
        {Ids::achievement_try_some_colors, N_("Colour Collector"), false},
        {Ids::achievement_try_some_skins, N_("Animal Friends"), false},
        {Ids::achievement_unlock_new_maps, N_("Map Explorer"), false},
        {Ids::achievement_win_easy_bot, N_("Easy Win"), false},
        {Ids::achievement_win_medium_bot, N_("Medium Win"), false},
        {Ids::achievement_win_hard_bot, N_("Hard Win"), false},
        {Ids::leaderboard_bot_easy_mode_performance, N_("Bot Easy Mode Performance"), true},
        {Ids::leaderboard_bot_medium_mode_performance, N_("Bot Medium Mode Performance"), true},
        {Ids::leaderboard_bot_hard_mode_performance, N_("Bot Hard Mode Performance"), true},
    };
    return entries;
}

}  // namespace services
