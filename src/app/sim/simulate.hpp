// `mazebags simulate`: many seeded headless matches of the bot against scripted
// players across maps, bot speeds and player models, played in parallel
// processes, summed up as a table of player 1's win rates.
#pragma once

#include "app/sim/match_run.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sim {

struct SimulatePlan {
    std::vector<int> maps{0, 1, 2, 3, 4, 5};
    std::vector<int> difficulties{0, 1, 2};
    std::vector<Players> models{Players::BotAndNovice, Players::BotAndAdult, Players::BotAndSkilled};
    /// Each person model is also played as each of these (Base: as it stands).
    std::vector<Variant> variants{Variant::Base};
    int matchesPerCell = 200;
    int bags = 5;
    float maxSeconds = 600;
    std::uint64_t seed = 1;
    std::string dataDir;

    [[nodiscard]] int cells() const {
        return static_cast<int>(maps.size() * difficulties.size() * models.size() * variants.size());
    }
    [[nodiscard]] int total() const { return cells() * matchesPerCell; }
    /// Match number `i` of the plan: cell i % cells(), with a seed of its own.
    [[nodiscard]] MatchSpec match(int i) const;
};

struct MatchResult {
    int index = 0;
    MatchSpec spec;
    int bags1 = 0, bags2 = 0;
    bool decided = false;
    float seconds = 0;
};

/// Plays every match of `plan` in `jobs` processes (1: in this one) and returns
/// the results in match order, whatever the processes' timing. `progress` hears
/// of each finished match with the count done so far. False when a process failed.
bool runPlan(const SimulatePlan& plan, int jobs, std::vector<MatchResult>& results,
             const std::function<void(int done)>& progress = {});

/// The 95% Wilson score interval of `wins` out of `n`, as fractions.
struct Interval {
    double low = 0, high = 0;
};
[[nodiscard]] Interval wilson(int wins, int n);

/// One line per map, bot speed and model: matches, player 1's win rate with its
/// interval, mean match length in game seconds and mean bag margin (player 1's
/// bags less the bot's).
[[nodiscard]] std::string resultTable(const SimulatePlan& plan, const std::vector<MatchResult>& results);
/// The raw results, one line a match, with a header.
[[nodiscard]] std::string resultCsv(const std::vector<MatchResult>& results);

/// `mazebags simulate ARGS...`: the exit code.
int simulateMain(const std::vector<std::string>& args);

}  // namespace sim
