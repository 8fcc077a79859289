// The records of bot matches and the next-match command of the results screen.
//
// A finished bot match is worth the human's margin over the bot relative to the
// threshold, in ten-thousandths of it (-10000 to 10000). While the player is
// signed in to the game service, each difficulty keeps the running total of its
// matches in the save and reports it to that difficulty's leaderboard when it
// grows, and a win unlocks that difficulty's achievement.
#pragma once

#include "engine/objects/object.hpp"

namespace core {
struct MatchSetup;
}

#include <cstdint>
#include <string>

namespace match {

/// One bot match's worth, with the figures the diagnostic line shows.
struct MatchPerformance {
    float margin = 0;        ///< player 1's bags minus the bot's
    float threshold = 0;     ///< the match's threshold
    double rounded = 0;      ///< margin / threshold (32-bit), rounded to 4 places, ties to even
    std::int64_t value = 0;  ///< rounded x 10000, truncated

    /// "1 / 3 = 0.3333 * 10000 = 3333%": every number in its shortest round-trip form.
    [[nodiscard]] std::string line() const;
};

/// The worth of a match that player 1 ended with `bags1` against the bot's `bags2`
/// at `threshold`. The ratio is taken in 32-bit floats on purpose: 11 / 15 makes
/// 7332, not 7333, as every stored total so far was counted.
[[nodiscard]] MatchPerformance matchPerformance(int bags1, int bags2, int threshold);

/// The stored total of a difficulty after adding `performance`: a total beyond the
/// 32-bit range stays at its end instead of wrapping round.
[[nodiscard]] std::int32_t storedTotal(std::int64_t total);

/// The bot-mode performance step at the end of a bot match, at the match's threshold and difficulty. `totalsAtStart` are the
/// HUD's easy, medium and hard totals as read when the scene started.
void recordBotMatch(engine::Engine& engine, const core::MatchSetup& setup, int bags1, int bags2,
                    const std::int64_t (&totalsAtStart)[3]);

/// Prepares the next match from the results screen: a new random owned map when
/// random maps are on, the clock running again, and one more match counted.
void prepareNextMatch(engine::Engine& engine);

}  // namespace match
