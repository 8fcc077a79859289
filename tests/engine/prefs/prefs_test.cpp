// The preference store: reads with their own defaults, write-through, and values
// that survive the process, a SIGKILL right after a frame, and a corrupt file.
#include "engine/prefs/prefs.hpp"
#include "engine/objects/dump.hpp"
#include "engine/objects/engine.hpp"
#include "support/save_folder.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace engine;
namespace fs = std::filesystem;

namespace {

using PrefsTest = testing_support::SaveFolderTest;

/// Runs `body` in a child process that ends with SIGKILL; returns once it is gone.
template <class Fn>
void inKilledChild(Fn body) {
    // fork returns 0 in the child and the child's id in the parent. The child leaves by the
    // signal, or by _exit should that fail, and so never returns into the test runner.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        body();
        ::raise(SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Death by SIGKILL is the sign that the body got as far as it should; a body that crashed or
    // exited early fails here.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

}  // namespace

TEST_F(PrefsTest, ReadsNameTheirOwnDefaultsAndKindsDoNotMix) {
    // No open() here: the store answers from memory, without a file.
    PrefStore store(log_);
    EXPECT_EQ(store.getInt("CollectThreshold", 3), 3);
    EXPECT_EQ(store.getInt("MapIndexNo", -1), -1) << "the same absent key, another default";
    EXPECT_EQ(store.getString("p1Name", "Player 1"), "Player 1");
    // The default passed to the read above was not stored by it, so this read falls back to its
    // own, the empty string.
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
    // The string went when the number was written: a key holds one value of one kind, not one of
    // each.
    EXPECT_EQ(store.getString("Player1Skin", "x"), "x");
}

TEST_F(PrefsTest, ValuesSurviveIntoASecondProcess) {
    // The store is destroyed when the body returns, before the kill, so this covers an orderly
    // close. The next test kills the process with the store still open.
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
        e.log().setEcho(false);
        e.prefs().open(file());
        for (int frame = 1; frame <= 30; ++frame) {
            // No commit() in the loop: runFrame does it. After frame 30 the file holds 30 and 300.
            e.prefs().setInt("frame", frame);
            e.prefs().setInt("goldCoinC", frame * 10);
            e.runFrame(1.0f / 60);
        }
        e.prefs().setInt("frame", 999);  // written during a frame that never ended
        ::raise(SIGKILL);
    });
    PrefStore again(log_);
    ASSERT_TRUE(again.open(file()));
    // The 999 was set after the last frame, so no commit carried it to the file.
    EXPECT_EQ(again.getInt("frame", 0), 30);
    EXPECT_EQ(again.getInt("goldCoinC", 0), 300);
    // What a killed process leaves behind must be recovered, not mistaken for a corrupt save and
    // moved away.
    EXPECT_TRUE(again.setAsidePath().empty());
}

TEST_F(PrefsTest, UnchangedWritesAreNotDirty) {
    PrefStore store(log_);
    ASSERT_TRUE(store.open(file()));
    store.setInt("a", 1);
    store.setString("b", "x");
    EXPECT_TRUE(store.dirty());
    EXPECT_TRUE(store.commit());
    // The values equal those just committed, so neither write may mark its key as changed.
    store.setInt("a", 1);
    store.setString("b", "x");
    EXPECT_FALSE(store.dirty());
}

