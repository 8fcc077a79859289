/*
 * Plays a grid of seeded matches, spread over forked processes, and turns the outcomes into a
 * table and an optional CSV file. simulateMain parses the options into a SimulatePlan, runPlan
 * plays its matches in this process or through runForked, and the results go on to resultTable and
 * resultCsv. A match's spec follows from the plan and the match number alone, so a child sends
 * back just the number and the outcome as a line of text, and the parent rebuilds the spec.
 * Results are stored by match number, which keeps their order independent of process timing.
 */
#include "app/sim/simulate.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sim {

namespace {

// Indexed by the difficulty number a plan holds. Option parsing turns a name into its position
// here and the reports turn it back, so the order must stay in step with those numbers.
constexpr const char* kDifficultyNames[] = {"easy", "medium", "hard"};

/// A seed of match `i` of a run seeded `seed`: neighbouring numbers far apart (splitmix64).
std::uint64_t matchSeed(std::uint64_t seed, int i) {
    // Unsigned arithmetic wraps by definition, so large seeds are no problem here.
    std::uint64_t z = seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(i) + 1;
    // Multiplying carries bits upwards only, so each shift first folds the high bits back into the
    // low ones.
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return (z ^ (z >> 31)) | 1;  // never 0
}

// Takes everything from the plan and `i`, so it makes no difference to the spec which process
// calls it.
MatchResult play(const SimulatePlan& plan, int i) {
    MatchResult r;
    r.index = i;
    r.spec = plan.match(i);
    const MatchOutcome out = playMatch(r.spec, plan.dataDir);
    r.bags1 = out.bags1;
    r.bags2 = out.bags2;
    r.decided = out.decided;
    r.seconds = out.seconds;
    return r;
}

// One result as readLine expects it back. Nine significant digits are enough to restore a float
// exactly, so a time that went through a pipe equals one kept in this process.
std::string line(const MatchResult& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%d %d %d %d %.9g\n", r.index, r.bags1, r.bags2, r.decided ? 1 : 0,
                  static_cast<double>(r.seconds));
    return buf;
}

// The inverse of line(). The spec is not sent but worked out again from the index, which therefore
// has to be in range first; the caller also uses it to index the results. On false, `r` may be
// partly filled.
bool readLine(const SimulatePlan& plan, const std::string& text, MatchResult& r) {
    int decided = 0;
    if (std::sscanf(text.c_str(), "%d %d %d %d %f", &r.index, &r.bags1, &r.bags2, &decided, &r.seconds) != 5)
        return false;
    if (r.index < 0 || r.index >= plan.total()) return false;
    r.decided = decided != 0;
    r.spec = plan.match(r.index);
    return true;
}

bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    // A write to a pipe may take part of the text or be interrupted by a signal, so this goes on
    // from the first byte not yet taken.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

