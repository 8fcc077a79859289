// The match simulator: the same seed plays the same matches however many
// processes share them, the table sums them up per model, map and bot speed,
// and the interval is Wilson's.
#include "app/sim/simulate.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Sixteen matches in eight cells. The seed is the one thing callers vary, so differing results can
// be traced to it.
sim::SimulatePlan smallPlan(std::uint64_t seed) {
    sim::SimulatePlan plan;
    // Indices count from 0, while the table prints maps from 1: these two appear there as 1 and 4.
    plan.maps = {0, 3};
    plan.difficulties = {0, 2};
    plan.models = {sim::Players::BotAndPerfect, sim::Players::BotAndAdult};
    plan.matchesPerCell = 2;
    plan.bags = 2;
    plan.seed = seed;
    return plan;  // 2 maps x 2 speeds x 2 models x 2 matches
}

// Compares position by position, so the order of the results matters as well as their content. The
// seconds must be exactly equal, with no tolerance, since a replayed match should take the very
// same steps.
bool same(const std::vector<sim::MatchResult>& a, const std::vector<sim::MatchResult>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].index != b[i].index || a[i].spec.seed != b[i].spec.seed || a[i].bags1 != b[i].bags1 ||
            a[i].bags2 != b[i].bags2 || a[i].decided != b[i].decided || a[i].seconds != b[i].seconds)
            return false;
    return true;
}

TEST(Simulate, PlaysTheSameMatchesInOneProcessOrMany) {
    const sim::SimulatePlan plan = smallPlan(7);
    std::vector<sim::MatchResult> alone, shared, again;
    // Keeps the last count reported, so the check below asks that the final progress call names
    // all sixteen matches.
    int heard = 0;
    ASSERT_TRUE(sim::runPlan(plan, 1, alone));
    ASSERT_TRUE(sim::runPlan(plan, 3, shared, [&](int done) { heard = done; }));
    ASSERT_TRUE(sim::runPlan(plan, 3, again));
    EXPECT_EQ(heard, plan.total());
    // One process against three shows that sharing out the work changes nothing; the next line,
    // three against three, shows that a repeat doesn't either.
    EXPECT_TRUE(same(alone, shared));
    EXPECT_TRUE(same(shared, again));
    for (const sim::MatchResult& r : alone) {
        EXPECT_TRUE(r.decided) << "match " << r.index;
        // A decided match stops at the target, so the winner holds exactly two bags, not more.
        EXPECT_EQ(std::max(r.bags1, r.bags2), plan.bags) << "match " << r.index;
    }

    std::vector<sim::MatchResult> other;
    ASSERT_TRUE(sim::runPlan(smallPlan(8), 2, other));
    EXPECT_NE(other.front().spec.seed, alone.front().spec.seed) << "another run seed, other matches";
}

TEST(Simulate, TableHasARowPerModelMapAndSpeedThatSumsItsMatches) {
    const sim::SimulatePlan plan = smallPlan(3);
    std::vector<sim::MatchResult> results;
    ASSERT_TRUE(sim::runPlan(plan, 2, results));
    std::istringstream table(sim::resultTable(plan, results));
    std::vector<std::string> rows;
    for (std::string row; std::getline(table, row);) rows.push_back(row);
    // One heading row and one row for each of the eight cells.
    ASSERT_EQ(rows.size(), 1u + static_cast<std::size_t>(plan.cells()));
    EXPECT_NE(rows[0].find("95% interval"), std::string::npos);
    // The order is part of what is checked: model changes slowest, then map, then bot speed.
    const std::vector<std::string> starts = {"perfect  1    easy", "perfect  1    hard", "perfect  4    easy",
                                             "perfect  4    hard", "adult    1    easy", "adult    1    hard",
                                             "adult    4    easy", "adult    4    hard"};
    for (std::size_t i = 0; i < starts.size(); ++i) {
        // Searching backwards from position 0 can match only at the start of the row, so this is a
        // "starts with" test.
        EXPECT_EQ(rows[i + 1].rfind(starts[i], 0), 0u) << rows[i + 1];
        std::istringstream cells(rows[i + 1].substr(starts[i].size()));
        int matches = 0;
        // The first number after the row's label is its match count, 2 in this plan.
        cells >> matches;
        EXPECT_EQ(matches, plan.matchesPerCell) << rows[i + 1];
    }
    // The csv holds every match.
    const std::string csv = sim::resultCsv(results);
    // A heading line plus one line per match, each ended by a newline: 17 here.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), plan.total() + 1);
}

TEST(Simulate, WilsonInterval) {
    struct Case {
        int wins, n;
        double low, high;
    };
    // No matches at all give the whole range from 0 to 1, not a division by zero. None and all of
    // ten mirror each other: 0.2775 is 1 - 0.7225.
    for (const Case& c : {Case{0, 0, 0, 1}, Case{0, 10, 0, 0.2775}, Case{10, 10, 0.7225, 1},
                          Case{5, 10, 0.2366, 0.7634}, Case{160, 200, 0.7393, 0.8495}}) {
        const sim::Interval ci = sim::wilson(c.wins, c.n);
        // The expected bounds are written to four decimals, so the tolerance leaves room for their
        // rounding.
        EXPECT_NEAR(ci.low, c.low, 5e-4) << c.wins << "/" << c.n;
        EXPECT_NEAR(ci.high, c.high, 5e-4) << c.wins << "/" << c.n;
    }
}

TEST(Simulate, CommandLine) {
    EXPECT_EQ(sim::simulateMain({"--help"}), 0);
    // Each entry holds one mistake, among them an unknown name, a zero count and an option without
    // its value, and each must end with exit code 2.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--matches", "0"},
                                                {"--maps", "7"},
                                                {"--bots", "fast"},
                                                {"--models", "cheat"},
                                                {"--variants", "lazy"},
                                                {"--jobs"},
                                                {"--frobnicate", "1"}})
        EXPECT_EQ(sim::simulateMain(bad), 2) << bad.front();

    const std::string csv = (std::filesystem::temp_directory_path() / "mazebags_simulate_test.csv").string();
    // The model itself, then the same person on the keyboard.
    ASSERT_EQ(sim::simulateMain({"--matches", "1", "--maps", "2", "--bots", "medium", "--models", "novice",
                                 "--variants", "base,keys", "--bags", "1", "--jobs", "1", "--csv", csv}),
              0);
    std::ifstream in(csv);
    std::string header, row, keys, extra;
    ASSERT_TRUE(std::getline(in, header) && std::getline(in, row) && std::getline(in, keys));
    // One match for each of two variants makes two rows, so a fourth line would mean an extra
    // match.
    EXPECT_FALSE(std::getline(in, extra));
    EXPECT_EQ(row.rfind("0,novice,2,medium,", 0), 0u) << row;
    // The "keys" variant is added to the model's name, while "base" leaves it as it is. The index
    // runs on across variants, from 0 to 1.
    EXPECT_EQ(keys.rfind("1,novice-keys,2,medium,", 0), 0u) << keys;
    std::filesystem::remove(csv);
}

}  // namespace