TEST_F(PrefsTest, TheAfterCommitHookRunsOnlyWhenACommitWroteSomething) {
    // The browser copies the save to its storage from this hook: once per commit
    // that changed the file, never on an idle frame.
    Engine e;
    e.log().setEcho(false);
    ASSERT_TRUE(e.prefs().open(file()));
    int copies = 0;
    e.prefs().setAfterCommit([&] { ++copies; });
    struct Step {
        const char* what;
        std::function<void()> change;
        // The running total of hook calls once the step's frame is over, not the calls of that
        // step alone.
        int copiesAfter;
    };
    const Step steps[] = {
        {"a frame that changes a key", [&] { e.prefs().setInt("silverCoinC", 100); }, 1},
        {"a frame that changes nothing", [] {}, 1},
        {"a frame that writes the value already there", [&] { e.prefs().setInt("silverCoinC", 100); }, 1},
        {"two keys in one frame",
         [&] {
             // Both writes change something, since the first key held 100 and the second did not
             // exist. The frame commits them together, so the total goes from 1 to 2 and not to 3.
             e.prefs().setInt("silverCoinC", 0);
             e.prefs().setInt("colorbuy", 1);
         },
         2},
        {"a record", [&] { e.prefs().setRecord("games", "signedInBefore", "1"); }, 3},
    };
    for (const auto& step : steps) {
        step.change();
        e.runFrame(1.0f / 60);
        EXPECT_EQ(copies, step.copiesAfter) << step.what;
    }

    // A store that keeps nothing has nothing to copy.
    PrefStore memory(e.log());
    int memoryCopies = 0;
    memory.setAfterCommit([&] { ++memoryCopies; });
    memory.setInt("silverCoinC", 5);
    memory.commit();
    EXPECT_EQ(memoryCopies, 0);
}

TEST_F(PrefsTest, ACorruptFileIsSetAsideAndTheGameStartsFromDefaults) {
    {
        // The block closes this store before the file is damaged, so it cannot write over the
        // damage and no longer holds the save.
        PrefStore store(log_);
        ASSERT_TRUE(store.open(file()));
        store.setInt("silverCoinC", 5);
        store.commit();
    }
    {
        // Opening for both reading and writing keeps the old contents; writing alone would
        // truncate the file. Only the first 33 bytes change, and SQLite's header is there.
        std::fstream f(file(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(0);
        f << "this is no database header at all";
    }
    // A journal belongs to its own database. It has to move away with the damaged file, or SQLite
    // would find it beside the fresh one.
    std::ofstream(file() + "-wal") << "stale";

    PrefStore store(log_);
    // True although the old save could not be used, because a fresh file is open in its place.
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

TEST_F(PrefsTest, APathThatIsNotARegularFileIsLeftAloneAndTheGamePlaysFromMemory) {
    const fs::path folder = dir_ / "folder.db";
    fs::create_directories(folder);
    const fs::path device = dir_ / "device.db";  // a link to a device node
    fs::create_symlink("/dev/null", device);
    const fs::path pipe = dir_ / "pipe.db";
    // Opening a FIFO only for reading waits until a writer appears, so the kind of file has to be
    // looked at before it is opened.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const fs::path& path : {folder, device, pipe}) {
        SCOPED_TRACE(path.string());
        // Cleared for each path, so that the count below is of this path's lines alone.
        log_.clear();
        PrefStore store(log_);
        EXPECT_FALSE(store.open(path.string()));
        EXPECT_EQ(store.backing(), PrefStore::Backing::Memory);
        ASSERT_EQ(log_.lines().size(), 1u);
        EXPECT_NE(log_.lines()[0].find("is not a regular file"), std::string::npos) << log_.lines()[0];
        store.setInt("silverCoinC", 3);
        EXPECT_EQ(store.getInt("silverCoinC", 0), 3);
        // False tells the caller that nothing was saved, even though the value can be read back
        // from memory.
        EXPECT_FALSE(store.commit());
        EXPECT_FALSE(fs::exists(path.string() + ".corrupt-1"));
    }
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_symlink(device) && fs::read_symlink(device) == "/dev/null");
    EXPECT_TRUE(fs::is_fifo(pipe));
}

TEST_F(PrefsTest, ASecondStoreOnTheSameSavePlaysFromMemoryAndNeverWrites) {
    PrefStore first(log_);
    ASSERT_TRUE(first.open(file()));
    first.setInt("silverCoinC", 10);
    ASSERT_TRUE(first.commit());

    // The first store is still open and holds the save. This one reads what is there, giving 10,
    // and keeps its own changes to itself.
    PrefStore second(log_);
    EXPECT_FALSE(second.open(file()));
    EXPECT_TRUE(log_.contains("another game is using the save " + file()));
    EXPECT_EQ(second.getInt("silverCoinC", 0), 10) << "it shows the progress";
    second.setInt("silverCoinC", 99);
    second.setInt("goldCoinC", 99);
    EXPECT_FALSE(second.commit());

    // The first store must still be able to save after the second has come: its hold on the file
    // was neither taken over nor broken.
    first.setInt("goldCoinC", 1);
    ASSERT_TRUE(first.commit());
    EXPECT_TRUE(first.setAsidePath().empty() && second.setAsidePath().empty());
}

TEST_F(PrefsTest, ASecondGameProcessOnTheSameSaveKeepsOutOfIt) {
    // Two pipes put the processes in order. Over ready the child tells that its first value is
    // committed; over done the parent lets it go on once the second store has come and gone.
    int ready[2];
    int done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        Log quiet;
        quiet.setEcho(false);
        PrefStore store(quiet);
        // A check that failed in the child would not be counted in the parent, so the result of
        // open travels as a character and that of the last commit as the exit code.
        const char ok = store.open(file()) ? '1' : '0';
        store.setInt("first", 1);
        store.commit();
        (void)::write(ready[1], &ok, 1);
        char c;
        (void)::read(done[0], &c, 1);
        store.setInt("first", 2);
        ::_exit(store.commit() ? 0 : 1);
    }
    char ok = 0;
    // Waits for the child, so the parent does not try the save before the child has opened it and
    // committed.
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, '1');
    {
        PrefStore second(log_);
        EXPECT_FALSE(second.open(file()));
        EXPECT_EQ(second.getInt("first", 0), 1);
        second.setInt("second", 1);
        second.commit();
    }
    // Sent after the second store is destroyed, so the child's last commit also shows that closing
    // the second store did not disturb the first.
    ASSERT_EQ(::write(done[1], "x", 1), 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the first process saved throughout";
    PrefStore after(log_);
    ASSERT_TRUE(after.open(file()));
    EXPECT_EQ(after.getInt("first", 0), 2);
    EXPECT_FALSE(after.has("second"));
    EXPECT_TRUE(after.setAsidePath().empty());
}

