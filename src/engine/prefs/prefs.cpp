#include "engine/prefs/prefs.hpp"

#include "engine/base/log.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

using namespace std::chrono_literals;

// kind column: 0 integer, 1 string.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"
    " ival INTEGER,"
    " sval TEXT) WITHOUT ROWID";
// Records of the platform SDKs (section "games": the game service's account).
constexpr const char* kRecordsSchema =
    "CREATE TABLE IF NOT EXISTS records ("
    " section TEXT NOT NULL,"
    " key TEXT NOT NULL,"
    " value TEXT NOT NULL,"
    " PRIMARY KEY (section, key)) WITHOUT ROWID";
// Inserts or overwrites by (section, key), so one prepared statement serves both new and changed
// records.
constexpr const char* kRecordUpsert =
    "INSERT INTO records(section, key, value) VALUES(?1, ?2, ?3)"
    " ON CONFLICT(section, key) DO UPDATE SET value = excluded.value";
// A conflict replaces kind, ival and sval together, so a key that changes from integer to string
// keeps no trace of its old type.
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, ival, sval) VALUES(?1, ?2, ?3, ?4)"
    " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, ival = excluded.ival, sval = excluded.sval";

// Only another connection to the same file makes SQLite wait, and the lock file
// keeps other game processes out, so a short wait (SQLite's own backoff) is plenty;
// a commit that still finds the file busy is retried at a later frame.
constexpr int kBusyTimeoutMs = 200;
// Opening is retried a few times on errors that pass (a busy file, a failed read).
constexpr int kOpenAttempts = 4;
// Doubled after each sleep: four attempts are separated by waits of 10, 20 and 40 ms.
constexpr auto kFirstOpenRetry = 10ms;
// While commits fail (a full disk), attempts are spaced out, doubling up to the cap.
constexpr auto kFirstCommitRetry = 100ms;
// The waits run 100, 200, 400, 800, 1600 and 3200 ms, then stay at 4 s.
constexpr auto kMaxCommitRetry = 4s;

// SQLite's extended result codes carry the primary code in their low byte: SQLITE_IOERR_READ is
// 266, and 266 & 0xff gives 10, SQLITE_IOERR.
int primary(int rc) { return rc & 0xff; }
// Only these two codes, or a failed integrity check, lead to a save being moved aside.
bool isCorrupt(int rc) { return primary(rc) == SQLITE_CORRUPT || primary(rc) == SQLITE_NOTADB; }
// While opening, these codes mean another attempt; while preparing to write, they leave the save
// loaded with its writes pending.
bool isTransient(int rc) {
    switch (primary(rc)) {
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_PROTOCOL: return true;
        default: return false;
    }
}
// Asked only after the values have loaded, so SQLITE_CANTOPEN here means that something needed for
// writing cannot be opened, not that the save is missing.
bool isReadOnly(int rc) {
    return primary(rc) == SQLITE_READONLY || primary(rc) == SQLITE_CANTOPEN || primary(rc) == SQLITE_PERM;
}

/// The log keeps one line per message.
std::string oneLine(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return text;
}

/// `path` as a file: URI, every byte that could mean something in one escaped.
std::string fileUri(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    if (path.empty() || path[0] != '/') {
        std::error_code ec;
        const auto here = std::filesystem::current_path(ec);
        if (!ec) uri += here.string() + "/";
    }
    for (const char c : uri.substr(5) + path) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) != 0 || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') uri += c;
        else {
            uri += '%';
            uri += kHex[u >> 4];
            uri += kHex[u & 0xf];
        }
    }
    return uri;
}

// Touches `problem` only on failure, so a chain of calls ends with the text of the one that
// failed. The message is SQLite's allocation: it is copied by oneLine() before being freed, and
// freeing null does nothing.
int exec(sqlite3* db, const char* sql, std::string& problem) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) problem = oneLine(message != nullptr ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    return rc;
}

/// Runs a prepared statement that returns no rows and makes it ready again
/// (its bindings stay until cleared).
int run(sqlite3* db, sqlite3_stmt* statement, std::string& problem) {
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) problem = oneLine(sqlite3_errmsg(db));
    sqlite3_reset(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The view points into the statement's own memory and dies with the next step or finalize, so
// callers copy what they keep. A NULL column gives an empty view.
std::string_view columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (text == nullptr) return {};
    // The length is asked for after the text, because fetching the text may convert the column and
    // change its byte count.
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

}  // namespace

