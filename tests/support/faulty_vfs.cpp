/*
 * Puts a layer between SQLite and the platform's own file system so that tests can count file
 * operations, make a chosen one fail, or cut the power and see what the disk keeps. The
 * constructor registers the layer as the default VFS; files opened after that get kMethods, whose
 * functions forward to the real file unless the plan says otherwise. While syncs are tracked,
 * writes and truncates are also journalled per file, and restoreAfterPowerCut rebuilds the files
 * from that. All state is global: call trackSyncs before the store opens, and cutPowerAt after any
 * failAt, which resets the plan.
 */
#include "support/faulty_vfs.hpp"

#include <sqlite3.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace testing_support {

namespace {

constexpr std::size_t kOps = 6;

// One layer per process; the tests run one store at a time.
struct Plan {
    std::array<int, kOps> counts{};
    int failOp = -1;
    // Counted from 1, because fault() raises the counter before comparing.
    int failAt = 0;
    int rc = SQLITE_OK;
    bool sticky = false;
    int delivered = 0;
    bool readOnly = false;
    bool torn = false;
    int cutOp = -1;
    int cutAt = 0;
    bool off = false;
};
Plan plan;
sqlite3_vfs* real = nullptr;
sqlite3_vfs layer;

// What a power cut leaves of a file: what its last sync made durable, and the
// changes made since, in order (a truncate is a change without bytes).
struct Change {
    // For a truncate, the new size of the file.
    sqlite3_int64 offset = 0;
    std::vector<char> bytes;
    bool truncate = false;
};
struct Durable {
    bool exists = false;
    std::vector<char> bytes;
    std::vector<Change> since;
};
bool tracking = false;
std::map<std::string, Durable> durable;
int lost = 0;

std::vector<char> contents(const std::string& path, bool& exists) {
    std::ifstream in(path, std::ios::binary);
    exists = static_cast<bool>(in);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Counts one operation of kind `op`; the result code it must fail with, or SQLITE_OK.
int fault(FileOp op) {
    const int index = static_cast<int>(op);
    const int n = ++plan.counts[static_cast<std::size_t>(index)];
    // The flag goes up during the operation that reaches the mark, so a write, truncate or sync
    // that tests plan.off after this call is itself refused. Reads go on working.
    if (plan.cutOp == index && n == plan.cutAt) plan.off = true;
    if (plan.failOp != index) return SQLITE_OK;
    // With failAt 3 the third operation fails; a sticky plan also fails the fourth, the fifth and
    // so on.
    if (n == plan.failAt || (plan.sticky && n > plan.failAt)) {
        ++plan.delivered;
        return plan.rc;
    }
    return SQLITE_OK;
}

// Our file: the real file's state follows right after it.
struct File {
    sqlite3_file base;
    // Points into the map, whose nodes stay in place when other files are added.
    Durable* durable;  // while syncs are tracked
    const char* path;
};
sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<sqlite3_file*>(reinterpret_cast<File*>(f) + 1); }
// Testing the flag first keeps files still open after restoreAfterPowerCut from following pointers
// into the cleared map.
Durable* tracked(sqlite3_file* f) { return tracking ? reinterpret_cast<File*>(f)->durable : nullptr; }

int fileClose(sqlite3_file* f) {
    sqlite3_file* r = inner(f);
    return r->pMethods != nullptr ? r->pMethods->xClose(r) : SQLITE_OK;
}
int fileRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    if (const int rc = fault(FileOp::Read); rc != SQLITE_OK) return rc;
    return inner(f)->pMethods->xRead(inner(f), buffer, amount, offset);
}
int fileWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    const int rc = fault(FileOp::Write);
    if (plan.off) return SQLITE_IOERR_WRITE;
    // A write with a planned fault puts nothing on the disk, or its first half when writes are
    // torn: 4096 bytes become 2048. Those bytes are journalled too, so half a page can outlive the
    // cut, while SQLite is still told that the write failed.
    const int length = rc != SQLITE_OK ? (plan.torn ? amount / 2 : 0) : amount;
    if (length > 0) {
        const int written = inner(f)->pMethods->xWrite(inner(f), buffer, length, offset);
        if (written != SQLITE_OK) return written;
        if (Durable* d = tracked(f)) {
            const auto* bytes = static_cast<const char*>(buffer);
            d->since.push_back({offset, std::vector<char>(bytes, bytes + length), false});
        }
    }
    return rc;
}
int fileTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (const int rc = fault(FileOp::Truncate); rc != SQLITE_OK) return rc;
    if (plan.off) return SQLITE_IOERR_TRUNCATE;
    const int rc = inner(f)->pMethods->xTruncate(inner(f), size);
    if (Durable* d = tracked(f); d != nullptr && rc == SQLITE_OK) d->since.push_back({size, {}, true});
    return rc;
}
int fileSync(sqlite3_file* f, int flags) {
    if (const int rc = fault(FileOp::Sync); rc != SQLITE_OK) return rc;
    if (plan.off) return SQLITE_IOERR_FSYNC;
    const int rc = inner(f)->pMethods->xSync(inner(f), flags);
    if (Durable* d = tracked(f); d != nullptr && rc == SQLITE_OK) {
        // Reads the whole file back after the real sync, so the pending changes are now part of
        // the durable bytes and their list can be emptied. A failed sync leaves both as they were.
        d->bytes = contents(reinterpret_cast<File*>(f)->path, d->exists);
        d->since.clear();
    }
    return rc;
}
int fileSize(sqlite3_file* f, sqlite3_int64* size) { return inner(f)->pMethods->xFileSize(inner(f), size); }
int fileLock(sqlite3_file* f, int level) {
    if (const int rc = fault(FileOp::Lock); rc != SQLITE_OK) return rc;
    return inner(f)->pMethods->xLock(inner(f), level);
}
int fileUnlock(sqlite3_file* f, int level) { return inner(f)->pMethods->xUnlock(inner(f), level); }
int fileCheckReservedLock(sqlite3_file* f, int* out) { return inner(f)->pMethods->xCheckReservedLock(inner(f), out); }
int fileControl(sqlite3_file* f, int op, void* arg) { return inner(f)->pMethods->xFileControl(inner(f), op, arg); }
int fileSectorSize(sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); }
int fileDeviceCharacteristics(sqlite3_file* f) { return inner(f)->pMethods->xDeviceCharacteristics(inner(f)); }
int fileShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    if (const int rc = fault(FileOp::ShmMap); rc != SQLITE_OK) return rc;
    return inner(f)->pMethods->xShmMap(inner(f), region, size, extend, out);
}
int fileShmLock(sqlite3_file* f, int offset, int n, int flags) {
    // The write-ahead log's locks live in shared memory: a lock all the same.
    if ((flags & SQLITE_SHM_LOCK) != 0)
        if (const int rc = fault(FileOp::Lock); rc != SQLITE_OK) return rc;
    return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags);
}
void fileShmBarrier(sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); }
int fileShmUnmap(sqlite3_file* f, int deleteFlag) { return inner(f)->pMethods->xShmUnmap(inner(f), deleteFlag); }
int fileFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return inner(f)->pMethods->xFetch(inner(f), offset, amount, out);
}
int fileUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
    return inner(f)->pMethods->xUnfetch(inner(f), offset, p);
}

