// The save survives every fault short of real corruption. A fault-injecting file
// layer under SQLite fails the N-th write, sync, lock, read, truncate or
// shared-memory map of a play session, for every N the session reaches, with an
// I/O error, a full disk, a busy file or a torn write. After each the game plays
// on, says so at most once, and a reopen finds every commit that was reported
// done, in a file that passes the integrity check. The same layer cuts the power
// at every write of a session: the coins of every commit reported done survive.
#include "support/faulty_vfs.hpp"
#include "support/save_folder.hpp"

#include "engine/base/log.hpp"
#include "engine/prefs/prefs.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

using engine::PrefStore;
using testing_support::FaultyVfs;
using testing_support::FileOp;
namespace fs = std::filesystem;

namespace {

class PrefsFaults : public testing_support::SaveFolderTest {
protected:
    int linesWith(const std::string& fragment) const {
        return static_cast<int>(std::count_if(log_.lines().begin(), log_.lines().end(), [&](const std::string& l) {
            return l.find(fragment) != std::string::npos;
        }));
    }
};

constexpr int kFrames = 12;
// Every third frame also earns coins, a key that must survive a power cut.
constexpr int kCoinEvery = 3;
bool coinKey(std::string_view key) { return key == "silverCoinC"; }

struct Session {
    int done = 0;       // the last frame whose commit was reported done (0 for none)
    int coinsDone = 0;  // the coins of the last such commit that held coins
    std::uint64_t synced = 0;
};

/// A play session: a save opened, then frames that each change a few keys and
/// commit.
Session playSession(const std::string& path, engine::Log& log) {
    PrefStore store(log);
    store.setPreciousKeys(coinKey);
    store.open(path);
    Session s;
    for (int frame = 1; frame <= kFrames; ++frame) {
        for (int k = 0; k < 4; ++k) store.setInt("key" + std::to_string(k), frame);
        store.setString("name",
                        "frame " + std::to_string(frame) + std::string(static_cast<std::size_t>(frame) * 300, 'x'));
        if (frame % kCoinEvery == 0) store.setInt("silverCoinC", frame * 10);
        if (store.commit() && store.backing() == PrefStore::Backing::File) {
            s.done = frame;
            if (frame % kCoinEvery == 0) s.coinsDone = frame * 10;
        }
    }
    s.synced = store.syncedCommits();
    return s;
}

/// What a reopen must find: a sound file (not set aside) holding one whole frame,
/// no older than `done`.
std::string checkReopened(const std::string& path, int done) {
    engine::Log log;
    log.setEcho(false);
    PrefStore again(log);
    if (!again.open(path)) return "the save did not reopen: " + (log.lines().empty() ? "" : log.lines().back());
    if (!again.setAsidePath().empty()) return "the save was set aside on reopen: " + log.lines().back();
    const int frame = again.getInt("key0", 0);
    if (frame < done)
        return "frame " + std::to_string(done) + " was reported saved but the file holds " + std::to_string(frame);
    for (int k = 1; k < 4; ++k)
        if (again.getInt("key" + std::to_string(k), -1) != frame) return "a commit was saved in part";
    if (frame > 0 && again.getString("name").rfind("frame " + std::to_string(frame) + "x", 0) != 0)
        return "the string of the frame is missing";
    if (again.getInt("silverCoinC", 0) != frame / kCoinEvery * kCoinEvery * 10)
        return "the coins are not those of frame " + std::to_string(frame);
    return {};
}

// The errors each operation can really give: a lock is busy or fails, a write or
// a sync fails or finds the disk full.
struct Fault {
    FileOp op;
    const char* what;
    int rc;
    bool torn = false;
};
const Fault kFaults[] = {
    {FileOp::Write, "an I/O error at write", SQLITE_IOERR_WRITE},
    {FileOp::Write, "a full disk at write", SQLITE_FULL},
    {FileOp::Write, "a torn write", SQLITE_IOERR_WRITE, true},
    {FileOp::Sync, "an I/O error at sync", SQLITE_IOERR_FSYNC},
    {FileOp::Sync, "a full disk at sync", SQLITE_FULL},
    {FileOp::Lock, "an I/O error at lock", SQLITE_IOERR_LOCK},
    {FileOp::Lock, "a busy file at lock", SQLITE_BUSY},
    {FileOp::Read, "an I/O error at read", SQLITE_IOERR_READ},
    {FileOp::Truncate, "an I/O error at truncate", SQLITE_IOERR_TRUNCATE},
    {FileOp::ShmMap, "a failed shared-memory map", SQLITE_IOERR_SHMMAP},
};
constexpr FileOp kOps[] = {FileOp::Write, FileOp::Sync, FileOp::Lock, FileOp::Read, FileOp::Truncate, FileOp::ShmMap};

}  // namespace

