/*
 * Registers a thin VFS in front of SQLite's default one and forwards its calls to it, failing
 * chosen writes, syncs and locks on the way. Opening a file places the wrapper's own header before
 * the real file's state and hands SQLite a method table whose functions step over that header. The
 * counted operations first ask fault(), which consults the one plan shared by the whole process.
 * The FaultyVfs methods only edit or read that plan, so a change applies at once to files already
 * open, except for read-only mode, which matters when a file is opened.
 */
#include "support/faulty_vfs.hpp"

#include <sqlite3.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace testing_support {

namespace {

// One layer per process; the tests run one store at a time.
struct Plan {
    // Indexed by the FileOp value: writes, syncs, locks.
    std::array<int, 3> counts{};
    // -1 equals no FileOp, so a fresh plan counts operations but fails none.
    int failOp = -1;
    int failAt = 0;
    int rc = SQLITE_OK;
    bool sticky = false;
    int delivered = 0;
    bool readOnly = false;
};
Plan plan;
// The default VFS found at construction; the forwarding functions need it set before SQLite calls
// them.
sqlite3_vfs* real = nullptr;
// SQLite keeps a pointer to this structure while it is registered, so it has static storage.
sqlite3_vfs layer;

/// Counts one operation of kind `op`; the result code it must fail with, or SQLITE_OK.
int fault(FileOp op) {
    const int index = static_cast<int>(op);
    // Counted before the kind is compared, so operations are tallied even when no fault is set or
    // another kind is due to fail. With failAt 3, the first two pass and the third fails; the
    // fourth fails only if sticky.
    const int n = ++plan.counts[static_cast<std::size_t>(index)];
    if (plan.failOp != index) return SQLITE_OK;
    if (n == plan.failAt || (plan.sticky && n > plan.failAt)) {
        ++plan.delivered;
        return plan.rc;
    }
    return SQLITE_OK;
}

// Our file: the real file's state follows right after it.
struct File {
    // Must stay the first member: SQLite passes a pointer to this base, and inner() casts it back
    // to File.
    sqlite3_file base;
};
// Adding 1 skips one whole File. The room behind it exists because szOsFile asks SQLite for both
// sizes together.
sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<sqlite3_file*>(reinterpret_cast<File*>(f) + 1); }

int fileClose(sqlite3_file* f) {
    sqlite3_file* r = inner(f);
    return r->pMethods != nullptr ? r->pMethods->xClose(r) : SQLITE_OK;
}
int fileRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return inner(f)->pMethods->xRead(inner(f), buffer, amount, offset);
}
int fileWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    // The fault returns before the real call, so a failed write leaves the file untouched.
    if (const int rc = fault(FileOp::Write); rc != SQLITE_OK) return rc;
    return inner(f)->pMethods->xWrite(inner(f), buffer, amount, offset);
}
int fileTruncate(sqlite3_file* f, sqlite3_int64 size) { return inner(f)->pMethods->xTruncate(inner(f), size); }
int fileSync(sqlite3_file* f, int flags) {
    if (const int rc = fault(FileOp::Sync); rc != SQLITE_OK) return rc;
    return inner(f)->pMethods->xSync(inner(f), flags);
}
int fileSize(sqlite3_file* f, sqlite3_int64* size) { return inner(f)->pMethods->xFileSize(inner(f), size); }
int fileLock(sqlite3_file* f, int level) {
    // Each request counts, including a step up from a lock already held. Releasing is neither
    // counted nor failed.
    if (const int rc = fault(FileOp::Lock); rc != SQLITE_OK) return rc;
    return inner(f)->pMethods->xLock(inner(f), level);
}
int fileUnlock(sqlite3_file* f, int level) { return inner(f)->pMethods->xUnlock(inner(f), level); }
int fileCheckReservedLock(sqlite3_file* f, int* out) { return inner(f)->pMethods->xCheckReservedLock(inner(f), out); }
int fileControl(sqlite3_file* f, int op, void* arg) { return inner(f)->pMethods->xFileControl(inner(f), op, arg); }
int fileSectorSize(sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); }
int fileDeviceCharacteristics(sqlite3_file* f) { return inner(f)->pMethods->xDeviceCharacteristics(inner(f)); }
int fileShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return inner(f)->pMethods->xShmMap(inner(f), region, size, extend, out);
}
// Called for taking and for releasing, so the flag is tested to count only the taking. One call
// covering `n` slots counts once.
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

// The entries are positional and must keep the order of sqlite3_io_methods. Version 3 tells SQLite
// that the shared-memory and fetch methods are present.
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
    // Applies to the main database only; journals and the write-ahead log keep the flags they were
    // asked for. READONLY replaces READWRITE and CREATE because SQLite's open modes exclude one
    // another.
    if (plan.readOnly && (flags & SQLITE_OPEN_MAIN_DB) != 0) {
        // What the system does to a save the player may not write: it opens for reading.
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    sqlite3_file* r = inner(f);
    // Zeroed so that pMethods is null unless the real open sets it, which the test below relies
    // on.
    std::memset(r, 0, static_cast<std::size_t>(real->szOsFile));
    const int rc = real->xOpen(real, name, r, flags, outFlags);
    // SQLite closes a file whose pMethods is set, even after a failed open. Mirroring the real
    // file's state gives it a close exactly when there is something to close.
    f->pMethods = r->pMethods != nullptr ? &kMethods : nullptr;
    return rc;
}
// This and the functions below pass `real` as the first argument, since the real VFS expects its
// own structure and not the layer's.
int vfsDelete(sqlite3_vfs*, const char* name, int syncDir) { return real->xDelete(real, name, syncDir); }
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

// Only one instance may live at a time: a second would find `layer` as the default and forward to
// itself. Connections pick their VFS when opened, so the store must be opened after this.
FaultyVfs::FaultyVfs() {
    // Has to come before the lookup, as initialising is what registers the built-in VFSes.
    sqlite3_initialize();
    real = sqlite3_vfs_find(nullptr);
    layer = sqlite3_vfs{};
    layer.iVersion = 2;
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
    // The 1 makes the layer the default. Aborting stops tests from running on without their
    // faults.
    if (sqlite3_vfs_register(&layer, 1) != SQLITE_OK) std::abort();
}

FaultyVfs::~FaultyVfs() {
    sqlite3_vfs_unregister(&layer);
    // Registering the real VFS again with 1 makes it the default once more.
    sqlite3_vfs_register(real, 1);
    plan = Plan{};
}

void FaultyVfs::failAt(FileOp op, int n, int rc, bool sticky) {
    const bool readOnly = plan.readOnly;
    // A new plan zeroes the counts, which is why `n` is counted from this call. Read-only mode is
    // carried across, as it is set separately.
    plan = Plan{};
    plan.readOnly = readOnly;
    plan.failOp = static_cast<int>(op);
    plan.failAt = n;
    plan.rc = rc;
    plan.sticky = sticky;
}

void FaultyVfs::clear() {
    // Clearing faults doesn't end read-only mode; that takes setReadOnly(false).
    const bool readOnly = plan.readOnly;
    plan = Plan{};
    plan.readOnly = readOnly;
}

// Failed operations are included: after a fault on the third write, this gives 3 and
// faultsDelivered() gives 1.
int FaultyVfs::count(FileOp op) const { return plan.counts[static_cast<std::size_t>(op)]; }
int FaultyVfs::faultsDelivered() const { return plan.delivered; }
void FaultyVfs::setReadOnly(bool readOnly) { plan.readOnly = readOnly; }

}  // namespace testing_support