TEST_F(PrefsTest, ASaveDeletedWhileTheGameRunsIsWrittenAnew) {
    PrefStore store(log_);
    ASSERT_TRUE(store.open(file()));
    store.setInt("silverCoinC", 10);
    store.setString("p1Name", "Alice");
    ASSERT_TRUE(store.commit());
    // POSIX lets an open file be removed, and the open handle then leads to a file without a name.
    // Writes through it would succeed and be lost, so the store has to notice that the path is
    // gone.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file() + suffix);

    store.setInt("goldCoinC", 3);
    EXPECT_TRUE(store.commit());
    EXPECT_TRUE(log_.contains("was deleted while the game ran"));
    ASSERT_TRUE(fs::exists(file()));
    Log other;
    other.setEcho(false);
    // Another change and commit, to show that the deletion is logged once and not at each commit
    // after it.
    store.setInt("goldCoinC", 4);
    ASSERT_TRUE(store.commit());
    EXPECT_EQ(std::count_if(log_.lines().begin(), log_.lines().end(),
                            [](const std::string& l) { return l.find("deleted") != std::string::npos; }),
              1);
    // The lock went with the old file; the new one is locked again.
    PrefStore second(other);
    EXPECT_FALSE(second.open(file()));
    EXPECT_EQ(second.getInt("silverCoinC", 0), 10) << "every value, not only the last changed, is in the new file";
    EXPECT_EQ(second.getString("p1Name"), "Alice");
    EXPECT_EQ(second.getInt("goldCoinC", 0), 4);
}