TEST_F(PrefsFaults, EveryFailedWriteSyncOrLockOfASessionLosesNothingReported) {
    FaultyVfs vfs;
    for (const bool existing : {false, true}) {
        // Count what a session does, on a new save and on one that already exists.
        auto prepare = [&] {
            fs::remove_all(dir_);
            fs::create_directories(dir_);
            if (existing) {
                engine::Log quiet;
                quiet.setEcho(false);
                PrefStore store(quiet);
                store.open(file());
                store.setInt("key0", 0);
                store.commit();
            }
        };
        prepare();
        vfs.clear();
        engine::Log quiet;
        quiet.setEcho(false);
        const Session clean = playSession(file(), quiet);
        ASSERT_EQ(clean.done, kFrames);
        EXPECT_EQ(clean.synced, static_cast<std::uint64_t>(kFrames / kCoinEvery))
            << "only the commits that hold coins are synced";
        int counts[std::size(kOps)];
        for (const FileOp op : kOps) counts[static_cast<int>(op)] = vfs.count(op);
        ASSERT_GT(counts[0], kFrames);

        for (const auto& fault : kFaults) {
            for (int n = 1; n <= counts[static_cast<int>(fault.op)]; ++n) {
                SCOPED_TRACE(std::string(existing ? "an existing save, " : "a new save, ") + fault.what + " " +
                             std::to_string(n));
                prepare();
                log_.clear();
                vfs.setTornWrites(fault.torn);
                vfs.failAt(fault.op, n, fault.rc);
                const int done = playSession(file(), log_).done;
                vfs.setTornWrites(false);
                vfs.clear();
                EXPECT_LE(linesWith("cannot save"), 1) << "saving stopped is said once";
                EXPECT_EQ(linesWith("cannot save"), linesWith("saved to")) << "and so is saving again";
                EXPECT_EQ(linesWith("moved to"), 0) << "nothing is set aside for a fault that passes: "
                                                    << (log_.lines().empty() ? "" : log_.lines().front());
                EXPECT_EQ(linesWith("will not be kept"), 0) << "the game keeps saving";
                EXPECT_GE(done, kFrames - 1) << "every frame after the fault is saved";
                EXPECT_EQ(checkReopened(file(), done), "");
            }
        }
    }
}

TEST_F(PrefsFaults, AFullDiskDuringPlayIsReportedOnceWithItsReasonAndSavingResumes) {
    FaultyVfs vfs;
    auto game = std::make_unique<PrefStore>(log_);
    PrefStore& store = *game;
    ASSERT_TRUE(store.open(file()));
    store.setInt("silverCoinC", 1);
    ASSERT_TRUE(store.commit());

    vfs.failAt(FileOp::Write, 1, SQLITE_FULL, /*sticky=*/true);
    for (int frame = 0; frame < 100; ++frame) {
        store.setInt("silverCoinC", 100 + frame);
        EXPECT_FALSE(store.commit());
        store.commitIfDue();
    }
    EXPECT_FALSE(store.saving());
    ASSERT_EQ(linesWith("PREFS:"), 1) << "one line while the disk stays full";
    EXPECT_NE(log_.lines().back().find("database or disk is full"), std::string::npos)
        << "the commit's own reason, not the rollback's: " << log_.lines().back();
    EXPECT_EQ(store.getInt("silverCoinC", 0), 199) << "the game plays on from memory";

    vfs.clear();
    EXPECT_TRUE(store.commit());
    EXPECT_TRUE(store.saving());
    EXPECT_EQ(linesWith("PREFS:"), 2);
    EXPECT_NE(log_.lines().back().find("saved to " + file() + " again"), std::string::npos) << log_.lines().back();
    game.reset();  // the game quits
    PrefStore again(log_);
    ASSERT_TRUE(again.open(file()));
    EXPECT_EQ(again.getInt("silverCoinC", 0), 199);
}

