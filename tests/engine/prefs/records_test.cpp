// Records: a platform SDK's account beside the preference keys in the same save.
#include "engine/base/log.hpp"
#include "engine/prefs/prefs.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include <sqlite3.h>

namespace {

// The process id in the folder name keeps test processes that run side by side apart. The files
// beside the save are removed too, so a rerun does not meet an old log or lock; removing an absent
// file is no error.
std::string freshSave(const char* name) {
    const auto dir = std::filesystem::temp_directory_path() / ("mazebags-records-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / name;
    for (const char* suffix : {"", "-wal", "-shm", ".lock"}) std::filesystem::remove(file.string() + suffix);
    return file.string();
}

// Looks into the file with plain SQLite, past the store. The result is -1 when the query fails, so
// a missing table cannot pass for an empty one. A table name cannot be a bound parameter, hence
// the joined string.
int rowsIn(const std::string& save, const char* table) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(save.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    const std::string sql = std::string("SELECT count(*) FROM ") + table;
    int n = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

}  // namespace

TEST(PrefRecords, LiveInATableOfTheirOwnAndComeBackWithTheSave) {
    const std::string save = freshSave("records.db");
    {
        engine::Log log;
        log.setEcho(false);
        engine::PrefStore store(log);
        ASSERT_TRUE(store.open(save));
        store.setInt("MediumModePerf", 3333);
        store.setRecord("games", "signedInBefore", "1");
        store.setRecord("games", "best:L2", "3333");
        store.setRecord("other", "best:L2", "elsewhere");
        // The same section and key again replaces the value: four calls leave three rows, as
        // "best:L2" in "other" is a separate record.
        store.setRecord("games", "best:L2", "6666");
        EXPECT_EQ(store.all().size(), 1u) << "records are not keys";
        ASSERT_TRUE(store.commit());
    }
    EXPECT_EQ(rowsIn(save, "prefs"), 1);
    EXPECT_EQ(rowsIn(save, "records"), 3);
    engine::Log log;
    log.setEcho(false);
    engine::PrefStore store(log);
    ASSERT_TRUE(store.open(save));
    EXPECT_EQ(store.records("games"),
              (std::map<std::string, std::string>{{"best:L2", "6666"}, {"signedInBefore", "1"}}));
    EXPECT_EQ(store.record("other", "best:L2"), "elsewhere");
    // An absent record is nullopt, which a caller can tell from a record holding an empty string.
    EXPECT_EQ(store.record("games", "nothing"), std::nullopt);
    EXPECT_EQ(store.getInt("MediumModePerf"), 3333);

    store.setRecord("", "key", "x");
    // An empty section and a key of 201 characters are both refused with a log line, leaving the
    // two records of "games" as they were.
    store.setRecord("games", std::string(201, 'k'), "x");
    EXPECT_EQ(store.records("").size(), 0u);
    EXPECT_EQ(store.records("games").size(), 2u);
    EXPECT_TRUE(log.contains("PREFS: a record needs a section and a key"));
    std::filesystem::remove_all(std::filesystem::path(save).parent_path());
}