bool PrefStore::validKey(std::string_view key) {
    if (key.empty() || key.size() > kMaxKeyBytes) return false;
    return std::none_of(key.begin(), key.end(), [](char c) {
        // Without the cast, a platform with signed char would see UTF-8 bytes as negative: 0xC3
        // would be -61, below 0x20, and every accented key would be refused.
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
}

PrefStore::~PrefStore() {
    // The order matters: the commit needs the open connection, and the lock goes last so no other
    // process takes the save while this one is still writing or closing it.
    commit();
    closeDatabase();
    unlockSave();
}

void PrefStore::closeDatabase() {
    for (sqlite3_stmt** statement : {&begin_, &upsert_, &recordUpsert_, &commit_, &syncFull_, &syncNormal_}) {
        if (*statement != nullptr) sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (db_ != nullptr) sqlite3_close(db_);
    db_ = nullptr;
    writable_ = false;
}

// ---- Opening ----------------------------------------------------------------------

bool PrefStore::lockSave(bool& elsewhere) {
    elsewhere = false;
    const std::string lock = path_ + ".lock";
    // O_CLOEXEC keeps a program started by the game from inheriting the descriptor and, with it,
    // the lock.
    int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A lock file we may read but not write still serves, since flock works on a read-only
    // descriptor.
    if (fd < 0) fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;  // a folder we cannot write to: the save can only be read
    // LOCK_NB returns at once instead of waiting for the other game to end. Only EWOULDBLOCK means
    // that someone else holds the lock; any other failure goes on as if locked.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        elsewhere = true;
        return false;
    }
    // (A file system without flock gets no lock; there is nothing better to do.)
    lockFd_ = fd;
    return true;
}

// Closing the descriptor releases the flock. The lock file stays on disk: if it were removed, two
// processes could each lock a different file under the same name.
void PrefStore::unlockSave() {
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
}

bool PrefStore::prepareForWriting(std::string& problem) {
    // The journal mode is stored in the file; setting it again costs nothing.
    if (exec(db_, "PRAGMA journal_mode=WAL", problem) != SQLITE_OK ||
        exec(db_, "PRAGMA synchronous=NORMAL", problem) != SQLITE_OK || exec(db_, kSchema, problem) != SQLITE_OK ||
        exec(db_, kRecordsSchema, problem) != SQLITE_OK)
        return false;
    // A commit is four prepared statements (six when synced): each would otherwise
    // be compiled again at the end of every frame that changed something.
    const std::pair<sqlite3_stmt**, const char*> statements[] = {{&begin_, "BEGIN IMMEDIATE"},
                                                                 {&upsert_, kUpsert},
                                                                 {&recordUpsert_, kRecordUpsert},
                                                                 {&commit_, "COMMIT"},
                                                                 {&syncFull_, "PRAGMA synchronous=FULL"},
                                                                 {&syncNormal_, "PRAGMA synchronous=NORMAL"}};
    for (const auto& [statement, sql] : statements) {
        if (*statement == nullptr && sqlite3_prepare_v2(db_, sql, -1, statement, nullptr) != SQLITE_OK) {
            problem = oneLine(sqlite3_errmsg(db_));
            return false;
        }
    }
    writable_ = true;
    return true;
}

PrefStore::Opened PrefStore::loadValues(std::string& problem) {
    auto failure = [&](int rc) {
        problem = oneLine(sqlite3_errmsg(db_));
        if (isCorrupt(rc)) return Opened::Corrupt;
        return isTransient(rc) ? Opened::Transient : Opened::Unusable;
    };
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM pragma_table_info('prefs')", -1, &statement, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    const bool hasTable = rc == SQLITE_ROW && sqlite3_column_int(statement, 0) > 0;
    sqlite3_finalize(statement);
    if (rc != SQLITE_ROW) return failure(rc);
    if (!hasTable) return Opened::Ok;  // a new save

    // A table of another shape (someone else's database) fails here and is left alone.
    rc = sqlite3_prepare_v2(db_, "SELECT key, kind, ival, sval FROM prefs", -1, &statement, nullptr);
    if (rc != SQLITE_OK) return failure(rc);
    Map loaded;
    int badKeys = 0;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        // Counted bytes: a key with a NUL inside is not the key before the NUL.
        const std::string_view key = columnText(statement, 0);
        if (!validKey(key)) {
            ++badKeys;
            continue;
        }
        if (sqlite3_column_int(statement, 1) == 0)
            loaded[std::string(key)] = static_cast<std::int32_t>(sqlite3_column_int64(statement, 2));
        else loaded[std::string(key)] = std::string(columnText(statement, 3));
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) return failure(rc);
    if (badKeys > 0)
        log_.warning("PREFS: the save " + path_ + " holds " + std::to_string(badKeys) +
                     (badKeys == 1 ? " entry" : " entries") + " whose key is not a valid key; ignored");
    // Values written before the file opened (none in the game) win over the file.
    for (auto& [k, v] : loaded) values_.try_emplace(k, std::move(v));
    return loadRecords(problem);
}

// Rows go straight into records_, unlike the values above, so an error midway leaves some of them
// there; openDatabase() then puts the earlier map back.
PrefStore::Opened PrefStore::loadRecords(std::string& problem) {
    auto failure = [&](int rc) {
        problem = oneLine(sqlite3_errmsg(db_));
        if (isCorrupt(rc)) return Opened::Corrupt;
        return isTransient(rc) ? Opened::Transient : Opened::Unusable;
    };
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM pragma_table_info('records')", -1, &statement, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    const bool hasTable = rc == SQLITE_ROW && sqlite3_column_int(statement, 0) > 0;
    sqlite3_finalize(statement);
    if (rc != SQLITE_ROW) return failure(rc);
    if (!hasTable) return Opened::Ok;  // a save from before records were kept
    rc = sqlite3_prepare_v2(db_, "SELECT section, key, value FROM records", -1, &statement, nullptr);
    if (rc != SQLITE_OK) return failure(rc);
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const std::string_view section = columnText(statement, 0);
        const std::string_view key = columnText(statement, 1);
        // Section and key follow the same rule as setRecord(), so a row that could not have been
        // set is passed over.
        if (!validKey(section) || !validKey(key)) continue;
        // try_emplace keeps a record that is already in memory, which matters when a deleted save
        // is reopened during play.
        records_.try_emplace({std::string(section), std::string(key)}, std::string(columnText(statement, 2)));
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? Opened::Ok : failure(rc);
}

PrefStore::Opened PrefStore::openDatabase(bool readOnly, std::string& problem, bool immutable) {
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    std::string name = path_;
    if (immutable) {
        flags |= SQLITE_OPEN_URI;
        name = fileUri(path_) + "?immutable=1";
    }
    int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        problem = db_ != nullptr ? oneLine(sqlite3_errmsg(db_)) : "cannot open";
        if (isCorrupt(rc)) return Opened::Corrupt;
        if (readOnly && !immutable && isReadOnly(rc)) return Opened::NoSharedMemory;
        return isTransient(rc) ? Opened::Transient : Opened::Unusable;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Until the save is accepted, closing must not fold its journal into it: a
    // file that is refused is left exactly as it was, journal and all.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Opening succeeds on any bytes at all; the check reads every page. The full
    // check, not the quick one: rows out of key order pass the quick check, and
    // then an update misses the stored row and the stale copy wins on reload.
    sqlite3_stmt* check = nullptr;
    bool sound = false;
    rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(check)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        sound = text != nullptr && std::string_view(text) == "ok";
        if (!sound) problem = oneLine(text != nullptr ? text : "integrity check failed");
        // A page the check could not read for a passing reason (an I/O error) is
        // reported as a finding, "... error code=266": that is no damage.
        if (!sound && text != nullptr) {
            const std::string_view found(text);
            const auto at = found.find("error code=");
            if (at != std::string_view::npos && isTransient(std::atoi(text + at + 11))) {
                sqlite3_finalize(check);
                return Opened::Transient;
            }
        }
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW) {
        problem = oneLine(sqlite3_errmsg(db_));
        if (isCorrupt(rc)) return Opened::Corrupt;
        // A save in write-ahead mode needs its -wal and -shm files beside it, even
        // to be read; in a folder nobody may write to they cannot be made.
        if (!immutable && isReadOnly(rc)) return Opened::NoSharedMemory;
        return isTransient(rc) ? Opened::Transient : Opened::Unusable;
    }
    if (!sound) return Opened::Corrupt;

    // Read first, write after: a database that is not ours (a table of another
    // shape) is refused before anything is written to it.
    const Map valuesBefore = values_;
    const auto recordsBefore = records_;
    auto refuse = [&](Opened why) {
        values_ = valuesBefore;
        records_ = recordsBefore;
        return why;
    };
    if (const Opened loaded = loadValues(problem); loaded != Opened::Ok) return refuse(loaded);

    Opened result = Opened::Ok;
    std::string writeProblem;
    if (readOnly) {
        result = Opened::ReadOnly;
        writeProblem = immutable ? "neither it nor its folder can be written to" : "its folder cannot be written to";
    } else if (sqlite3_db_readonly(db_, "main") != 0) {
        result = Opened::ReadOnly;
        writeProblem = "the file cannot be written to";
    } else if (!prepareForWriting(writeProblem)) {
        rc = sqlite3_errcode(db_);
        problem = writeProblem;
        if (isCorrupt(rc)) return refuse(Opened::Corrupt);
        if (isReadOnly(rc)) result = Opened::ReadOnly;
        else if (isTransient(rc)) result = Opened::Pending;  // loaded now, saved once the disk lets us
        else return refuse(Opened::Unusable);
    }
    problem = writeProblem;
    return result;
}