const sqlite3_io_methods kMethods = {
    3,
    fileClose,
    fileRead,
    fileWrite,
    fileTruncate,
    fileSync,
    fileSize,
    fileLock,
    fileUnlock,
    fileCheckReservedLock,
    fileControl,
    fileSectorSize,
    fileDeviceCharacteristics,
    fileShmMap,
    fileShmLock,
    fileShmBarrier,
    fileShmUnmap,
    fileFetch,
    fileUnfetch,
};

int vfsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    if (plan.readOnly && (flags & SQLITE_OPEN_MAIN_DB) != 0) {
        // What the system does to a save the player may not write: it opens for reading.
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    sqlite3_file* r = inner(f);
    // Zeroed so that pMethods stays null unless the real open sets it; the line after xOpen relies
    // on that, and SQLite calls xClose only where pMethods is set.
    std::memset(r, 0, static_cast<std::size_t>(real->szOsFile));
    auto* file = reinterpret_cast<File*>(f);
    file->durable = nullptr;
    file->path = name;
    if (tracking && name != nullptr) {
        // What is on the disk before SQLite first opens a file counts as durable.
        auto [at, added] = durable.try_emplace(name);
        // Must run before the real open, which may create the file: a new file is then recorded as
        // not existing and vanishes in a cut unless it is synced or a change survives. A reopened
        // file keeps its entry and its pending changes.
        if (added) at->second.bytes = contents(name, at->second.exists);
        file->durable = &at->second;
    }
    const int rc = real->xOpen(real, name, r, flags, outFlags);
    f->pMethods = r->pMethods != nullptr ? &kMethods : nullptr;
    return rc;
}
int vfsDelete(sqlite3_vfs*, const char* name, int syncDir) {
    if (plan.off) return SQLITE_IOERR_DELETE;
    const int rc = real->xDelete(real, name, syncDir);
    // Taken as durable at once: SQLite deletes only what it no longer needs.
    if (tracking && rc == SQLITE_OK) durable.erase(name);
    return rc;
}
int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return real->xAccess(real, name, flags, out); }
int vfsFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return real->xFullPathname(real, name, n, out);
}
void* vfsDlOpen(sqlite3_vfs*, const char* name) { return real->xDlOpen(real, name); }
void vfsDlError(sqlite3_vfs*, int n, char* out) { real->xDlError(real, n, out); }
void (*vfsDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) { return real->xDlSym(real, handle, symbol); }
void vfsDlClose(sqlite3_vfs*, void* handle) { real->xDlClose(real, handle); }
int vfsRandomness(sqlite3_vfs*, int n, char* out) { return real->xRandomness(real, n, out); }
int vfsSleep(sqlite3_vfs*, int microseconds) { return real->xSleep(real, microseconds); }
int vfsCurrentTime(sqlite3_vfs*, double* out) { return real->xCurrentTime(real, out); }
int vfsGetLastError(sqlite3_vfs*, int n, char* out) { return real->xGetLastError(real, n, out); }
int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return real->xCurrentTimeInt64(real, out); }

}  // namespace