/// One process per job: job k plays matches k, k + jobs, ... and writes one line
/// per match to its pipe; this process gathers them as they come.
bool runForked(const SimulatePlan& plan, int jobs, std::vector<MatchResult>& results,
               const std::function<void(int)>& progress) {
    struct Child {
        pid_t pid;
        int fd;
        std::string pending;
    };
    std::vector<Child> children;
    // A forked child gets a copy of whatever is still in the stdio buffers; emptying them first
    // keeps that text from being printed twice.
    std::fflush(stdout);
    std::fflush(stderr);
    for (int k = 0; k < jobs; ++k) {
        int fds[2];
        if (::pipe(fds) != 0) return false;
        const pid_t pid = ::fork();
        if (pid < 0) return false;
        // The child never leaves this branch: it ends with _exit, so it neither runs the parent's
        // gathering code nor flushes stdio buffers it inherited.
        if (pid == 0) {
            ::close(fds[0]);
            // The read ends of earlier children's pipes came along with the fork. Kept open here,
            // they would let those children go on writing with no one reading if the parent died.
            for (const Child& c : children) ::close(c.fd);
            // With 4 jobs and 10 matches, job 1 plays 1, 5 and 9. Stepping by `jobs` gives each
            // process a near equal share of the matches.
            for (int i = k; i < plan.total(); i += jobs)
                if (!writeAll(fds[1], line(play(plan, i)))) ::_exit(1);
            ::_exit(0);
        }
        ::close(fds[1]);
        // The parent's copy of the write end is closed by now, before the next fork, so the child
        // holds the only one. That is what makes read report the end of the pipe when the child
        // exits.
        children.push_back({pid, fds[0], {}});
    }
    bool ok = true;
    // Pipes that have not reached their end; the loop runs until each child has closed its own.
    int open = jobs;
    int done = 0;
    while (open > 0) {
        // Built anew on each pass, since finished children drop out by having their fd set to -1.
        std::vector<pollfd> polls;
        for (const Child& c : children)
            if (c.fd >= 0) polls.push_back({c.fd, POLLIN, 0});
        if (::poll(polls.data(), polls.size(), -1) < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        for (const pollfd& p : polls) {
            // Any event counts, not just POLLIN: a hang-up must also lead to a read, which fetches
            // what is left and then returns 0.
            if (p.revents == 0) continue;
            Child& c = *std::find_if(children.begin(), children.end(), [&](const Child& c) { return c.fd == p.fd; });
            char buf[4096];
            const ssize_t n = ::read(c.fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            // End of the pipe or a read error. Either way this child is done with, and matches it
            // did not deliver show up as a shortfall in `done`.
            if (n <= 0) {
                ::close(c.fd);
                c.fd = -1;
                --open;
                continue;
            }
            // A read can stop in the middle of a line, so the tail waits here for the next one.
            // After "0 5 3 1 80\n4 2", match 0 is taken and "4 2" stays pending.
            c.pending.append(buf, static_cast<std::size_t>(n));
            std::size_t end;
            while ((end = c.pending.find('\n')) != std::string::npos) {
                MatchResult r;
                if (readLine(plan, c.pending.substr(0, end), r)) results[static_cast<std::size_t>(r.index)] = r;
                else ok = false;
                c.pending.erase(0, end + 1);
                ++done;
                if (progress) progress(done);
            }
        }
    }
    // Collects each child so that none is left a zombie, and catches those that were killed by a
    // signal or could not write their results.
    for (const Child& c : children) {
        int status = 0;
        while (::waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {}
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
    }
    // The count is checked as well as the exit codes, so a run with lost lines is not reported as
    // complete.
    return ok && done == plan.total();
}

/// "adult", or "adult-slow" for a variant of it.
std::string modelName(Players model, Variant variant) {
    std::string name = playersName(model);
    if (variant != Variant::Base) name += std::string("-") + variantName(variant);
    return name;
}

std::string percent(double f) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.0f%%", f * 100);
    return buf;
}

}  // namespace

// Reads the cell number as digits of mixed base, with the map changing fastest, then difficulty,
// model and variant. With the default 6 maps, 3 difficulties, 3 models and 1 variant there are 54
// cells: match 100 is cell 46, so map index 4, difficulty 1 (medium), model 2 (skilled) and
// variant 0. None of the four lists may be empty, as their sizes are divisors.
MatchSpec SimulatePlan::match(int i) const {
    MatchSpec s;
    const int cell = i % cells();
    const int m = static_cast<int>(maps.size());
    const int d = static_cast<int>(difficulties.size());
    s.map = maps[static_cast<std::size_t>(cell % m)];
    s.difficulty = difficulties[static_cast<std::size_t>((cell / m) % d)];
    const int p = static_cast<int>(models.size());
    s.players = models[static_cast<std::size_t>((cell / (m * d)) % p)];
    // Needs no remainder: `cell` is below cells(), so this quotient is below the number of
    // variants.
    s.variant = variants[static_cast<std::size_t>(cell / (m * d * p))];
    // Seeded by the match number, not the cell, so repeats of one cell get different inputs to the
    // seed mix.
    s.seed = matchSeed(seed, i);
    s.threshold = bags;
    s.maxSeconds = maxSeconds;
    return s;
}

bool runPlan(const SimulatePlan& plan, int jobs, std::vector<MatchResult>& results,
             const std::function<void(int)>& progress) {
    // Sized up front so that results can be stored by index in whatever order they arrive.
    results.assign(static_cast<std::size_t>(plan.total()), {});
    // More processes than matches would leave some idle. The inner max keeps the upper bound from
    // falling below the lower one, which clamp does not allow.
    jobs = std::clamp(jobs, 1, std::max(1, plan.total()));
    if (jobs > 1) return runForked(plan, jobs, results, progress);
    for (int i = 0; i < plan.total(); ++i) {
        results[static_cast<std::size_t>(i)] = play(plan, i);
        if (progress) progress(i + 1);
    }
    return true;
}

// Unlike the plain normal interval, this one does not shrink to nothing at 0 or n wins: 10 of 10
// gives about 0.72 to 1, and 5 of 10 about 0.24 to 0.76. With no matches nothing is known, hence 0
// to 1.
Interval wilson(int wins, int n) {
    if (n <= 0) return {0, 1};
    constexpr double z = 1.959963984540054;
    const double p = static_cast<double>(wins) / n;
    const double z2n = z * z / n;
    const double centre = (p + z2n / 2) / (1 + z2n);
    const double half = z * std::sqrt(p * (1 - p) / n + z2n / (4 * n)) / (1 + z2n);
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

// Sums the results per cell, then prints the rows in the order of the plan's lists rather than the
// map's key order. The plan must hold at least one variant.
std::string resultTable(const SimulatePlan& plan, const std::vector<MatchResult>& results) {
    struct Sum {
        int n = 0, wins = 0;
        double seconds = 0, margin = 0;
    };
    std::map<std::tuple<int, int, int, int>, Sum> sums;  // variant, model, map, difficulty
    for (const MatchResult& r : results) {
        Sum& s =
            sums[{static_cast<int>(r.spec.variant), static_cast<int>(r.spec.players), r.spec.map, r.spec.difficulty}];
        ++s.n;
        // A match that was not decided is no win even if player 1 leads, yet it still counts in
        // `n` and so lowers the win rate.
        s.wins += r.decided && r.bags1 > r.bags2 ? 1 : 0;
        s.seconds += r.seconds;
        s.margin += r.bags1 - r.bags2;
    }
    std::ostringstream out;
    char buf[160];
    // Room for the longest name ("skilled-careful") once variants are played.
    const int width = plan.variants.size() > 1 || plan.variants.front() != Variant::Base ? 15 : 8;
    std::snprintf(buf, sizeof buf, "%-*s %-4s %-7s %8s %6s  %-11s %9s %7s\n", width, "model", "map", "bot", "matches",
                  "wins", "95% interval", "length s", "margin");
    out << buf;
    for (Variant variant : plan.variants)
        for (Players model : plan.models)
            for (int map : plan.maps)
                for (int d : plan.difficulties) {
                    const auto it = sums.find({static_cast<int>(variant), static_cast<int>(model), map, d});
                    // Cells without results get no row, so the divisions by `s.n` below never meet
                    // a zero.
                    if (it == sums.end()) continue;
                    const Sum& s = it->second;
                    const Interval ci = wilson(s.wins, s.n);
                    std::snprintf(buf, sizeof buf, "%-*s %-4d %-7s %8d %6s  %4s - %-4s %9.1f %+7.2f\n", width,
                                  modelName(model, variant).c_str(), map + 1, kDifficultyNames[d], s.n,
                                  percent(static_cast<double>(s.wins) / s.n).c_str(), percent(ci.low).c_str(),
                                  percent(ci.high).c_str(), s.seconds / s.n, s.margin / s.n);
                    out << buf;
                }
    return out.str();
}

// No field needs quoting, as each is a number or one of the fixed names. Maps are numbered from 1
// here, as in the options, though the plan counts from 0.
std::string resultCsv(const std::vector<MatchResult>& results) {
    std::string out = "match,model,map,bot,seed,bags_player,bags_bot,decided,seconds\n";
    char buf[160];
    for (const MatchResult& r : results) {
        std::snprintf(buf, sizeof buf, "%d,%s,%d,%s,%llu,%d,%d,%d,%.2f\n", r.index,
                      modelName(r.spec.players, r.spec.variant).c_str(), r.spec.map + 1,
                      kDifficultyNames[r.spec.difficulty], static_cast<unsigned long long>(r.spec.seed), r.bags1,
                      r.bags2, r.decided ? 1 : 0, static_cast<double>(r.seconds));
        out += buf;
    }
    return out;
}

namespace {

// The defaults quoted in this text are typed in by hand; the ones in force are SimulatePlan's
// initialisers and `jobs` in simulateMain, so change both together.
constexpr const char* kUsage =
    "Usage: mazebags simulate [OPTION]...\n"
    "Plays seeded headless matches of the bot against scripted players and prints\n"
    "player 1's win rate (with a 95% Wilson interval), the mean match length in game\n"
    "seconds and the mean bag margin for each player model, map and bot speed.\n"
    "\n"
    "  --matches N      matches per model, map and bot speed (default 200)\n"
    "  --bags N         bags that decide a match (default 5)\n"
    "  --maps LIST      maps to play, 1 to 6, comma-separated (default all)\n"
    "  --bots LIST      bot speeds: easy,medium,hard (default all)\n"
    "  --models LIST    player models: novice, adult, skilled (people of three\n"
    "                   skills, README \"Match simulator\"), casual (the first casual\n"
    "                   model), perfect (shortest route, turning exactly at junction\n"
    "                   centres) (default novice,adult,skilled)\n"
    "  --variants LIST  also play each model as players a little unlike it: slow,\n"
    "                   quick (reactions and timing a quarter longer, shorter),\n"
    "                   sloppy, careful (slips a quarter likelier, rarer), keys (held\n"
    "                   keys instead of taps), base (the model itself), or all\n"
    "                   (default base)\n"
    "  --seed N         seed of the whole run (default 1): the same seed plays the same matches\n"
    "  --jobs N         parallel processes (default one per core)\n"
    "  --csv FILE       also write one line per match to FILE\n"
    "  --data DIR       folder holding scenes/ (default the installed data)\n"
    "  --help           show this help and exit\n";

// Accepts a decimal number only if it takes up the whole text and lies in [low, high]: "12x", ""
// and numbers too big for a long are refused. `value` is overwritten even on failure.
bool parseInt(const std::string& text, long low, long high, long& value) {
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise look like a new one.
    errno = 0;
    value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && end != nullptr && *end == '\0' && errno == 0 && value >= low && value <= high;
}

// Empty text gives no items, and a trailing comma adds none, but "1,,2" gives an empty item in the
// middle, which the option checks then refuse.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> items;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');) items.push_back(item);
    return items;
}

// Returns 2 for a bad command line, apart from the 1 that simulateMain returns when a run or the
// CSV file fails.
int fail(const std::string& message) {
    std::fprintf(stderr, "mazebags simulate: %s\nTry 'mazebags simulate --help'.\n", message.c_str());
    return 2;
}

}  // namespace

int simulateMain(const std::vector<std::string>& args) {
    SimulatePlan plan;
    // hardware_concurrency may return 0 when the number of cores is unknown.
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::string csvFile;
    for (std::size_t a = 0; a < args.size(); ++a) {
        const std::string& opt = args[a];
        if (opt == "--help" || opt == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Past --help each option takes a value, so a last argument standing alone is an error
        // whether or not its name is known.
        if (a + 1 >= args.size()) return fail("unknown option or missing value: " + opt);
        const std::string& v = args[++a];
        long n = 0;
        if (opt == "--matches") {
            if (!parseInt(v, 1, 1000000, n)) return fail("--matches wants a count from 1 to 1000000");
            plan.matchesPerCell = static_cast<int>(n);
        } else if (opt == "--bags") {
            if (!parseInt(v, 1, 1000, n)) return fail("--bags wants a count from 1 to 1000");
            plan.bags = static_cast<int>(n);
        } else if (opt == "--seed") {
            if (!parseInt(v, 0, 0x7fffffff, n)) return fail("--seed wants a number from 0 to 2147483647");
            plan.seed = static_cast<std::uint64_t>(n);
        } else if (opt == "--jobs") {
            if (!parseInt(v, 1, 1024, n)) return fail("--jobs wants a count from 1 to 1024");
            jobs = static_cast<int>(n);
        } else if (opt == "--maps") {
            // A given list replaces the default one instead of adding to it; the other list
            // options do the same.
            plan.maps.clear();
            for (const std::string& m : splitList(v)) {
                if (!parseInt(m, 1, 6, n)) return fail("--maps wants map numbers from 1 to 6");
                plan.maps.push_back(static_cast<int>(n) - 1);
            }
        } else if (opt == "--bots") {
            plan.difficulties.clear();
            for (const std::string& b : splitList(v)) {
                const auto* it = std::find_if(std::begin(kDifficultyNames), std::end(kDifficultyNames),
                                              [&](const char* name) { return b == name; });
                if (it == std::end(kDifficultyNames)) return fail("--bots wants easy, medium or hard");
                plan.difficulties.push_back(static_cast<int>(it - std::begin(kDifficultyNames)));
            }
        } else if (opt == "--models") {
            plan.models.clear();
            for (const std::string& m : splitList(v)) {
                if (m == "perfect") plan.models.push_back(Players::BotAndPerfect);
                else if (m == "casual") plan.models.push_back(Players::BotAndCasual);
                else if (m == "novice") plan.models.push_back(Players::BotAndNovice);
                else if (m == "adult") plan.models.push_back(Players::BotAndAdult);
                else if (m == "skilled") plan.models.push_back(Players::BotAndSkilled);
                else return fail("--models wants perfect, casual, novice, adult or skilled");
            }
        } else if (opt == "--variants") {
            plan.variants.clear();
            for (const std::string& name : splitList(v)) {
                if (name == "all") {
                    // Replaces whatever the list named before "all", so "slow,all" does not play
                    // slow twice.
                    plan.variants.assign(std::begin(kVariants), std::end(kVariants));
                    continue;
                }
                const auto* it = std::find_if(std::begin(kVariants), std::end(kVariants), [&](Variant x) {
                    // variantName gives "" for Base, so it needs a name of its own here; otherwise
                    // an empty item would select it.
                    return name == (x == Variant::Base ? "base" : variantName(x));
                });
                if (it == std::end(kVariants))
                    return fail("--variants wants base, slow, quick, sloppy, careful, keys or all");
                plan.variants.push_back(*it);
            }
        } else if (opt == "--csv") {
            csvFile = v;
        } else if (opt == "--data") {
            plan.dataDir = v;
        } else {
            return fail("unknown option: " + opt);
        }
    }
    // Reached by an empty value such as --maps "". SimulatePlan::match divides by these sizes, and
    // the progress bar by the total.
    if (plan.maps.empty() || plan.difficulties.empty() || plan.models.empty() || plan.variants.empty())
        return fail("empty list of maps, bots, models or variants");

    // The bar is drawn only on a terminal, so output sent to a file or pipe holds just the table.
    const bool terminal = ::isatty(STDOUT_FILENO) != 0;
    const int total = plan.total();
    const auto bar = [&](int done) {
        constexpr int kWidth = 40;
        // Integer division rounds down, so the bar is full only at the last match: 30 of 120 fills
        // 10 of the 40 places.
        const int filled = done * kWidth / total;
        std::printf("\r[%s%s] %d/%d", std::string(static_cast<std::size_t>(filled), '#').c_str(),
                    std::string(static_cast<std::size_t>(kWidth - filled), ' ').c_str(), done, total);
        std::fflush(stdout);
    };
    std::vector<MatchResult> results;
    const bool ok = runPlan(plan, jobs, results, terminal ? std::function<void(int)>(bar) : nullptr);
    if (terminal) std::printf("\r%s\r", std::string(60, ' ').c_str());
    if (!ok) {
        std::fprintf(stderr, "mazebags simulate: a match process failed\n");
        return 1;
    }
    std::fputs(resultTable(plan, results).c_str(), stdout);
    if (!csvFile.empty()) {
        std::ofstream csv(csvFile, std::ios::binary);
        csv << resultCsv(results);
        // A failed open or write leaves the stream in a failed state, so this one check covers
        // both. The table has already been printed by then.
        if (!csv.flush()) {
            std::fprintf(stderr, "mazebags simulate: cannot write %s\n", csvFile.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace sim