PrefStore::Opened PrefStore::openWithRetries(bool readOnly, std::string& problem) {
    auto delay = kFirstOpenRetry;
    for (int attempt = 1;; ++attempt) {
        Opened r = openDatabase(readOnly, problem);
        if (r == Opened::NoSharedMemory) {
            // Nobody can write beside the file, so nobody changes it while we read:
            // SQLite's way for a database on read-only media is to open it as
            // immutable. Only where no journal lies beside it, though: an immutable
            // open does not read the -wal file, and the save would look older.
            closeDatabase();
            std::error_code ec;
            const bool journal = std::filesystem::file_size(path_ + "-wal", ec) > 0 && !ec;
            if (journal) {
                problem = "its folder cannot be written to, and its last changes are in " + path_ +
                          "-wal, which cannot be read without writing beside it";
                return Opened::Unusable;
            }
            r = openDatabase(true, problem, true);
            if (r == Opened::Ok) r = Opened::ReadOnly;
        }
        if (r != Opened::Transient || attempt == kOpenAttempts) return r;
        closeDatabase();
        std::this_thread::sleep_for(delay);
        delay *= 2;
    }
}

void PrefStore::setAside(const std::string& problem) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string target;
    for (int n = 1; n < 1000; ++n) {
        target = path_ + ".corrupt-" + std::to_string(n);
        if (!fs::exists(target, ec)) break;
    }
    fs::rename(path_, target, ec);
    if (ec) {
        log_.warning("PREFS: the save file " + path_ + " could not be read (" + problem +
                     ") and could not be moved aside (" + ec.message() + "); playing without saving");
        return;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::error_code ignored;
        if (fs::exists(path_ + suffix, ignored)) fs::rename(path_ + suffix, target + suffix, ignored);
    }
    setAside_ = target;
    log_.warning("PREFS: the save file " + path_ + " could not be read (" + problem + "); it was moved to " + target +
                 " and the game starts from defaults");
}

