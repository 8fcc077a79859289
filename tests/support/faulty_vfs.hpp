// A fault-injecting layer between SQLite and the file system, for the store's
// fault tests. While installed it is SQLite's default file layer, so the store
// under test uses it without knowing: every write, sync and lock is counted, and
// the N-th of one kind (or every one from the N-th on, for a full disk that stays
// full) fails with the error asked for. It can also make files open read-only, as
// the system does for a file or folder the player may not write.
#pragma once

#include <cstdint>

namespace testing_support {

enum class FileOp { Write, Sync, Lock };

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
    /// No more faults; the counts start again from zero.
    void clear();
    /// Operations of kind `op` since the last clear() or failAt().
    [[nodiscard]] int count(FileOp op) const;
    /// Faults delivered since the last clear() or failAt().
    [[nodiscard]] int faultsDelivered() const;
    /// Files opened from now on open read-only.
    void setReadOnly(bool readOnly);
};

}  // namespace testing_support