TEST_F(PrefsTest, ASaveDeletedWhileNothingChangesIsWrittenAnewAtTheNextCommitOrAtQuit) {
    for (const bool atQuit : {false, true}) {
        SCOPED_TRACE(atQuit ? "at quit" : "at the next commit");
        {
            PrefStore store(log_);
            ASSERT_TRUE(store.open(file()));
            store.setInt("silverCoinC", 99500);
            store.setRecord("games", "player", "Ann");
            ASSERT_TRUE(store.commit());
            for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file() + suffix);
            // In the quit round nothing is committed after the removal, so only the store's
            // destructor, at the end of this block, can write the file again.
            if (!atQuit) {
                EXPECT_TRUE(store.commit()) << "nothing changed, and yet the save is gone";
                EXPECT_TRUE(fs::exists(file()));
            }
        }  // the game quits
        Log other;
        other.setEcho(false);
        PrefStore again(other);
        ASSERT_TRUE(again.open(file()));
        EXPECT_EQ(again.getInt("silverCoinC", 0), 99500);
        EXPECT_EQ(again.record("games", "player").value_or(""), "Ann") << "records are written anew too";
    }
}

/// Runs `body` in a child process that may not write to `dir`: as the unprivileged
/// user nobody when the tests run as root (for whom permission bits stop nothing),
/// otherwise as ourselves with the folder made read-only. Returns what the body
/// returned, or why it could not run.
static std::string withoutWriteAccess(const fs::path& dir, const std::function<std::string()>& body) {
    int out[2];
    if (::pipe(out) != 0) return "no pipe";
    ::chmod(dir.c_str(), 0555);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        // The child has its own copy of memory, so the answer goes back to the parent as text
        // through the pipe.
        std::string result;
        constexpr uid_t kNobody = 65534;
        // The group is changed first, because after setuid the process would no longer have the
        // right to change it.
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) result = "cannot become nobody";
        else if (::access(dir.c_str(), W_OK) == 0) result = "the folder is still writable";
        else result = body();
        if (::write(out[1], result.data(), result.size()) < 0) ::_exit(2);
        ::_exit(0);
    }
    ::close(out[1]);
    std::string result;
    char buffer[512];
    // Ends when the child's writing end closes, the parent having closed its own. Reading comes
    // before waitpid, because a child with more text than the pipe holds would otherwise block
    // while the parent waited for it.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::chmod(dir.c_str(), 0755);
    // The folder is writable again by now, so the next case can set up its files in it.
    return result;
}

