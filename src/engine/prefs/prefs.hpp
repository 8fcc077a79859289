// The persistent key-value preference store: 32-bit integers and strings by key.
//
// Reads and writes go to an in-memory map at once (write-through); the keys that
// changed are committed to SQLite in one transaction by commit(), which the engine
// calls at the end of every frame in which something changed, on scene change and
// on quit. A corrupt or unreadable database is moved aside and the game starts
// from defaults; the store never stops the game.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Log;

class PrefStore {
public:
    using Value = std::variant<std::int32_t, std::string>;

    explicit PrefStore(Log& log) : log_(log) {}
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    /// Opens (or creates) the database at `path` and loads every key. A file that is
    /// not a sound database is renamed to "<path>.corrupt-<n>" with its -wal and
    /// -shm files, a "PREFS:" line says where, and the store starts empty. If no
    /// database can be used at all the store keeps working in memory.
    /// Returns true when the store is backed by a file.
    bool open(const std::string& path);
    [[nodiscard]] const std::string& path() const { return path_; }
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

    /// Commits the keys changed since the last commit in one transaction. Cheap when
    /// nothing changed. Returns false (and logs) when the database refused it; the
    /// changes then stay pending for the next commit.
    bool commit();
    [[nodiscard]] bool dirty() const { return !dirty_.empty(); }

    /// Every key with its value, sorted, for the state dump.
    [[nodiscard]] std::map<std::string, Value> all() const;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Map = std::unordered_map<std::string, Value, Hash, std::equal_to<>>;

    bool openDatabase(const std::string& path, std::string& problem);
    void closeDatabase();
    void setAside(const std::string& path, const std::string& problem);
    void set(std::string_view key, Value value);

    Log& log_;
    Map values_;
    std::unordered_set<std::string, Hash, std::equal_to<>> dirty_;
    std::string path_;
    std::string setAside_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
};

}  // namespace engine
