// No match freezes: the matches that once held for good (a pawn and the bot
// head-on in a one-lane corridor, the bot shoving an idle pawn into a bend, two
// players meeting on their way to the bag) now go on scoring. The issue's own
// reproductions and a few seeds of tools/freeze_run.py that were stuck.
#include "app/sim/match_run.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>

namespace {

using sim::MatchSpec;
using sim::Players;

struct FrozenOnce {
    const char* name;
    MatchSpec spec;
};

void PrintTo(const FrozenOnce& c, std::ostream* os) { *os << c.name; }

MatchSpec spec(int map, int difficulty, Players players, std::uint64_t seed, int threshold, float seconds,
               std::optional<std::pair<int, std::string>> tap = std::nullopt) {
    MatchSpec s;
    s.map = map;
    s.difficulty = difficulty;
    s.players = players;
    s.seed = seed;
    s.threshold = threshold;
    s.maxSeconds = seconds;
    s.tap = std::move(tap);
    return s;
}

class FrozenMatch : public ::testing::TestWithParam<FrozenOnce> {};

TEST_P(FrozenMatch, GoesOnScoring) {
    const MatchSpec& s = GetParam().spec;
    const sim::MatchOutcome out = sim::playMatch(s);
    EXPECT_LT(out.longestStall, 60) << "no score changed for a minute with a bag on the map";
    EXPECT_GT(out.bags1 + out.bags2, 0);
    EXPECT_TRUE(out.decided) << out.bags1 << "-" << out.bags2 << " after " << out.seconds << " s";
}

// Maps are indices (map 1 is 0); difficulty 2 is the hard bot.
INSTANTIATE_TEST_SUITE_P(Reproductions, FrozenMatch,
                         ::testing::Values(
                             // The pawn tapped up at once and the bot met it head-on: 0-0 after a minute.
                             FrozenOnce{"Map1HardPawnTappedUp",
                                        spec(0, 2, Players::LoneBot, 1, 3, 120, std::pair{1, std::string("Up")})},
                             // The bot shoved the idle pawn into a bend, then both pushed for ten minutes.
                             FrozenOnce{"Map3HardSeed4", spec(2, 2, Players::LoneBot, 4, 3, 180)},
                             FrozenOnce{"Map6EasySeed16", spec(5, 0, Players::LoneBot, 16, 3, 180)},
                             // These two froze on the way to twenty bags.
                             FrozenOnce{"Map5HardSeed1", spec(4, 2, Players::LoneBot, 1, 20, 600)},
                             FrozenOnce{"Map5EasySeed3", spec(4, 0, Players::LoneBot, 3, 20, 600)},
                             // Freeze-run matches 70, 50 and 154 (tools/freeze_run/freeze_run.cpp numbers them).
                             FrozenOnce{"RunMatch70LoneBot", spec(4, 2, Players::LoneBot, 71, 10, 600)},
                             FrozenOnce{"RunMatch50Duel", spec(2, 2, Players::TwoChasers, 51, 10, 600)},
                             FrozenOnce{"RunMatch154Duel", spec(4, 1, Players::TwoChasers, 155, 10, 600)}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
