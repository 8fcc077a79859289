#include "engine/platform/picture_cache.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::platform {

namespace fs = std::filesystem;

namespace {

// An entry: a 72-byte header, then width * height * 4 bytes of pixels.
constexpr char kMagic[8] = {'M', 'B', 'P', 'I', 'C', 'T', 'U', 'R'};
// Raised whenever the header or the meaning of a field changes: older entries
// then read as misses and are written anew.
constexpr std::uint32_t kFormatVersion = 1;
constexpr std::size_t kHeaderBytes = 72;
constexpr std::size_t kChecksumAt = 64;
constexpr const char* kEntryExtension = ".pic";
constexpr const char* kTemporaryMark = ".tmp-";
// A temporary file this old was left by a run that stopped while writing it.
constexpr auto kStaleTemporary = std::chrono::minutes(10);

constexpr std::uint64_t kP1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kP2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kP3 = 0x165667B19E3779F9ull;

constexpr std::uint64_t rotl(std::uint64_t v, int r) { return (v << r) | (v >> (64 - r)); }

std::uint64_t word(const std::uint8_t* p) {
    std::uint64_t w = 0;
    std::memcpy(&w, p, sizeof w);
    return w;
}

using Header = std::array<std::uint8_t, kHeaderBytes>;

template <class T>
void put(Header& h, std::size_t at, T value) {
    std::memcpy(h.data() + at, &value, sizeof value);
}
template <class T>
T get(const Header& h, std::size_t at) {
    T value{};
    std::memcpy(&value, h.data() + at, sizeof value);
    return value;
}

Header headerFor(const PictureKey& key, const PicturePixels& pixels) {
    Header h{};
    std::memcpy(h.data(), kMagic, sizeof kMagic);
    put(h, 8, kFormatVersion);
    put(h, 12, key.rasteriser);
    put(h, 16, key.source);
    put(h, 24, key.sourceSize);
    put(h, 32, key.askedWidth);
    put(h, 36, key.askedHeight);
    put(h, 40, key.kind);
    put(h, 44, pixels.width);
    put(h, 48, pixels.height);
    put(h, 52, pixels.format);
    put(h, 56, key.path);
    return h;
}

/// The checksum covers the header's fields as well as the pixels.
std::uint64_t checksum(const Header& h, const std::uint8_t* pixels, std::size_t size) {
    return hashBytes(pixels, size, hashBytes(h.data(), kChecksumAt));
}

constexpr std::size_t kNameDigits = 16;

bool hexDigits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}
bool decimalDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

/// The names the cache itself gives files, and no others: an entry is 16 hex
/// digits and ".pic"; its temporary file adds ".tmp-" and a number.
enum class Named { Other, Entry, Temporary };
Named nameKind(std::string_view name) {
    const std::string_view ext = kEntryExtension;
    if (name.size() < kNameDigits + ext.size() || !hexDigits(name.substr(0, kNameDigits)) ||
        name.substr(kNameDigits, ext.size()) != ext)
        return Named::Other;
    const std::string_view rest = name.substr(kNameDigits + ext.size());
    if (rest.empty()) return Named::Entry;
    const std::string_view mark = kTemporaryMark;
    if (rest.substr(0, mark.size()) == mark && decimalDigits(rest.substr(mark.size()))) return Named::Temporary;
    return Named::Other;
}