bool PrefStore::open(const std::string& path) {
    closeDatabase();
    unlockSave();
    path_ = path;
    setAside_.clear();
    backing_ = Backing::Memory;
    failing_ = false;
    std::error_code ec;
    if (auto dir = std::filesystem::path(path).parent_path(); !dir.empty())
        std::filesystem::create_directories(dir, ec);

    // A folder, a device or a pipe is nobody's save: never rename or replace it.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        log_.warning("PREFS: " + path +
                     " is not a regular file; it is left alone and settings will not be kept after this run");
        return false;
    }
    // One game process per save: two writers would each overwrite what the other keeps.
    bool elsewhere = false;
    const bool locked = lockSave(elsewhere);
    std::string problem;
    if (elsewhere) {
        if (const Opened r = openWithRetries(true, problem); r == Opened::ReadOnly || r == Opened::Ok)
            backing_ = Backing::ReadOnly;
        closeDatabase();
        log_.warning("PREFS: another game is using the save " + path +
                     "; this one plays from memory and keeps nothing after this run");
        return false;
    }

    // On failure the connection stays open until the files are moved: closing it
    // first would let SQLite delete the -wal file we want to keep.
    Opened r = openWithRetries(!locked, problem);
    if (r == Opened::Corrupt && locked) {
        setAside(problem);
        closeDatabase();
        if (setAside_.empty()) return false;  // the line said why
        r = openWithRetries(false, problem);
    }
    if (r == Opened::Ok || r == Opened::Pending) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    switch (r) {
        case Opened::Ok: backing_ = Backing::File; break;
        case Opened::Pending:
            backing_ = Backing::File;
            commitFailed(problem);
            break;
        case Opened::ReadOnly:
            backing_ = Backing::ReadOnly;
            closeDatabase();
            log_.warning("PREFS: the save " + path + " cannot be written (" + problem +
                         "); its progress is loaded, but nothing new will be kept after this run");
            return false;
        default:
            closeDatabase();
            log_.warning("PREFS: cannot use " + path + " (" + problem + "); settings will not be kept after this run");
            return false;
    }
    if (::stat(path.c_str(), &st) == 0) {
        device_ = st.st_dev;
        inode_ = st.st_ino;
    }
    return true;
}

