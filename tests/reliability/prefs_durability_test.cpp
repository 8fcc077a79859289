// Durability of the save: a child process plays frames that each write a known
// set of values, and is killed with SIGKILL at random moments (while starting,
// while recovering the last run's journal, in the middle of a commit, between
// frames). After every kill the save must hold exactly the values of one frame,
// that frame no older than the last one the child reported as ended, and the
// file must never need setting aside.
#include "reliability/child_process.hpp"
#include "reliability/frame_values.hpp"

#include "engine/base/log.hpp"
#include "engine/prefs/prefs.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;
using reliability::Values;

namespace {

constexpr int kRounds = 240;

fs::path freshDir(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("mazebags-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string fileText(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

/// The save as the game sees it at its next start.
Values reopenWithStore(const std::string& path, std::string& problem) {
    engine::Log log;
    log.setEcho(false);
    engine::PrefStore store(log);
    if (!store.open(path) || !store.setAsidePath().empty())
        problem = "the store refused the save: " + (log.lines().empty() ? std::string() : log.lines().back());
    return store.all();
}

/// The save read without writing anything, so the next child starts beside the
/// journal exactly as the killed one left it and has to recover it.
Values readUntouched(const std::string& path, std::string& problem) {
    Values held;
    if (!fs::exists(path)) return held;  // killed before the store made the file
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        problem = std::string("cannot open read-only: ") + sqlite3_errmsg(db);
        sqlite3_close(db);
        return held;
    }
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        if (text == nullptr || std::string(text) != "ok")
            problem = "integrity_check: " + std::string(text ? text : "?");
    } else {
        problem = std::string("integrity_check failed: ") + sqlite3_errmsg(db);
    }
    sqlite3_finalize(check);
    sqlite3_stmt* all = nullptr;
    if (problem.empty() &&
        sqlite3_prepare_v2(db, "SELECT key, kind, ival, sval FROM prefs", -1, &all, nullptr) == SQLITE_OK) {
        while (sqlite3_step(all) == SQLITE_ROW) {
            const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
            if (sqlite3_column_int(all, 1) == 0) {
                held[key] = static_cast<std::int32_t>(sqlite3_column_int64(all, 2));
            } else {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(all, 3));
                held[key] = std::string(text != nullptr ? text : "");
            }
        }
    }
    // Before the first commit the table may not exist yet; that is an empty save.
    sqlite3_finalize(all);
    sqlite3_close(db);
    return held;
}

std::string describe(int status) {
    if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

}  // namespace

TEST(PrefsDurability, EveryEndedFrameSurvivesSigkillAtRandomMoments) {
    const fs::path dir = freshDir("durability");
    const std::string path = (dir / "prefs.db").string();
    const std::string errors = (dir / "writer.err").string();

    std::random_device entropy;
    const char* fixed = std::getenv("MAZEBAGS_DURABILITY_SEED");
    const unsigned seed = fixed != nullptr ? static_cast<unsigned>(std::strtoul(fixed, nullptr, 10)) : entropy();
    SCOPED_TRACE("MAZEBAGS_DURABILITY_SEED=" + std::to_string(seed));
    std::mt19937 rng(seed);

    int kills = 0;
    int losses = 0;
    int stored = 0;  // the frame the save held after the previous kill
    int killedWhileStarting = 0;
    for (int round = 0; round < kRounds && !::testing::Test::HasFailure(); ++round) {
        SCOPED_TRACE("kill " + std::to_string(round + 1));
        const reliability::Child child = reliability::spawnChild(MAZEBAGS_PREFS_WRITER, {path}, errors);
        ASSERT_GT(child.pid, 0) << "cannot start " << MAZEBAGS_PREFS_WRITER;

        // A quarter of the kills land while the child starts (opening, checking and
        // recovering the save); the rest after 1..40 ended frames plus up to 2 ms.
        const int waitLines = rng() % 4 == 0 ? 0 : 1 + static_cast<int>(rng() % 40);
        const auto delay = static_cast<useconds_t>(rng() % 2000);
        std::string seen;
        int lines = 0;
        char buffer[512];
        while (lines < waitLines) {
            const ssize_t n = ::read(child.out, buffer, sizeof buffer);
            if (n <= 0) break;
            seen.append(buffer, static_cast<std::size_t>(n));
            lines = static_cast<int>(std::count(seen.begin(), seen.end(), '\n'));
        }
        if (delay > 0) ::usleep(delay);
        ::kill(child.pid, SIGKILL);
        seen += reliability::readAll(child.out);
        ::close(child.out);
        const int status = reliability::waitChild(child.pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself (" << describe(status) << "): " << fileText(errors);
        ++kills;

        int lastEnded = stored;  // nothing reported: it continued from the stored frame
        std::istringstream in(seen);
        for (std::string line; std::getline(in, line);) lastEnded = std::stoi(line);
        if (seen.empty()) ++killedWhileStarting;

        // Alternate between the game's own reopen (which also checkpoints the
        // journal away) and an untouched read that leaves the journal in place.
        std::string problem;
        const Values held = round % 2 == 0 ? reopenWithStore(path, problem) : readUntouched(path, problem);
        ASSERT_EQ(problem, "");
        ASSERT_EQ(reliability::checkFrame(held), "") << "not the state of any one frame";
        const auto frame = held.find("frame");
        const int k = frame == held.end() ? 0 : std::get<std::int32_t>(frame->second);
        if (k < lastEnded) ++losses;
        EXPECT_GE(k, lastEnded) << "frames that had ended were lost";
        EXPECT_LE(k, lastEnded + 1) << "the save holds a frame that was never written";
        for (const auto& entry : fs::directory_iterator(dir))
            EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos)
                << "the save was set aside: " << entry.path();
        stored = k;
    }
    EXPECT_GE(kills, 200);
    EXPECT_EQ(losses, 0);
    EXPECT_GT(stored, kills) << "the children hardly wrote anything; the kills proved little";
    std::printf("[ durability ] %d kills (%d while starting), %d frames kept, %d losses, seed %u\n", kills,
                killedWhileStarting, stored, losses, seed);
    RecordProperty("kills", kills);
    RecordProperty("framesKept", stored);
    RecordProperty("losses", losses);
    fs::remove_all(dir);
}