TEST_F(PrefsTest, ASaveInAFolderNobodyMayWriteToIsLoadedAndLeftAsItIs) {
    const struct {
        const char* what;
        // Without the lock file, a store in the read-only folder cannot create one either, and
        // must load the save all the same.
        bool lockLeft;
        bool killed;  // its last run was killed: its journal and shared memory lie beside it
    } cases[] = {
        {"with the lock file of the last run", true, false},
        {"a save copied in alone", false, false},
        {"left by a game that was killed", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one path, so whatever the case before left there is removed first.
        for (const char* suffix : {"", "-wal", "-shm", ".lock"}) fs::remove(file() + suffix);
        auto play = [&] {
            Log quiet;
            quiet.setEcho(false);
            PrefStore store(quiet);
            ASSERT_TRUE(store.open(file()));
            store.setInt("silverCoinC", 777);
            ASSERT_TRUE(store.commit());
        };
        if (c.killed) {
            inKilledChild([&] {
                Log quiet;
                quiet.setEcho(false);
                PrefStore store(quiet);
                store.open(file());
                store.setInt("silverCoinC", 777);
                store.commit();
                ::raise(SIGKILL);  // before the store closes its journal
            });
            // Without a leftover journal this case would test nothing new. In write-ahead mode
            // committed values may still be only in the journal, so the 777 may have to be read
            // from there.
            ASSERT_TRUE(fs::exists(file() + "-wal"));
        } else {
            play();
        }
        if (!c.lockLeft) fs::remove(file() + ".lock");
        const auto before = fs::last_write_time(file());
        const std::string result = withoutWriteAccess(dir_, [&] {
            Log log;
            log.setEcho(false);
            PrefStore store(log);
            store.open(file());
            store.setInt("goldCoinC", 5);
            store.commit();
            // The last line logged goes back with the answer, so the parent can check the message
            // as well as the value.
            const std::string line = log.lines().empty() ? "no line" : log.lines().back();
            return std::to_string(store.getInt("silverCoinC", 0)) + " " +
                   (store.backing() == PrefStore::Backing::ReadOnly ? "read-only" : "not read-only") + ": " + line;
        });
        // The text up to the colon is the value and the backing; what follows is the log line,
        // checked apart from it.
        EXPECT_EQ(result.substr(0, result.find(':')), "777 read-only") << result;
        EXPECT_NE(result.find("cannot be written"), std::string::npos) << result;
        EXPECT_EQ(fs::last_write_time(file()), before) << "left as it is";
        EXPECT_FALSE(fs::exists(file() + ".corrupt-1"));
        PrefStore again(log_);
        ASSERT_TRUE(again.open(file()));
        // The child's goldCoinC was set and committed there, yet stayed in its memory and never
        // reached the file.
        EXPECT_FALSE(again.has("goldCoinC"));
    }
}

TEST_F(PrefsTest, KeysAreReadAsCountedBytesAndABadKeyIsIgnoredNotFatal) {
    {
        PrefStore store(log_);
        ASSERT_TRUE(store.open(file()));
        store.setString("p1Name", "Alice");
        // The length is given because a string built from the literal alone would stop at the NUL
        // and keep only "B".
        store.setString("p2Name", std::string("B\0b\xff", 4));  // kept as stored
        ASSERT_TRUE(store.commit());
    }
    {
        // Rows no version of the game writes: a key with a NUL inside, an empty key.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
        sqlite3_stmt* insert = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO prefs VALUES(?1, 1, NULL, '0')", -1, &insert, nullptr),
                  SQLITE_OK);
        // The first key is 6 + 1 + 3 = 10 bytes long. Read as a C string it would be just "p1Name"
        // and could replace Alice's entry.
        for (const std::string& key : {std::string("p1Name\0xyz", 10), std::string()}) {
            // Bound with its size, so the NUL becomes part of the stored key. SQLITE_TRANSIENT
            // makes SQLite take its own copy of the bytes.
            sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
            // A statement that has been stepped must be reset before new values can be bound to
            // it.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }
    // Run twice because the bad rows are skipped and not deleted: the second start finds and
    // reports the same 2 entries.
    for (int run = 0; run < 2; ++run) {
        log_.clear();
        PrefStore store(log_);
        ASSERT_TRUE(store.open(file()));
        EXPECT_EQ(store.getString("p1Name"), "Alice") << "not overridden by the key with a NUL in it";
        EXPECT_EQ(store.getString("p2Name"), std::string("B\0b\xff", 4));
        EXPECT_TRUE(store.setAsidePath().empty());
        EXPECT_TRUE(log_.contains("2 entries whose key is not a valid key; ignored"));
        EXPECT_EQ(store.all().size(), 2u);
    }
}

TEST_F(PrefsTest, TheStateDumpWritesStringsThatAreNotUtf8) {
    Engine e;
    e.log().setEcho(false);
    // Neither byte can occur in UTF-8, and the JSON library by default throws when it writes such
    // a string, so the dump needs to replace them.
    e.prefs().setString("p1Name", "\xff\xfe");
    // The bytes c3 ab are a valid ë and must come through unchanged, so replacing is limited to
    // what is really invalid.
    e.prefs().setString("p2Name", "Zo\xc3\xab");
    const std::string path = (dir_ / "dump.json").string();
    ASSERT_TRUE(writeStateDump(e, path));
    std::ifstream in(path);
    const auto doc = nlohmann::json::parse(in);
    EXPECT_EQ(doc["prefs"]["p1Name"], "\xef\xbf\xbd\xef\xbf\xbd") << "each bad byte becomes U+FFFD";
    EXPECT_EQ(doc["prefs"]["p2Name"], "Zo\xc3\xab");
    EXPECT_EQ(e.prefs().getString("p1Name"), "\xff\xfe") << "the value itself is kept as it is";
}