// ---- Reading and writing ----------------------------------------------------------

std::int32_t PrefStore::getInt(std::string_view key, std::int32_t fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // No conversion between types: a key holding the string "5" gives the fallback here, just as
    // an integer does in getString().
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

// Marks a key only while the file is the backing; in memory or read-only mode there is nowhere to
// write it, and the dirty set would only grow.
void PrefStore::set(std::string_view key, Value value) {
    const bool tracked = backing_ == Backing::File;
    auto it = values_.find(key);
    if (it != values_.end()) {
        // The comparison includes the type, so the integer 1 and the string "1" count as different
        // and the change is saved.
        if (it->second == value) return;
        it->second = std::move(value);
        if (tracked && dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
        return;
    }
    values_.emplace(std::string(key), std::move(value));
    if (tracked) dirty_.emplace(key);
}

void PrefStore::setInt(std::string_view key, std::int32_t value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (const auto* v = std::get_if<std::int32_t>(&it->second); v != nullptr && *v == value) return;
    }
    set(key, value);
}

// Compares against the view before a string is built, so setting the same value over and over
// copies nothing and marks nothing.
void PrefStore::setString(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (const auto* v = std::get_if<std::string>(&it->second); v != nullptr && *v == value) return;
    }
    set(key, std::string(value));
}

// ---- Records --------------------------------------------------------------------------

std::optional<std::string> PrefStore::record(std::string_view section, std::string_view key) const {
    const auto it = records_.find(std::make_pair(std::string(section), std::string(key)));
    if (it == records_.end()) return std::nullopt;
    return it->second;
}

std::map<std::string, std::string> PrefStore::records(std::string_view section) const {
    std::map<std::string, std::string> out;
    // The empty key sorts before every other, so the search lands on the section's first record
    // and the walk stops where the section changes. With (a,x), (games,id), (games,name), (h,k),
    // asking for "games" gives id and name.
    for (auto it = records_.lower_bound(std::make_pair(std::string(section), std::string()));
         it != records_.end() && it->first.first == section; ++it)
        out.emplace(it->first.second, it->second);
    return out;
}

void PrefStore::setRecord(std::string_view section, std::string_view key, std::string_view value) {
    if (!validKey(section) || !validKey(key)) {
        log_.warning("PREFS: a record needs a section and a key of 1 to 200 bytes without control characters");
        return;
    }
    RecordKey at{std::string(section), std::string(key)};
    auto it = records_.find(at);
    if (it != records_.end() && it->second == value) return;
    if (it != records_.end()) it->second = std::string(value);
    else records_.emplace(at, std::string(value));
    if (backing_ == Backing::File) dirtyRecords_.insert(std::move(at));
}

bool PrefStore::writeDirtyRecords(std::string& problem) {
    bool ok = true;
    for (const auto& at : dirtyRecords_) {
        auto it = records_.find(at);
        if (it == records_.end()) continue;
        sqlite3_bind_text(recordUpsert_, 1, at.first.data(), static_cast<int>(at.first.size()), SQLITE_STATIC);
        sqlite3_bind_text(recordUpsert_, 2, at.second.data(), static_cast<int>(at.second.size()), SQLITE_STATIC);
        sqlite3_bind_text(recordUpsert_, 3, it->second.data(), static_cast<int>(it->second.size()), SQLITE_STATIC);
        if (run(db_, recordUpsert_, problem) != SQLITE_OK) {
            ok = false;
            break;
        }
    }
    sqlite3_clear_bindings(recordUpsert_);
    return ok;
}

