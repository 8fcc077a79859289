// A fault-injecting layer between SQLite and the file system, for the store's
// fault tests. While installed it is SQLite's default file layer, so the store
// under test uses it without knowing: every write, sync, lock, read, truncate and
// shared-memory map is counted, and the N-th of one kind (or every one from the
// N-th on, for a full disk that stays full) fails with the error asked for; a
// failing write can tear (half its bytes reach the file first). It can make files
// open read-only, as the system does for a file or folder the player may not
// write, and it can cut the power: from a chosen operation on nothing reaches the
// disk, and afterwards the files hold what their last sync made durable, plus any
// chosen part of the writes made after it, as a disk's cache may have kept.
#pragma once

#include <cstdint>

namespace testing_support {

enum class FileOp { Write, Sync, Lock, Read, Truncate, ShmMap };

class FaultyVfs {
public:
    /// Installs the layer as SQLite's default; the destructor puts the real one back.
    FaultyVfs();
    ~FaultyVfs();
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;

    /// The `n`-th operation of kind `op` from now on (1 = the next) fails with the
    /// SQLite result code `rc`; with `sticky`, every later one fails too until clear().
    void failAt(FileOp op, int n, int rc, bool sticky = false);
    /// A failing write first writes the first half of its bytes (a torn write).
    void setTornWrites(bool torn);
    /// No more faults; the counts start again from zero.
    void clear();
    /// Operations of kind `op` since the last clear() or failAt().
    [[nodiscard]] int count(FileOp op) const;
    /// Faults delivered since the last clear() or failAt().
    [[nodiscard]] int faultsDelivered() const;
    /// Files opened from now on open read-only.
    void setReadOnly(bool readOnly);

    // ---- Power cuts ---------------------------------------------------------------
    /// From now on remembers, for every file SQLite opens, what is durable: what the
    /// file held when first opened, then what it held at its last sync.
    void trackSyncs();
    /// The power goes at the `n`-th operation of kind `op` from now on: that one and
    /// every later write, sync, truncate and delete fail and change nothing.
    void cutPowerAt(FileOp op, int n);
    [[nodiscard]] bool powerIsOff() const;
    /// After every connection has closed: each tracked file is put back to what it
    /// held at its last sync; with `seed` 0 every later write is lost, otherwise each
    /// is kept or lost at random (in order), as a disk's cache may have written some.
    /// Shared-memory files go (they are memory). Tracking and the power cut end.
    void restoreAfterPowerCut(unsigned seed);
    /// Writes lost at the last restoreAfterPowerCut().
    [[nodiscard]] int writesLost() const;
};

}  // namespace testing_support
