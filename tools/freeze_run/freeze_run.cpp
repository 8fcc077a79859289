// Plays seeded headless matches and prints one line per match: who played, the
// scores, and the longest stall (game seconds with a bag on the map and no
// score change). tools/freeze_run.py runs it in parallel slices and sums up.
//
//   mazebags_freeze_run FIRST COUNT [BAGS [MAX_SECONDS]]
//   mazebags_freeze_run --script FILE INDEX [BAGS]
//
// The second form plays match INDEX alone and writes its players' input to FILE
// as a --script, and prints the game's command line that plays the same match.
//
// Match number i is map i % 6, bot speed (i / 6) % 3, players (i / 18) % 3 and
// seed i + 1: any 54 consecutive numbers cover every combination once, and no
// two matches share a seed. BAGS (default 10) decides a match; MAX_SECONDS
// (default 600) gives up on an undecided one.
#include "app/sim/match_run.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

sim::MatchSpec numbered(long i, long bags, float maxSeconds) {
    sim::MatchSpec spec;
    spec.map = static_cast<int>(i % 6);
    spec.difficulty = static_cast<int>((i / 6) % 3);
    spec.players = static_cast<sim::Players>((i / 18) % 3);
    spec.seed = static_cast<std::uint64_t>(i + 1);
    spec.threshold = static_cast<int>(bags);
    spec.maxSeconds = maxSeconds;
    return spec;
}

int recordOne(const char* file, long index, long bags) {
    const sim::MatchSpec spec = numbered(index, bags, 600);
    const sim::MatchOutcome out = sim::playMatch(spec);
    std::FILE* f = std::fopen(file, "w");
    if (f == nullptr || std::fputs(out.script.c_str(), f) < 0 || std::fclose(f) != 0) {
        std::fprintf(stderr, "cannot write %s\n", file);
        return 1;
    }
    const bool duel = spec.players == sim::Players::TwoChasers;
    std::printf("mazebags --headless --scene %d --seed %llu --set BotHumanIndexNo=%d --set MapIndexNo=%d "
                "--set BotDifficultyLevel=%d --set CollectThreshold=%d --script %s --frames %d  # %d-%d\n",
                duel ? 3 : 4, static_cast<unsigned long long>(spec.seed), duel ? 1 : 0, spec.map, spec.difficulty,
                spec.threshold, file, out.frames, out.bags1, out.bags2);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::string(argv[1]) == "--script") {
        const long index = std::strtol(argv[3], nullptr, 10);
        const long bags = argc > 4 ? std::strtol(argv[4], nullptr, 10) : 10;
        if (index < 0 || bags < 1 || bags > 1000) {
            std::fprintf(stderr, "INDEX must not be negative, BAGS from 1 to 1000\n");
            return 2;
        }
        return recordOne(argv[2], index, bags);
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FIRST COUNT [BAGS [MAX_SECONDS]] | --script FILE INDEX [BAGS]\n", argv[0]);
        return 2;
    }
    const long first = std::strtol(argv[1], nullptr, 10);
    const long count = std::strtol(argv[2], nullptr, 10);
    const long bags = argc > 3 ? std::strtol(argv[3], nullptr, 10) : 10;
    const float maxSeconds = argc > 4 ? std::strtof(argv[4], nullptr) : 600.0f;
    if (first < 0 || count < 0 || bags < 1 || bags > 1000 || !(maxSeconds > 0)) {
        std::fprintf(stderr, "FIRST and COUNT must not be negative, BAGS from 1 to 1000, MAX_SECONDS positive\n");
        return 2;
    }
    for (long i = first; i < first + count; ++i) {
        const sim::MatchSpec spec = numbered(i, bags, maxSeconds);
        const sim::MatchOutcome out = sim::playMatch(spec);
        std::printf("match %ld map %d speed %d players %s seed %llu score %d-%d %s after %.1f s longest-stall %.1f s\n",
                    i, spec.map, spec.difficulty, sim::playersName(spec.players),
                    static_cast<unsigned long long>(spec.seed), out.bags1, out.bags2,
                    out.decided ? "decided" : "undecided", out.seconds, out.longestStall);
        std::fflush(stdout);
    }
    return 0;
}