/// Reads exactly `size` bytes at `offset`.
bool readAll(int fd, void* into, std::size_t size, off_t offset) {
    auto* p = static_cast<std::uint8_t*>(into);
    while (size > 0) {
        const ssize_t n = ::pread(fd, p, size, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

bool writeAll(int fd, const void* from, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(from);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::uint64_t hashBytes(const void* data, std::size_t size, std::uint64_t seed) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    std::size_t n = size;
    std::uint64_t h = seed + kP3;
    if (n >= 32) {
        // Four lanes side by side keep the multiplier busy on long inputs.
        std::uint64_t lane[4] = {seed + kP1 + kP2, seed + kP2, seed, seed - kP1};
        for (; n >= 32; p += 32, n -= 32)
            for (int k = 0; k < 4; ++k) lane[k] = rotl(lane[k] + word(p + 8 * k) * kP2, 31) * kP1;
        h = rotl(lane[0], 1) + rotl(lane[1], 7) + rotl(lane[2], 12) + rotl(lane[3], 18);
    }
    h += size;
    for (; n >= 8; p += 8, n -= 8) h = rotl(h ^ (rotl(word(p) * kP2, 31) * kP1), 27) * kP1 + kP3;
    for (; n > 0; ++p, --n) h = rotl(h ^ (*p * kP3), 11) * kP1;
    h ^= h >> 33;
    h *= kP2;
    h ^= h >> 29;
    h *= kP3;
    h ^= h >> 32;
    return h;
}

PictureCache::PictureCache(std::string folder, std::function<void(const std::string&)> warn) {
    open(std::move(folder), std::move(warn));
}

PictureCache::~PictureCache() {
    {
        std::lock_guard lock(queue_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (writer_.joinable()) writer_.join();
}

void PictureCache::open(std::string folder, std::function<void(const std::string&)> warn) {
    finishWrites();
    std::lock_guard lock(writing_);
    folder_ = std::move(folder);
    while (folder_.size() > 1 && (folder_.back() == '/' || folder_.back() == '\\')) folder_.pop_back();
    warn_ = std::move(warn);
    writable_ = true;
    counted_ = false;
    bytes_ = 0;
    warning_.clear();
    warned_ = false;
    pending_ = false;
    refused_ = false;
}

void PictureCache::deliverWarning() {
    if (!pending_.exchange(false)) return;
    std::string line;
    {
        std::lock_guard lock(writing_);
        line.swap(warning_);
    }
    if (!line.empty() && warn_) warn_(line);
}

void PictureCache::writeLater(const PictureKey& key, const PicturePixels& pixels, std::shared_ptr<const void> owner,
                              const std::uint8_t* rows, std::size_t pitch) {
    deliverWarning();
    if (!enabled() || !writable_ || rows == nullptr) return;
    {
        std::lock_guard lock(queue_);
        if (waitingBytes_ + pixels.size() > kMaxWaitingBytes) return;
        waitingBytes_ += pixels.size();
        Job job{key, {}, std::move(owner), rows, pitch};
        job.shape.width = pixels.width;
        job.shape.height = pixels.height;
        job.shape.format = pixels.format;
        jobs_.push_back(std::move(job));
        if (!writer_.joinable()) writer_ = std::thread([this] { writerLoop(); });
    }
    changed_.notify_all();
}

void PictureCache::finishWrites() {
    std::unique_lock lock(queue_);
    changed_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void PictureCache::writerLoop() {
    std::unique_lock lock(queue_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping, with every job written
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        write(job.key, job.shape, job.rows, job.pitch);
        const std::size_t size = job.shape.size();
        job.owner.reset();
        lock.lock();
        waitingBytes_ -= size;
        busy_ = false;
        changed_.notify_all();
    }
}

std::string PictureCache::fileFor(const PictureKey& key) const {
    // What the picture is and how it was asked for, not what it was made from: a
    // changed file, a new rasteriser or entry format replaces the old entry.
    const std::uint64_t fields[] = {key.path, static_cast<std::uint32_t>(key.askedWidth),
                                    static_cast<std::uint32_t>(key.askedHeight), key.kind};
    const std::uint64_t name = hashBytes(fields, sizeof fields);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string file = folder_ + "/";
    for (int shift = 60; shift >= 0; shift -= 4) file += kHex[(name >> shift) & 0xf];
    return file + kEntryExtension;
}

bool PictureCache::read(const PictureKey& key, PicturePixels& out) {
    deliverWarning();
    if (!enabled() || refused_) return false;
    {
        // The budget holds from the first read: a folder filled by hand (or by
        // forged entries) is brought back within it before anything is used.
        std::lock_guard lock(writing_);
        if (!counted_) {
            if (!folderUsable()) {
                refused_ = true;
                return false;
            }
            keepWithinBudget(0);
        }
    }
    const std::string file = fileFor(key);
    // Never through a link, and never waiting: a pipe in place of an entry would
    // otherwise hold the game until something writes to it.
    Fd in{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC)};
    if (in.fd < 0) return false;
    struct stat st {};
    if (::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    Header h{};
    if (!readAll(in.fd, h.data(), h.size(), 0)) return false;
    PicturePixels p;
    p.width = get<int>(h, 44);
    p.height = get<int>(h, 48);
    p.format = get<std::uint32_t>(h, 52);
    if (p.width < 1 || p.height < 1 || p.width > kMaxSide || p.height > kMaxSide) return false;
    // Only the sides that were asked for: a forged header with a sound checksum
    // must not make a small picture cost megabytes.
    if (key.exactSize
            ? (p.width != key.askedWidth || p.height != key.askedHeight)
            : ((key.maxWidth > 0 && p.width > key.maxWidth) || (key.maxHeight > 0 && p.height > key.maxHeight)))
        return false;
    if (kHeaderBytes + p.size() > budgetBytes) return false;
    // A header for another picture (or another version) under this name is a miss.
    const Header expected = headerFor(key, p);
    if (!std::equal(h.begin(), h.begin() + kChecksumAt, expected.begin())) return false;
    // Exactly as long as the header says, before making room for its pixels.
    if (static_cast<std::uint64_t>(st.st_size) != kHeaderBytes + p.size()) return false;
    p.bytes.reset(new (std::nothrow) std::uint8_t[p.size()]);
    if (!p.bytes) return false;
    if (!readAll(in.fd, p.bytes.get(), p.size(), static_cast<off_t>(kHeaderBytes))) return false;
    if (checksum(h, p.bytes.get(), p.size()) != get<std::uint64_t>(h, kChecksumAt)) return false;
    // Used now: the budget drops the entries used longest ago.
    ::futimens(in.fd, nullptr);
    out = std::move(p);
    return true;
}

bool PictureCache::folderUsable() {
    std::error_code ec;
    auto status = fs::symlink_status(folder_, ec);
    if (status.type() == fs::file_type::not_found) {
        fs::create_directories(folder_, ec);
        status = fs::symlink_status(folder_, ec);
    }
    if (status.type() == fs::file_type::symlink) {
        giveUp("it is a link; the cache keeps pictures only in a folder of its own");
        return false;
    }
    if (status.type() != fs::file_type::directory) {
        giveUp(ec ? ec.message() : "it is not a folder");
        return false;
    }
    return true;
}

void PictureCache::write(const PictureKey& key, const PicturePixels& pixels, const std::uint8_t* rows,
                         std::size_t pitch) {
    std::lock_guard lock(writing_);
    if (!enabled() || !writable_ || rows == nullptr) return;
    if (pixels.width < 1 || pixels.height < 1 || pixels.width > kMaxSide || pixels.height > kMaxSide) return;
    const std::size_t rowBytes = static_cast<std::size_t>(pixels.width) * 4;
    if (pitch < rowBytes) return;
    std::error_code ec;
    if (!folderUsable()) {
        refused_ = true;
        return;
    }
    keepWithinBudget(kHeaderBytes + pixels.size());

    // The checksum is over packed rows: pack them first when the source pads its rows.
    std::vector<std::uint8_t> packed;
    const std::uint8_t* data = rows;
    if (pitch != rowBytes) {
        packed.resize(pixels.size());
        for (int y = 0; y < pixels.height; ++y) std::memcpy(packed.data() + y * rowBytes, rows + y * pitch, rowBytes);
        data = packed.data();
    }
    Header h = headerFor(key, pixels);
    put(h, kChecksumAt, checksum(h, data, pixels.size()));

    if (written_ == 0) written_ = std::random_device{}() | 1u;  // apart from other processes' names
    const std::string file = fileFor(key);
    const std::string temporary = file + kTemporaryMark + std::to_string(written_++);
    {
        // A name of our own, made new: never a file or a link someone left there.
        Fd out{::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644)};
        const bool made = out.fd >= 0;
        const bool written = made && writeAll(out.fd, h.data(), h.size()) && writeAll(out.fd, data, pixels.size()) &&
                             ::close(std::exchange(out.fd, -1)) == 0;
        if (!written) {
            if (made) fs::remove(temporary, ec);
            giveUp("a picture cannot be written there");
            return;
        }
    }
    fs::rename(temporary, file, ec);
    if (ec) {
        const std::string why = ec.message();
        fs::remove(temporary, ec);
        giveUp(why);
        return;
    }
    bytes_ += kHeaderBytes + pixels.size();
}

void PictureCache::keepWithinBudget(std::uint64_t adding) {
    std::error_code ec;
    struct Found {
        fs::file_time_type used;
        fs::path path;
        std::uint64_t size;
    };
    std::vector<Found> entries;
    const bool over = counted_ && bytes_ + adding > budgetBytes;
    if (counted_ && !over) return;
    const auto now = fs::file_time_type::clock::now();
    bytes_ = 0;
    // Only what the cache itself made: regular files of its own names, in the
    // folder itself (the iterator does not descend, and a link is not a file).
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        const Named kind = nameKind(p.filename().string());
        if (kind == Named::Other) continue;
        std::error_code e;
        if (!fs::is_regular_file(it->symlink_status(e)) || e) continue;
        const auto when = fs::last_write_time(p, e);
        if (e) continue;
        if (kind == Named::Temporary) {
            if (now - when > kStaleTemporary) fs::remove(p, e);
            continue;
        }
        const std::uint64_t size = it->file_size(e);
        if (e) continue;
        entries.push_back({when, p, size});
        bytes_ += size;
    }
    counted_ = true;
    if (bytes_ + adding <= budgetBytes) return;
    // Down to three quarters, so that the next few pictures do not each evict one.
    std::sort(entries.begin(), entries.end(), [](const Found& a, const Found& b) { return a.used < b.used; });
    for (const Found& e : entries) {
        if (bytes_ + adding <= budgetBytes / 4 * 3) break;
        if (fs::remove(e.path, ec)) bytes_ -= e.size;
    }
}

// Under `writing_`. The line waits for the caller's thread (deliverWarning).
void PictureCache::giveUp(const std::string& why) {
    writable_ = false;
    if (warned_.exchange(true)) return;
    pending_ = true;
    warning_ = "PICTURES: cannot keep pictures in " + folder_ + " (" + why + "); each start rasterises them anew";
}

}  // namespace engine::platform