TEST_F(PrefsFaults, ASaveOnAFullDiskAtStartUpKeepsItsProgress) {
    {
        PrefStore store(log_);
        ASSERT_TRUE(store.open(file()));
        store.setInt("silverCoinC", 777);
        ASSERT_TRUE(store.commit());
    }
    FaultyVfs vfs;
    vfs.failAt(FileOp::Write, 1, SQLITE_FULL, /*sticky=*/true);
    PrefStore store(log_);
    EXPECT_TRUE(store.open(file()));
    EXPECT_EQ(store.getInt("silverCoinC", 0), 777) << "the progress is loaded";
    store.setInt("silverCoinC", 800);
    EXPECT_FALSE(store.commit());
    EXPECT_TRUE(store.setAsidePath().empty());
    EXPECT_EQ(linesWith("moved to"), 0);
    vfs.clear();
    EXPECT_TRUE(store.commit()) << "saved once space is back";
    engine::Log log;
    PrefStore again(log);
    again.open(file());
    EXPECT_EQ(again.getInt("silverCoinC", 0), 800);
}

TEST_F(PrefsFaults, ASaveThatCannotBeWrittenOpensReadOnlyWithItsProgress) {
    {
        PrefStore store(log_);
        ASSERT_TRUE(store.open(file()));
        store.setInt("silverCoinC", 777);
        ASSERT_TRUE(store.commit());
    }
    const auto before = fs::last_write_time(file());
    FaultyVfs vfs;
    vfs.setReadOnly(true);
    log_.clear();
    PrefStore store(log_);
    EXPECT_FALSE(store.open(file()));
    EXPECT_EQ(store.backing(), PrefStore::Backing::ReadOnly);
    EXPECT_EQ(store.getInt("silverCoinC", 0), 777);
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_NE(log_.lines()[0].find("cannot be written"), std::string::npos) << log_.lines()[0];
    EXPECT_NE(log_.lines()[0].find("nothing new will be kept"), std::string::npos) << log_.lines()[0];
    store.setInt("silverCoinC", 5);
    EXPECT_EQ(store.getInt("silverCoinC", 0), 5) << "play goes on in memory";
    EXPECT_FALSE(store.commit());
    EXPECT_EQ(log_.lines().size(), 1u) << "and says nothing more";
    EXPECT_FALSE(fs::exists(file() + ".corrupt-1"));
    EXPECT_EQ(fs::last_write_time(file()), before);
}

TEST_F(PrefsFaults, APowerCutAtAnyWriteKeepsEveryCoinCommitReportedDone) {
    FaultyVfs vfs;
    engine::Log quiet;
    quiet.setEcho(false);
    auto prepare = [&] {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        PrefStore store(quiet);
        store.open(file());
        for (int k = 0; k < 4; ++k) store.setInt("key" + std::to_string(k), 0);
        store.commit();
    };
    prepare();
    vfs.clear();
    vfs.trackSyncs();
    ASSERT_EQ(playSession(file(), quiet).done, kFrames);
    const int writes = vfs.count(FileOp::Write);
    vfs.restoreAfterPowerCut(1);  // no cut: ends the tracking
    int lostInAll = 0;
    for (int n = 1; n <= writes + 1; ++n) {
        // The disk keeps nothing it was not made to sync, or a random part of it.
        for (const unsigned seed : {0u, static_cast<unsigned>(n)}) {
            SCOPED_TRACE("the power goes at write " + std::to_string(n) + ", seed " + std::to_string(seed));
            prepare();
            vfs.clear();
            vfs.trackSyncs();
            vfs.cutPowerAt(FileOp::Write, n);
            const Session s = playSession(file(), quiet);
            EXPECT_EQ(vfs.powerIsOff(), n <= writes);
            vfs.restoreAfterPowerCut(seed);
            lostInAll += vfs.writesLost();
            vfs.clear();
            EXPECT_EQ(checkReopened(file(), 0), "") << "a whole frame, sound";
            engine::Log log;
            log.setEcho(false);
            PrefStore again(log);
            again.open(file());
            EXPECT_GE(again.getInt("silverCoinC", 0), s.coinsDone) << "coins reported saved were lost";
        }
    }
    EXPECT_GT(lostInAll, writes) << "the cuts lost hardly any write; they proved little";
}
