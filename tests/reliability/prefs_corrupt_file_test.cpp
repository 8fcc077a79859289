// A damaged save never stops the game. Each case damages a real save the way
// saves get damaged (a file of zeros after a power cut, a bad header, a file cut
// short in the middle of a page, one page of garbage, stray journal files), then
// starts the real game binary on it: the game must run, a save it cannot read is
// renamed beside it byte for byte (never deleted) with a "PREFS:" line saying
// where it went, a save it can still read keeps every value, and one it can read
// but not write is loaded and left exactly as it was.
#include "reliability/child_process.hpp"
#include "support/file_bytes.hpp"

#include "engine/base/log.hpp"
#include "engine/prefs/prefs.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;
using testing_support::bytesOf;

namespace {

void overwrite(const fs::path& path, std::streamoff at, const std::string& bytes) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(at);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string garbage(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out(n, '\0');
    for (auto& c : out) c = static_cast<char>(rng());
    return out;
}

constexpr std::size_t kPage = 4096;  // SQLite's default page size, which the store uses

/// A save of several pages, written by the store itself: silverCoinC = 777 and
/// 200 more keys, so a damaged page in the middle hits real data.
void writeSave(const fs::path& path) {
    engine::Log log;
    log.setEcho(false);
    engine::PrefStore store(log);
    ASSERT_TRUE(store.open(path.string()));
    store.setInt("silverCoinC", 777);
    for (int i = 0; i < 200; ++i) store.setString("key" + std::to_string(i), std::string(100, 'a' + i % 26));
    ASSERT_TRUE(store.commit());
}

/// A save whose last frames are still only in the journal: the durability writer
/// killed after it reported 20 ended frames. Returns the frame it reported last.
int writeSaveWithLiveJournal(const fs::path& path) {
    const auto child = reliability::spawnChild(MAZEBAGS_PREFS_WRITER, {path.string()});
    std::string seen;
    char buffer[256];
    while (std::count(seen.begin(), seen.end(), '\n') < 20) {
        const ssize_t n = ::read(child.out, buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    ::kill(child.pid, SIGKILL);
    ::close(child.out);
    reliability::waitChild(child.pid);
    seen.resize(seen.rfind('\n'));
    return std::stoi(seen.substr(seen.rfind('\n') + 1));
}

enum class Outcome {
    SetAside,  // unreadable: moved aside, the game starts from defaults
    Kept,      // still readable: used as it is, every value kept
    ReadOnly,  // readable but not writable: loaded, left byte for byte, nothing new kept
};

struct Damage {
    const char* what;
    void (*apply)(const fs::path& db);
    Outcome outcome;
};

const Damage kDamages[] = {
    {"a file of zeros the size of the save (power cut before the data reached the disk)",
     [](const fs::path& db) { overwrite(db, 0, std::string(fs::file_size(db), '\0')); }, Outcome::SetAside},
    {"a bad header", [](const fs::path& db) { overwrite(db, 0, "this is no save file at all"); }, Outcome::SetAside},
    {"cut short in the middle of a page", [](const fs::path& db) { fs::resize_file(db, 2 * kPage + kPage / 2); },
     Outcome::SetAside},
    {"one page in the middle overwritten with garbage",
     [](const fs::path& db) { overwrite(db, 2 * kPage, garbage(kPage, 3)); }, Outcome::SetAside},
    {"the last page overwritten with garbage",
     [](const fs::path& db) {
         overwrite(db, static_cast<std::streamoff>(fs::file_size(db) - kPage), garbage(kPage, 4));
     },
     Outcome::SetAside},
    {"a bad header with a -wal and a -shm beside it",
     [](const fs::path& db) {
         overwrite(db, 0, "this is no save file at all");
         std::ofstream(db.string() + "-wal", std::ios::binary) << garbage(3 * kPage, 5);
         std::ofstream(db.string() + "-shm", std::ios::binary) << garbage(32768, 6);
     },
     Outcome::SetAside},
    {"a header asking for a newer writer (SQLite reads the file but will not write it)",
     [](const fs::path& db) { overwrite(db, 18, std::string(1, '\x03')); }, Outcome::ReadOnly},
    {"a stray -wal that belongs to no save",
     [](const fs::path& db) { std::ofstream(db.string() + "-wal", std::ios::binary) << garbage(5000, 7); },
     Outcome::Kept},
    {"an empty file (SQLite reads it as an empty save)", [](const fs::path& db) { fs::resize_file(db, 0); },
     Outcome::Kept},
};

class CorruptSave : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("mazebags-corrupt-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    struct Run {
        int status = -1;
        std::string log;  // the --log file
        std::string stderrText;
    };

    /// The real game, headless, two frames, on the save at `db`; it also stores
    /// goldCoinC = 5, so the test can see that the save it plays on works.
    Run startGame(const fs::path& db) const {
        Run run;
        const std::string logFile = (dir_ / "game.log").string();
        const std::string errFile = (dir_ / "game.err").string();
        const auto child = reliability::spawnChild(MAZEBAGS_GAME_BINARY,
                                                   {"--headless", "--frames", "2", "--prefs", db.string(), "--log",
                                                    logFile, "--set", "goldCoinC=5"},
                                                   errFile,
                                                   {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                                    "XDG_DATA_HOME=" + (dir_ / "xdg").string()});
        if (child.pid < 0) return run;
        reliability::readAll(child.out);
        ::close(child.out);
        run.status = reliability::waitChild(child.pid);
        run.log = bytesOf(logFile);
        run.stderrText = bytesOf(errFile);
        return run;
    }

    fs::path dir_;
};

/// The line of `log` that contains `fragment`, or empty.
std::string lineWith(const std::string& log, const std::string& fragment) {
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.find(fragment) != std::string::npos) return line;
    return {};
}

}  // namespace