FaultyVfs::FaultyVfs() {
    sqlite3_initialize();
    real = sqlite3_vfs_find(nullptr);
    layer = sqlite3_vfs{};
    layer.iVersion = 2;
    // SQLite allocates this many bytes per open file: File, then the real state that inner() finds
    // behind it.
    layer.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
    layer.mxPathname = real->mxPathname;
    layer.zName = "mazebags-faulty";
    layer.xOpen = vfsOpen;
    layer.xDelete = vfsDelete;
    layer.xAccess = vfsAccess;
    layer.xFullPathname = vfsFullPathname;
    layer.xDlOpen = vfsDlOpen;
    layer.xDlError = vfsDlError;
    layer.xDlSym = vfsDlSym;
    layer.xDlClose = vfsDlClose;
    layer.xRandomness = vfsRandomness;
    layer.xSleep = vfsSleep;
    layer.xCurrentTime = vfsCurrentTime;
    layer.xGetLastError = vfsGetLastError;
    layer.xCurrentTimeInt64 = vfsCurrentTimeInt64;
    plan = Plan{};
    tracking = false;
    durable.clear();
    if (sqlite3_vfs_register(&layer, 1) != SQLITE_OK) std::abort();
}

FaultyVfs::~FaultyVfs() {
    sqlite3_vfs_unregister(&layer);
    // Unregistering a default leaves SQLite to pick another, so the real one is made the default
    // explicitly.
    sqlite3_vfs_register(real, 1);
    plan = Plan{};
    tracking = false;
    durable.clear();
}

// Resets the counters, so n counts from this call; the read-only and torn settings carry over,
// while a planned cut or a power failure in force is dropped.
void FaultyVfs::failAt(FileOp op, int n, int rc, bool sticky) {
    const bool readOnly = plan.readOnly;
    const bool torn = plan.torn;
    plan = Plan{};
    plan.readOnly = readOnly;
    plan.torn = torn;
    plan.failOp = static_cast<int>(op);
    plan.failAt = n;
    plan.rc = rc;
    plan.sticky = sticky;
}

void FaultyVfs::clear() {
    const bool readOnly = plan.readOnly;
    const bool torn = plan.torn;
    plan = Plan{};
    plan.readOnly = readOnly;
    plan.torn = torn;
}

void FaultyVfs::setTornWrites(bool torn) { plan.torn = torn; }

void FaultyVfs::trackSyncs() {
    tracking = true;
    // Files opened while tracking was off have no entry, and their changes are not journalled.
    durable.clear();
}

void FaultyVfs::cutPowerAt(FileOp op, int n) {
    plan.cutOp = static_cast<int>(op);
    // Relative to what has been counted so far: after 7 writes, n = 3 sets the mark to 10. n must
    // be at least 1, since with 0 the next operation already steps past the mark.
    plan.cutAt = plan.counts[static_cast<std::size_t>(op)] + n;
}

bool FaultyVfs::powerIsOff() const { return plan.off; }

// Close the store first, since its files are rewritten or removed underneath it. Seed 0 loses all
// changes made since the last sync; another seed keeps each with an even chance, and the same seed
// repeats the same choices, as the map is walked in path order.
void FaultyVfs::restoreAfterPowerCut(unsigned seed) {
    std::mt19937 rng(seed);
    lost = 0;
    for (auto& [path, d] : durable) {
        std::vector<char> bytes = d.bytes;
        bool exists = d.exists;
        for (const Change& c : d.since) {
            if (seed == 0 || rng() % 2 == 0) {
                ++lost;
                continue;
            }
            exists = true;
            const auto offset = static_cast<std::size_t>(c.offset);
            if (c.truncate) {
                bytes.resize(offset);
                continue;
            }
            // A surviving write may lie beyond the end because an earlier one was lost. With 4096
            // bytes durable, losing the write at 4096 and keeping 4096 bytes at 8192 grows the
            // file to 12288, the gap filled with zeros.
            if (bytes.size() < offset + c.bytes.size()) bytes.resize(offset + c.bytes.size());
            std::memcpy(bytes.data() + offset, c.bytes.data(), c.bytes.size());
        }
        std::error_code ec;
        if (!exists) {
            std::filesystem::remove(path, ec);
            continue;
        }
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // The shared-memory index describes the log as it was before the cut; SQLite rebuilds it
        // when it is gone.
        std::filesystem::remove(path + "-shm", ec);
    }
    durable.clear();
    tracking = false;
    plan.off = false;
    plan.cutOp = -1;
}

// Truncates count as well; the figure is from the latest restore.
int FaultyVfs::writesLost() const { return lost; }

int FaultyVfs::count(FileOp op) const { return plan.counts[static_cast<std::size_t>(op)]; }
int FaultyVfs::faultsDelivered() const { return plan.delivered; }
// Takes effect at the next open of a main database; files already open keep their access.
void FaultyVfs::setReadOnly(bool readOnly) { plan.readOnly = readOnly; }

}  // namespace testing_support
