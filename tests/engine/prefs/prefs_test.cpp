// The preference store: reads with their own defaults, write-through, and values
// that survive the process, a SIGKILL right after a frame, and a corrupt file.
#include "engine/objects/engine.hpp"
#include "engine/prefs/prefs.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("mazebags-prefs-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        log_.setEcho(false);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string file() const { return (dir_ / "prefs.db").string(); }

    fs::path dir_;
    Log log_;
};

/// Runs `body` in a child process that ends with SIGKILL; returns once it is gone.
template <class Fn>
void inKilledChild(Fn body) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        body();
        ::raise(SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

}  // namespace

TEST_F(PrefsTest, ReadsNameTheirOwnDefaultsAndKindsDoNotMix) {
    PrefStore store(log_);
    EXPECT_EQ(store.getInt("CollectThreshold", 3), 3);
    EXPECT_EQ(store.getInt("MapIndexNo", -1), -1) << "the same absent key, another default";
    EXPECT_EQ(store.getString("p1Name", "Player 1"), "Player 1");
    EXPECT_EQ(store.getString("p1Name"), "");
    EXPECT_FALSE(store.has("AudioSet"));

    store.setInt("AudioSet", 0);
    EXPECT_TRUE(store.has("AudioSet")) << "present even when 0";
    EXPECT_EQ(store.getInt("AudioSet", 1), 0) << "write-through: seen at once";

    // A key read with the other kind gives that read's default.
    store.setString("Player1Skin", "catSkin");
    EXPECT_EQ(store.getInt("Player1Skin", 5), 5);
    EXPECT_EQ(store.getString("AudioSet", "none"), "none");
    // Writing the other kind replaces the value.
    store.setInt("Player1Skin", 2);
    EXPECT_EQ(store.getInt("Player1Skin", 5), 2);
    EXPECT_EQ(store.getString("Player1Skin", "x"), "x");
}

TEST_F(PrefsTest, ValuesSurviveIntoASecondProcess) {
    inKilledChild([&] {
        Log quiet;
        quiet.setEcho(false);
        PrefStore store(quiet);
        store.open(file());
        store.setInt("silverCoinC", 250);
        store.setString("p1Name", "Zoë ☺");
        store.setInt("GlobalPlayPressed", -7);
        store.commit();
    });
    PrefStore again(log_);
    ASSERT_TRUE(again.open(file()));
    EXPECT_EQ(again.getInt("silverCoinC", 0), 250);
    EXPECT_EQ(again.getString("p1Name"), "Zoë ☺");
    EXPECT_EQ(again.getInt("GlobalPlayPressed", 0), -7);
}

TEST_F(PrefsTest, NothingCommittedIsLostWhenKilledRightAfterAFrame) {
    // Each frame of the real engine commits the keys it changed; kill it straight after.
    inKilledChild([&] {
        Engine e;
        e.log.setEcho(false);
        e.prefs.open(file());
        for (int frame = 1; frame <= 30; ++frame) {
            e.prefs.setInt("frame", frame);
            e.prefs.setInt("goldCoinC", frame * 10);
            e.runFrame(1.0f / 60);
        }
        e.prefs.setInt("frame", 999);  // written during a frame that never ended
        ::raise(SIGKILL);
    });
    PrefStore again(log_);
    ASSERT_TRUE(again.open(file()));
    EXPECT_EQ(again.getInt("frame", 0), 30);
    EXPECT_EQ(again.getInt("goldCoinC", 0), 300);
    EXPECT_TRUE(again.setAsidePath().empty());
}

TEST_F(PrefsTest, UnchangedWritesAreNotDirty) {
    PrefStore store(log_);
    ASSERT_TRUE(store.open(file()));
    store.setInt("a", 1);
    store.setString("b", "x");
    EXPECT_TRUE(store.dirty());
    EXPECT_TRUE(store.commit());
    store.setInt("a", 1);
    store.setString("b", "x");
    EXPECT_FALSE(store.dirty());
}

TEST_F(PrefsTest, ACorruptFileIsSetAsideAndTheGameStartsFromDefaults) {
    {
        PrefStore store(log_);
        ASSERT_TRUE(store.open(file()));
        store.setInt("silverCoinC", 5);
        store.commit();
    }
    {
        std::fstream f(file(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(0);
        f << "this is no database header at all";
    }
    std::ofstream(file() + "-wal") << "stale";

    PrefStore store(log_);
    EXPECT_TRUE(store.open(file()));
    EXPECT_EQ(store.getInt("silverCoinC", 0), 0);
    ASSERT_FALSE(store.setAsidePath().empty());
    EXPECT_TRUE(fs::exists(store.setAsidePath())) << "renamed, never deleted";
    EXPECT_TRUE(fs::exists(store.setAsidePath() + "-wal"));
    EXPECT_TRUE(log_.contains("moved to " + store.setAsidePath()));
    // The fresh file works.
    store.setInt("silverCoinC", 9);
    EXPECT_TRUE(store.commit());
}
