#include "engine/prefs/prefs.hpp"

#include "engine/base/log.hpp"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace engine {

namespace {

// kind column: 0 integer, 1 string.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"
    " ival INTEGER,"
    " sval TEXT) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, ival, sval) VALUES(?1, ?2, ?3, ?4)"
    " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, ival = excluded.ival, sval = excluded.sval";

bool exec(sqlite3* db, const char* sql, std::string& problem) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    problem = message != nullptr ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

}  // namespace

PrefStore::~PrefStore() {
    commit();
    closeDatabase();
}

void PrefStore::closeDatabase() {
    if (upsert_ != nullptr) sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (db_ != nullptr) sqlite3_close(db_);
    db_ = nullptr;
}

bool PrefStore::openDatabase(const std::string& path, std::string& problem) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        problem = db_ != nullptr ? sqlite3_errmsg(db_) : "cannot open";
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    // Opening succeeds on any bytes at all; the check reads every page. The full
    // check, not the quick one: rows out of key order pass the quick check, and
    // then an update misses the stored row and the stale copy wins on reload.
    sqlite3_stmt* check = nullptr;
    bool sound = false;
    if (sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK) {
        if (sqlite3_step(check) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
            sound = text != nullptr && std::string_view(text) == "ok";
            if (!sound) problem = text != nullptr ? text : "integrity check failed";
        } else {
            problem = sqlite3_errmsg(db_);
        }
    } else {
        problem = sqlite3_errmsg(db_);
    }
    sqlite3_finalize(check);
    // The check's report can span lines; the log keeps one line per message.
    for (char& c : problem)
        if (c == '\n' || c == '\r') c = ' ';
    if (!sound || !exec(db_, "PRAGMA journal_mode=WAL", problem) || !exec(db_, "PRAGMA synchronous=NORMAL", problem) ||
        !exec(db_, kSchema, problem)) {
        return false;
    }
    // A header that asks for a newer writer (or a file the system will not let us
    // write) opens read-only: every commit would fail and nothing the player earns
    // would be kept, so such a save is set aside like a damaged one.
    if (sqlite3_db_readonly(db_, "main") != 0) {
        problem = "the file opens read-only";
        return false;
    }

    // Load everything; a row of unexpected shape means the file is not ours.
    Map loaded;
    sqlite3_stmt* all = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, ival, sval FROM prefs", -1, &all, nullptr) != SQLITE_OK) {
        problem = sqlite3_errmsg(db_);
        return false;
    }
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
        if (key == nullptr) continue;
        if (sqlite3_column_int(all, 1) == 0) {
            loaded[key] = static_cast<std::int32_t>(sqlite3_column_int64(all, 2));
        } else {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(all, 3));
            loaded[key] = std::string(text != nullptr ? text : "");
        }
    }
    sqlite3_finalize(all);
    if (rc != SQLITE_DONE) {
        problem = sqlite3_errmsg(db_);
        return false;
    }
    if (sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr) != SQLITE_OK) {
        problem = sqlite3_errmsg(db_);
        return false;
    }
    // Values written before the file opened (none in the game) win over the file.
    for (auto& [k, v] : loaded) values_.try_emplace(k, std::move(v));
    return true;
}

void PrefStore::setAside(const std::string& path, const std::string& problem) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string target;
    for (int n = 1; n < 1000; ++n) {
        target = path + ".corrupt-" + std::to_string(n);
        if (!fs::exists(target, ec)) break;
    }
    fs::rename(path, target, ec);
    if (ec) {
        log_.line("PREFS: the save file " + path + " could not be read (" + problem +
                  ") and could not be moved aside (" + ec.message() + "); playing without saving");
        return;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ignored;
        if (fs::exists(path + suffix, ignored)) fs::rename(path + suffix, target + suffix, ignored);
    }
    setAside_ = target;
    log_.line("PREFS: the save file " + path + " could not be read (" + problem + "); it was moved to " + target +
              " and the game starts from defaults");
}

bool PrefStore::open(const std::string& path) {
    closeDatabase();
    path_ = path;
    std::error_code ec;
    if (auto dir = std::filesystem::path(path).parent_path(); !dir.empty()) std::filesystem::create_directories(dir, ec);

    // On failure the connection stays open until the files are moved: closing it
    // first would let SQLite delete the -wal file we want to keep.
    std::string problem;
    if (openDatabase(path, problem)) return true;
    if (std::filesystem::exists(path, ec)) {
        setAside(path, problem);
        closeDatabase();
        if (!setAside_.empty() && openDatabase(path, problem)) return true;
    }
    closeDatabase();
    log_.line("PREFS: cannot use " + path + " (" + problem + "); settings will not be kept after this run");
    return false;
}

std::int32_t PrefStore::getInt(std::string_view key, std::int32_t fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v != nullptr ? *v : fallback;
}

std::string PrefStore::getString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    const auto* v = std::get_if<std::string>(&it->second);
    return v != nullptr ? *v : std::string(fallback);
}

bool PrefStore::has(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefStore::set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (it->second == value) return;
        it->second = std::move(value);
        if (db_ != nullptr && dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
        return;
    }
    values_.emplace(std::string(key), std::move(value));
    if (db_ != nullptr) dirty_.emplace(key);
}

void PrefStore::setInt(std::string_view key, std::int32_t value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (const auto* v = std::get_if<std::int32_t>(&it->second); v != nullptr && *v == value) return;
    }
    set(key, value);
}

void PrefStore::setString(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (const auto* v = std::get_if<std::string>(&it->second); v != nullptr && *v == value) return;
    }
    set(key, std::string(value));
}

bool PrefStore::commit() {
    if (dirty_.empty() || db_ == nullptr) return true;
    std::string problem;
    if (!exec(db_, "BEGIN IMMEDIATE", problem)) {
        log_.line("PREFS: cannot save settings (" + problem + "); will retry");
        return false;
    }
    bool ok = true;
    for (const auto& key : dirty_) {
        auto it = values_.find(key);
        if (it == values_.end()) continue;
        sqlite3_reset(upsert_);
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (const auto* i = std::get_if<std::int32_t>(&it->second)) {
            sqlite3_bind_int(upsert_, 2, 0);
            sqlite3_bind_int64(upsert_, 3, *i);
            sqlite3_bind_null(upsert_, 4);
        } else {
            const auto& s = std::get<std::string>(it->second);
            sqlite3_bind_int(upsert_, 2, 1);
            sqlite3_bind_null(upsert_, 3);
            sqlite3_bind_text(upsert_, 4, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        if (sqlite3_step(upsert_) != SQLITE_DONE) {
            problem = sqlite3_errmsg(db_);
            ok = false;
            break;
        }
    }
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (!ok || !exec(db_, "COMMIT", problem)) {
        exec(db_, "ROLLBACK", problem);
        log_.line("PREFS: cannot save settings (" + problem + "); will retry");
        return false;
    }
    dirty_.clear();
    return true;
}

std::map<std::string, PrefStore::Value> PrefStore::all() const { return {values_.begin(), values_.end()}; }

}  // namespace engine