// ---- Committing -------------------------------------------------------------------

bool PrefStore::fileStillThere() const {
    struct stat st {};
    // A deleted file can still be written through an open descriptor, and those writes would
    // vanish with it. Comparing device and inode also catches another file put under the same
    // name.
    return ::stat(path_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_;
}

bool PrefStore::reopenDeleted() {
    log_.warning("PREFS: the save " + path_ + " was deleted while the game ran; it is written anew");
    const std::string path = path_;
    // Closing first also lets go of the lock, which open() takes again.
    closeDatabase();
    unlockSave();
    const bool ok = open(path);
    for (const auto& entry : values_) dirty_.insert(entry.first);
    for (const auto& entry : records_) dirtyRecords_.insert(entry.first);
    return ok;
}

bool PrefStore::needsSync() const {
    if (!dirtyRecords_.empty()) return true;
    if (!precious_) return false;
    return std::any_of(dirty_.begin(), dirty_.end(), [&](const std::string& key) { return precious_(key); });
}

bool PrefStore::writeDirty(std::string& problem) {
    if (!writable_ && !prepareForWriting(problem)) return false;
    // A synced commit syncs the write-ahead log, and with it every commit before.
    const bool synced = needsSync();
    if (synced && run(db_, syncFull_, problem) != SQLITE_OK) return false;
    struct Normal {
        sqlite3* db;
        sqlite3_stmt* pragma;
        bool on;
        ~Normal() {
            std::string ignored;
            if (on) run(db, pragma, ignored);
        }
    } normalAgain{db_, syncNormal_, synced};
    if (run(db_, begin_, problem) != SQLITE_OK) return false;
    bool ok = true;
    for (const auto& key : dirty_) {
        auto it = values_.find(key);
        if (it == values_.end()) continue;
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
        if (run(db_, upsert_, problem) != SQLITE_OK) {
            ok = false;
            break;
        }
    }
    sqlite3_clear_bindings(upsert_);
    ok = ok && writeDirtyRecords(problem);
    if (ok && run(db_, commit_, problem) == SQLITE_OK) {
        if (synced) ++syncedCommits_;
        return true;
    }
    // SQLite may have rolled back already (a full disk does); the reason reported
    // stays the one that stopped the commit, whatever the rollback says.
    if (sqlite3_get_autocommit(db_) == 0) {
        std::string ignored;
        exec(db_, "ROLLBACK", ignored);
    }
    return false;
}

void PrefStore::commitFailed(const std::string& problem) {
    if (!failing_) {
        failing_ = true;
        retryDelay_ = kFirstCommitRetry;
        log_.warning("PREFS: cannot save settings to " + path_ + " (" + problem +
                     "); the game plays on and saves them once it can");
    } else {
        retryDelay_ = std::min<Clock::duration>(retryDelay_ * 2, kMaxCommitRetry);
    }
    nextTry_ = Clock::now() + retryDelay_;
}

bool PrefStore::commit() {
    if (backing_ != Backing::File || db_ == nullptr) return false;
    // Checked even with nothing to write: a save deleted under a game that changes
    // nothing more before it quits would otherwise be gone for good.
    if (!fileStillThere() && !reopenDeleted()) return false;
    if (!dirty()) return true;
    std::string problem;
    if (!writeDirty(problem)) {
        commitFailed(problem);
        return false;
    }
    dirty_.clear();
    dirtyRecords_.clear();
    if (failing_) {
        failing_ = false;
        log_.line("PREFS: settings are saved to " + path_ + " again");
    }
    if (afterCommit_) afterCommit_();
    return true;
}

// Cheap enough to call often: it returns at once when nothing changed or while the wait after a
// failure still runs.
void PrefStore::commitIfDue() {
    if (!dirty() || backing_ != Backing::File || (failing_ && Clock::now() < nextTry_)) return;
    commit();
}

// A copy ordered by key, which later changes to the store do not affect.
std::map<std::string, PrefStore::Value> PrefStore::all() const { return {values_.begin(), values_.end()}; }

}  // namespace engine