TEST_F(CorruptSave, TheGameStartsSetsAnUnreadableSaveAsideAndSaysWhere) {
    for (const auto& damage : kDamages) {
        SCOPED_TRACE(damage.what);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const fs::path db = dir_ / "prefs.db";
        writeSave(db);
        ASSERT_GT(fs::file_size(db), 4 * kPage) << "the save should span several pages";
        damage.apply(db);
        const std::string damaged = bytesOf(db);
        const bool hadWal = fs::exists(db.string() + "-wal");
        const std::string damagedWal = hadWal ? bytesOf(db.string() + "-wal") : "";

        const Run run = startGame(db);
        ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
            << "the game did not start and end normally (status " << run.status << "):\n"
            << run.stderrText;

        const fs::path aside = db.string() + ".corrupt-1";
        engine::Log log;
        log.setEcho(false);
        engine::PrefStore after(log);
        if (damage.outcome == Outcome::ReadOnly) {
            const std::string line = lineWith(run.log, "PREFS:");
            EXPECT_NE(line.find("cannot be written"), std::string::npos) << "one line says so; the log:\n" << run.log;
            EXPECT_FALSE(fs::exists(aside)) << "a readable save stays where it is";
            EXPECT_EQ(bytesOf(db), damaged) << "untouched";
            EXPECT_FALSE(after.open(db.string()));
            EXPECT_EQ(after.backing(), engine::PrefStore::Backing::ReadOnly);
            EXPECT_EQ(after.getInt("silverCoinC", 0), 777) << "its progress is there to play with";
            continue;
        }
        ASSERT_TRUE(after.open(db.string()));
        EXPECT_TRUE(after.setAsidePath().empty()) << "the save the game left behind is sound";
        EXPECT_EQ(after.getInt("goldCoinC", 0), 5) << "the game saves again after the damage";

        if (damage.outcome == Outcome::SetAside) {
            const std::string line = lineWith(run.log, "moved to " + aside.string());
            EXPECT_EQ(line.rfind("PREFS: ", 0), 0u) << "one PREFS line names where the save went; the log:\n"
                                                    << run.log;
            EXPECT_NE(line.find(db.string()), std::string::npos) << "and which save it was";
            EXPECT_NE(run.stderrText.find(line), std::string::npos) << "the same line on standard error";
            ASSERT_TRUE(fs::exists(aside)) << "renamed, never deleted";
            EXPECT_EQ(bytesOf(aside), damaged) << "the save set aside is the damaged file, untouched";
            if (hadWal) {
                EXPECT_EQ(bytesOf(aside.string() + "-wal"), damagedWal) << "its -wal went with it";
                EXPECT_TRUE(fs::exists(aside.string() + "-shm")) << "its -shm went with it";
            }
            EXPECT_EQ(after.getInt("silverCoinC", 0), 0) << "the game starts from defaults";
        } else {
            EXPECT_FALSE(fs::exists(aside)) << "a readable save stays where it is";
            EXPECT_EQ(lineWith(run.log, "PREFS:"), "") << "and draws no complaint";
            if (!damaged.empty()) {
                EXPECT_EQ(after.getInt("silverCoinC", 0), 777) << "with every value";
            }
        }
    }
}

TEST_F(CorruptSave, AGarbledJournalIndexAfterACrashLosesNothing) {
    // A crash leaves the journal (-wal) holding the newest frames and its index
    // (-shm) possibly garbled; SQLite must rebuild the index from the journal.
    fs::create_directories(dir_);
    const fs::path db = dir_ / "prefs.db";
    const int lastEnded = writeSaveWithLiveJournal(db);
    ASSERT_TRUE(fs::exists(db.string() + "-wal"));
    std::ofstream(db.string() + "-shm", std::ios::binary | std::ios::trunc) << garbage(32768, 8);

    const Run run = startGame(db);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.stderrText;
    EXPECT_EQ(lineWith(run.log, "PREFS:"), "") << run.log;
    EXPECT_FALSE(fs::exists(db.string() + ".corrupt-1"));
    engine::Log log;
    log.setEcho(false);
    engine::PrefStore after(log);
    ASSERT_TRUE(after.open(db.string()));
    EXPECT_GE(after.getInt("frame", 0), lastEnded) << "the frames in the journal survived";
    EXPECT_EQ(after.getInt("goldCoinC", 0), 5);
}
