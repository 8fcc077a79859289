// Rasterised pictures kept on disk between runs: parsing and rasterising the
// SVGs of the first screen is most of what a start costs, and reading their
// pixels back is a small part of that. Internal to the platform layer.
//
// Entries are written on a thread of the cache's own, so a frame that rasterises
// a picture does not also wait for the disk. One file per picture file and raster
// request, named after them; a changed
// picture file is rasterised again and written over its old entry. An entry is written whole under a
// temporary name and then renamed, so a reader sees an old entry or a new one,
// never half of one (two game processes may share the folder). An entry is
// used only when its header names the same source bytes, raster request and
// rasteriser, its size is exactly what the header says and its pixels match
// their checksum; anything else is a miss, rasterised again and written over.
//
// The folder is the player's to change, so nothing in it is trusted: an entry is
// read only when it is a regular file (never a pipe or a link), and only when its
// sides fit the size that was asked for; the budget holds from the first read on;
// and clean-up deletes only files named as the cache names them, inside the
// folder, never through a link (a folder that is a link is not used at all).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace engine::platform {

/// What a picture was rasterised from and how: equal keys give equal pixels.
struct PictureKey {
    std::uint64_t path = 0;        ///< hash of the picture file's path: one entry per file and request
    std::uint64_t source = 0;      ///< hash of the picture file's bytes: a changed file is a miss
    std::uint64_t sourceSize = 0;  ///< the file's length in bytes
    int askedWidth = 0;            ///< the size asked for (0: the picture's own)
    int askedHeight = 0;
    std::uint32_t kind = 0;        ///< the caller's way of rasterising (stretched, fitted, ...)
    std::uint32_t rasteriser = 0;  ///< the rasterising library's version
    // What sides an entry may have, checked on reading (no part of its name or
    // header): exactly the asked size, or at most maxWidth x maxHeight (0: the
    // largest side an entry may have).
    bool exactSize = false;
    int maxWidth = 0;
    int maxHeight = 0;
};

/// Pixels of one picture, 4 bytes each, rows packed (pitch = width * 4), in the
/// 32-bit layout `format` (the caller's pixel format code).
struct PicturePixels {
    int width = 0;
    int height = 0;
    std::uint32_t format = 0;
    std::unique_ptr<std::uint8_t[]> bytes;
    [[nodiscard]] std::size_t size() const { return static_cast<std::size_t>(width) * height * 4; }
};

/// A 64-bit hash of `size` bytes, fast enough to check megabytes of pixels as
/// they are read (a check against damage, not against an adversary).
std::uint64_t hashBytes(const void* data, std::size_t size, std::uint64_t seed = 0);

class PictureCache {
public:
    /// Pictures kept in `folder` (made when first written to); an empty folder keeps
    /// nothing. `warn` hears one line, once, when the folder cannot be used; always
    /// on the thread that reads and asks for writes (a line found on the writer
    /// thread waits for the next read() or writeLater()).
    explicit PictureCache(std::string folder = {}, std::function<void(const std::string&)> warn = {});
    /// Finishes the writes still waiting.
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    /// Finishes the writes still waiting, then keeps pictures in `folder` instead.
    void open(std::string folder, std::function<void(const std::string&)> warn = {});
    [[nodiscard]] bool enabled() const { return !folder_.empty(); }
    /// The entry for `key` when there is a sound one.
    [[nodiscard]] bool read(const PictureKey& key, PicturePixels& out);
    /// Keeps `pixels` (`height` rows `pitch` bytes apart) under `key`, replacing any
    /// entry there. A folder that cannot be written is given up on for the run.
    void write(const PictureKey& key, const PicturePixels& pixels, const std::uint8_t* rows, std::size_t pitch);
    /// write() on the cache's own thread, so that a frame does not wait for the
    /// disk; `owner` keeps the rows alive until then. Dropped (it is only a cache)
    /// while more than kMaxWaitingBytes wait.
    void writeLater(const PictureKey& key, const PicturePixels& pixels, std::shared_ptr<const void> owner,
                    const std::uint8_t* rows, std::size_t pitch);
    /// Returns once every write asked for so far is done.
    void finishWrites();

    /// The file holding `key`'s entry (for tests and the budget).
    [[nodiscard]] std::string fileFor(const PictureKey& key) const;

    /// Entries beyond this many bytes in all go, least recently used first (a window
    /// resized through many sizes must not fill the disk).
    std::uint64_t budgetBytes = std::uint64_t{64} << 20;

    /// The largest side an entry may have (the rasteriser's own limit).
    static constexpr int kMaxSide = 4096;
    static constexpr std::size_t kMaxWaitingBytes = std::size_t{32} << 20;

private:
    struct Job {
        PictureKey key;
        PicturePixels shape;  // without bytes: they are the owner's
        std::shared_ptr<const void> owner;
        const std::uint8_t* rows = nullptr;
        std::size_t pitch = 0;
    };
    void writerLoop();
    /// Counts the folder's entries once a run, clears stale temporary files, and
    /// drops the least recently used entries while the total is over budget.
    void keepWithinBudget(std::uint64_t adding);
    void giveUp(const std::string& why);
    /// Whether `folder_` is a folder of its own (made now when absent), not a link.
    bool folderUsable();
    /// Passes on a line giveUp() left for the caller's thread.
    void deliverWarning();

    std::string folder_;
    std::function<void(const std::string&)> warn_;

    // What write() keeps, under `writing_`.
    std::mutex writing_;
    std::atomic<bool> writable_ = true;
    std::string warning_;                ///< a line for warn_, under `writing_`
    std::atomic<bool> warned_ = false;   ///< the one line was made
    std::atomic<bool> pending_ = false;  ///< and waits for deliverWarning()
    std::atomic<bool> refused_ = false;  ///< the folder is a link or no folder: not used
    bool counted_ = false;
    std::uint64_t bytes_ = 0;  ///< what the folder's entries hold, once counted
    unsigned written_ = 0;     ///< makes each temporary name of this process unique

    // The writer thread and what waits for it, under `queue_`.
    std::mutex queue_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    std::size_t waitingBytes_ = 0;
    bool busy_ = false;  ///< the writer is writing a job it took
    bool stopping_ = false;
    std::thread writer_;
};

}  // namespace engine::platform
