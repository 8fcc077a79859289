// The persistent key-value preference store: 32-bit integers and strings by key.
//
// Reads and writes go to an in-memory map at once (write-through); the keys that
// changed are committed to SQLite in one transaction by commit(), which the engine
// calls at the end of every frame in which something changed, on scene change and
// on quit. The store never stops the game, and it gives up a save only when SQLite
// says the file is damaged:
//   - a file SQLite reports corrupt or not a database (or that fails the integrity
//     check) is moved aside and the game starts from defaults;
//   - a save that can be read but not written is loaded, and nothing new is kept;
//   - a path that is not a regular file, or a save another game process is using
//     (a lock file beside it says so), is left alone and the game plays from memory;
//   - a full disk or an I/O error while saving keeps the changes in memory and the
//     commit is retried later; a save deleted while the game runs is written anew
//     (noticed at the next commit that has changes, and at scene changes and quit).
// Each of these says so in one "PREFS:" line.
//
// A frame's commit is not synced to the disk (a crash or a kill loses nothing,
// a power cut may roll back the last seconds); a commit that holds a key the game
// marks as precious (setPreciousKeys: coins, owned items) or any record is synced
// before it reports done, so that it survives a power cut as well.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include <sys/types.h>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Log;

class PrefStore {
public:
    using Value = std::variant<std::int32_t, std::string>;

    /// Where the values live.
    enum class Backing {
        Memory,    ///< no file: nothing is kept after this run
        ReadOnly,  ///< loaded from a save that cannot be written: nothing new is kept
        File,      ///< saved to the file (commits may be failing for a while: see saving())
    };

    /// Keys are 1 to 200 bytes without control characters.
    static constexpr std::size_t kMaxKeyBytes = 200;
    [[nodiscard]] static bool validKey(std::string_view key);

    explicit PrefStore(Log& log) : log_(log) {}
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    /// Opens (or creates) the database at `path` and loads every key; see the top of
    /// this file for what happens to a save that cannot be used as it is. Returns
    /// true when the store saves to the file.
    bool open(const std::string& path);
    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] Backing backing() const { return backing_; }
    /// False while commits to the file are failing (they are retried).
    [[nodiscard]] bool saving() const { return backing_ == Backing::File && !failing_; }
    /// Where a file that was set aside went (empty when none was).
    [[nodiscard]] const std::string& setAsidePath() const { return setAside_; }

    /// The integer under `key`, or `fallback` when absent or stored as a string.
    [[nodiscard]] std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const;
    /// The string under `key`, or `fallback` when absent or stored as an integer.
    [[nodiscard]] std::string getString(std::string_view key, std::string_view fallback = {}) const;
    [[nodiscard]] bool has(std::string_view key) const;

    /// Writing the value a key already holds does nothing (no I/O at commit).
    void setInt(std::string_view key, std::int32_t value);
    void setString(std::string_view key, std::string_view value);

    /// Commits the keys changed since the last commit in one transaction, now. Cheap
    /// when nothing changed. Returns true when every value is in the file; false when
    /// the database refused the changes (they stay pending for the next commit) or
    /// there is no writable file.
    bool commit();
    /// The end-of-frame commit: like commit(), but while commits are failing it waits
    /// a little longer between attempts (up to a few seconds) instead of trying every frame.
    void commitIfDue();
    [[nodiscard]] bool dirty() const { return !dirty_.empty() || !dirtyRecords_.empty(); }
    /// `hook` runs after every commit that put changes into the file (not after one
    /// that had nothing to write, nor after a failed one): where the file itself lives
    /// in memory, as in a web browser, this is when to copy it to lasting storage.
    void setAfterCommit(std::function<void()> hook) { afterCommit_ = std::move(hook); }

    /// Keys for which `precious(key)` holds are synced to the disk before the commit
    /// that holds them reports done (costs a sync or two, so keep it to what a power
    /// cut must not take: coins, owned items, records of play). None by default.
    void setPreciousKeys(std::function<bool(std::string_view key)> precious) { precious_ = std::move(precious); }
    /// Commits that were synced to the disk so far (for tests and the benchmark).
    [[nodiscard]] std::uint64_t syncedCommits() const { return syncedCommits_; }

    /// Every key with its value, sorted, for the state dump.
    [[nodiscard]] std::map<std::string, Value> all() const;

    // ---- Records: a platform SDK's own account in the same save -----------------
    // Text records by section and key, kept in a table of their own beside the
    // preference keys: never among the keys (nor in all()), written through and
    // committed in the same transaction as the keys. The simulated game service
    // keeps the player's account here.
    /// The record `key` of `section`, or nullopt.
    [[nodiscard]] std::optional<std::string> record(std::string_view section, std::string_view key) const;
    /// Every record of `section`, sorted by key.
    [[nodiscard]] std::map<std::string, std::string> records(std::string_view section) const;
    /// Sections and keys follow the rules of keys (validKey); others are refused with a line.
    void setRecord(std::string_view section, std::string_view key, std::string_view value);

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Map = std::unordered_map<std::string, Value, Hash, std::equal_to<>>;
    // NoSharedMemory: a save in a folder nobody may write to, which SQLite cannot
    // open for reading as it stands (see openWithRetries).
    enum class Opened { Ok, Pending, ReadOnly, Corrupt, Unusable, Transient, NoSharedMemory };
    using Clock = std::chrono::steady_clock;

    Opened openDatabase(bool readOnly, std::string& problem, bool immutable = false);
    Opened openWithRetries(bool readOnly, std::string& problem);
    bool prepareForWriting(std::string& problem);
    Opened loadValues(std::string& problem);
    void closeDatabase();
    bool lockSave(bool& elsewhere);
    void unlockSave();
    bool fileStillThere() const;
    bool reopenDeleted();
    void setAside(const std::string& problem);
    void commitFailed(const std::string& problem);
    bool writeDirty(std::string& problem);
    [[nodiscard]] bool needsSync() const;
    void set(std::string_view key, Value value);

    using RecordKey = std::pair<std::string, std::string>;  // section, key
    Opened loadRecords(std::string& problem);
    bool writeDirtyRecords(std::string& problem);

    Log& log_;
    Map values_;
    std::unordered_set<std::string, Hash, std::equal_to<>> dirty_;
    std::map<RecordKey, std::string, std::less<>> records_;
    std::set<RecordKey> dirtyRecords_;
    std::string path_;
    std::string setAside_;
    Backing backing_ = Backing::Memory;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* recordUpsert_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* syncFull_ = nullptr;    // PRAGMA synchronous=FULL, for one commit
    sqlite3_stmt* syncNormal_ = nullptr;  // and back
    std::function<bool(std::string_view)> precious_;
    std::uint64_t syncedCommits_ = 0;
    bool writable_ = false;  // the journal mode, schema and statements are in place
    int lockFd_ = -1;
    dev_t device_ = 0;  // which file the save is, to notice it being deleted or replaced
    ino_t inode_ = 0;
    bool failing_ = false;
    Clock::duration retryDelay_{};
    Clock::time_point nextTry_{};
    std::function<void()> afterCommit_;
};

}  // namespace engine
