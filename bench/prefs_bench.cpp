// The preference store's two costs that every frame can pay: writing a value the
// store already holds (the shop writes the balances every frame), and writing a
// changed value plus the end-of-frame commit; and the commit of a purchase, which
// is synced to the disk. Each is measured beside the least that any
// implementation must do: a hash-map lookup, and bare prepared SQLite UPSERTs in
// their own transaction with the same settings.
//
// Names: "FIGURE/ours" and "FIGURE/baseline"; goals in tools/bench_goals.json.
#include "engine/base/log.hpp"
#include "engine/prefs/prefs.hpp"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace fs = std::filesystem;

namespace {

/// A fresh folder for one benchmark's database, removed with it.
class TempDir {
public:
    explicit TempDir(const std::string& name)
        : path_(fs::temp_directory_path() / ("mazebags-bench-" + name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    [[nodiscard]] std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

void SetUnchangedInt(benchmark::State& state) {
    TempDir dir("unchanged");
    engine::Log log;
    log.setEcho(false);
    engine::PrefStore store(log);
    store.open(dir.file("prefs.db"));
    store.setInt("silverCoinC", 250);
    store.commit();
    for (auto _ : state) {
        store.setInt("silverCoinC", 250);
        benchmark::ClobberMemory();
    }
    if (store.dirty()) state.SkipWithError("an unchanged write made the store dirty");
}
BENCHMARK(SetUnchangedInt)->Name("prefs/set_unchanged_int/ours");

void SetUnchangedIntBaseline(benchmark::State& state) {
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, int, Hash, std::equal_to<>> values{{"silverCoinC", 250}};
    for (auto _ : state) {
        auto it = values.find(std::string_view("silverCoinC"));
        bool same = it != values.end() && it->second == 250;
        benchmark::DoNotOptimize(same);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(SetUnchangedIntBaseline)->Name("prefs/set_unchanged_int/baseline");

void CommitChangedInt(benchmark::State& state) {
    TempDir dir("commit");
    engine::Log log;
    log.setEcho(false);
    engine::PrefStore store(log);
    store.open(dir.file("prefs.db"));
    std::int32_t value = 0;
    for (auto _ : state) {
        store.setInt("silverCoinC", ++value);
        if (!store.commit()) state.SkipWithError("commit failed");
    }
}
BENCHMARK(CommitChangedInt)->Name("prefs/commit_changed_int/ours")->UseRealTime();

/// A commit straight against SQLite: prepared BEGIN, one UPSERT per key and
/// COMMIT, with the store's journal and `synchronous` setting, nothing else.
void bareCommits(benchmark::State& state, const char* synchronous, const std::vector<std::string>& keys) {
    TempDir dir("bare");
    sqlite3* db = nullptr;
    sqlite3_open_v2(dir.file("bare.db").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, synchronous, nullptr, nullptr, nullptr);
    sqlite3_exec(db,
                 "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ival INTEGER, sval TEXT)"
                 " WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO prefs(key, kind, ival, sval) VALUES(?1, 0, ?2, NULL)"
                       " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, ival = excluded.ival, sval = "
                       "excluded.sval",
                       -1, &upsert, nullptr);
    sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
    std::int32_t value = 0;
    for (auto _ : state) {
        sqlite3_step(begin);
        sqlite3_reset(begin);
        ++value;
        for (const std::string& key : keys) {
            sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_int64(upsert, 2, value);
            if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError("upsert failed");
            sqlite3_reset(upsert);
        }
        if (sqlite3_step(commit) != SQLITE_DONE) state.SkipWithError("commit failed");
        sqlite3_reset(commit);
    }
    sqlite3_finalize(begin);
    sqlite3_finalize(upsert);
    sqlite3_finalize(commit);
    sqlite3_close(db);
}

/// What the store does at the end of a frame with one changed integer.
void CommitChangedIntBaseline(benchmark::State& state) {
    bareCommits(state, "PRAGMA synchronous=NORMAL", {"silverCoinC"});
}
BENCHMARK(CommitChangedIntBaseline)->Name("prefs/commit_changed_int/baseline")->UseRealTime();

// A purchase: the balance goes down, the item is owned, its kind's count goes up;
// coins and owned flags are precious, so the commit is synced before it reports done.
const std::vector<std::string> kPurchaseKeys = {"silverCoinC", "catSkinbuy", "SkinBuyCount"};

void CommitPurchase(benchmark::State& state) {
    TempDir dir("purchase");
    engine::Log log;
    log.setEcho(false);
    engine::PrefStore store(log);
    store.setPreciousKeys([](std::string_view key) { return key == "silverCoinC" || key.ends_with("buy"); });
    store.open(dir.file("prefs.db"));
    std::int32_t value = 0;
    for (auto _ : state) {
        ++value;
        for (const std::string& key : kPurchaseKeys) store.setInt(key, value);
        if (!store.commit()) state.SkipWithError("commit failed");
    }
    if (store.syncedCommits() == 0) state.SkipWithError("a purchase was not synced");
}
BENCHMARK(CommitPurchase)->Name("prefs/commit_purchase/ours")->UseRealTime();

/// The same three keys in one bare synced commit.
void CommitPurchaseBaseline(benchmark::State& state) { bareCommits(state, "PRAGMA synchronous=FULL", kPurchaseKeys); }
BENCHMARK(CommitPurchaseBaseline)->Name("prefs/commit_purchase/baseline")->UseRealTime();

}  // namespace
