// Each launch of the game draws a new seed and logs it; --seed with the logged
// value plays the same run again.
#include "reliability/child_process.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Starts the real game binary as a child process and compares runs by what they leave on disk.
// Each launch writes its own save, log and state dump under a given name, and the log's seed line
// and the dump come back in this struct. Two launches without a seed must log different ones, and
// a third given the first one's seed must produce an equal dump. A launch that fails to start or
// exits badly returns with an empty seed line.
struct Launch {
    std::string seedLine;  // the log's "RANDOM: seed ..." line
    nlohmann::json dump;
};

Launch launch(const std::filesystem::path& dir, const std::string& name, const std::vector<std::string>& extra) {
    std::vector<std::string> args{"--headless",
                                  "--scene",
                                  "4",
                                  "--frames",
                                  "3",
                                  "--prefs",
                                  (dir / (name + ".db")).string(),
                                  "--log",
                                  (dir / (name + ".log")).string(),
                                  "--dump-state",
                                  (dir / (name + ".json")).string()};
    // The extra arguments go last, after the fixed ones that every launch shares.
    args.insert(args.end(), extra.begin(), extra.end());
    auto child = reliability::spawnChild(MAZEBAGS_GAME_BINARY, args, (dir / (name + ".err")).string(),
                                         {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    Launch run;
    if (child.pid < 0) return run;
    // The output is drained before waiting, since a child blocked on a full pipe would never exit.
    reliability::readAll(child.out);
    ::close(child.out);
    if (const int status = reliability::waitChild(child.pid); !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return run;
    std::ifstream log(dir / (name + ".log"));
    // rfind with position 0 is a prefix test. If several lines match, the last one is kept.
    for (std::string line; std::getline(log, line);)
        if (line.rfind("RANDOM: seed ", 0) == 0) run.seedLine = line;
    std::ifstream dump(dir / (name + ".json"));
    run.dump = nlohmann::json::parse(dump, nullptr, false);
    // The save's file name differs from run to run; the match does not.
    run.dump.erase("prefs");
    return run;
}

/// The number in "RANDOM: seed N" or "RANDOM: seed N (replay with --seed)".
std::string seedOf(const std::string& line) {
    // substr throws on a line shorter than the prefix, so callers first assert that a seed line
    // was found. The seed stays text, ready to pass back as an argument, and reading stops at the
    // space before any "(replay" note.
    std::istringstream in(line.substr(std::string("RANDOM: seed ").size()));
    std::string seed;
    in >> seed;
    return seed;
}

TEST(Seed, EveryLaunchDrawsANewLoggedSeedThatReplaysTheRun) {
    const auto dir = std::filesystem::temp_directory_path() / ("mazebags-seed-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const Launch first = launch(dir, "first", {});
    const Launch second = launch(dir, "second", {});
    ASSERT_FALSE(first.seedLine.empty()) << "see " << dir;
    ASSERT_FALSE(second.seedLine.empty());
    EXPECT_NE(seedOf(first.seedLine), seedOf(second.seedLine)) << "two launches, two matches";

    const Launch replay = launch(dir, "replay", {"--seed", seedOf(first.seedLine)});
    // The whole line is compared, so a run given its seed must log it without the replay note.
    EXPECT_EQ(replay.seedLine, "RANDOM: seed " + seedOf(first.seedLine));
    ASSERT_TRUE(first.dump.is_object());
    // On a mismatch, the JSON diff names the differing fields, cut to 2000 characters.
    EXPECT_EQ(replay.dump, first.dump) << nlohmann::json::diff(first.dump, replay.dump).dump(1).substr(0, 2000);
    std::error_code ec;
    // A failed test keeps the folder so its logs and dumps can be read. The error code stops a
    // failed removal from throwing.
    if (!HasFailure()) std::filesystem::remove_all(dir, ec);
}

}  // namespace
