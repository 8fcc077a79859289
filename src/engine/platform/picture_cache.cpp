#include "engine/platform/picture_cache.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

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

bool isEntry(const fs::path& p) { return p.extension() == kEntryExtension; }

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
}

void PictureCache::writeLater(const PictureKey& key, const PicturePixels& pixels, std::shared_ptr<const void> owner,
                              const std::uint8_t* rows, std::size_t pitch) {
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
    if (!enabled()) return false;
    const std::string file = fileFor(key);
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    Header h{};
    in.read(reinterpret_cast<char*>(h.data()), static_cast<std::streamsize>(h.size()));
    if (in.gcount() != static_cast<std::streamsize>(h.size())) return false;
    PicturePixels p;
    p.width = get<int>(h, 44);
    p.height = get<int>(h, 48);
    p.format = get<std::uint32_t>(h, 52);
    if (p.width < 1 || p.height < 1 || p.width > kMaxSide || p.height > kMaxSide) return false;
    // A header for another picture (or another version) under this name is a miss.
    const Header expected = headerFor(key, p);
    if (!std::equal(h.begin(), h.begin() + kChecksumAt, expected.begin())) return false;
    // Exactly as long as the header says, before making room for its pixels.
    in.seekg(0, std::ios::end);
    if (in.tellg() != static_cast<std::streamoff>(kHeaderBytes + p.size())) return false;
    in.seekg(static_cast<std::streamoff>(kHeaderBytes));
    p.bytes.reset(new (std::nothrow) std::uint8_t[p.size()]);
    if (!p.bytes) return false;
    in.read(reinterpret_cast<char*>(p.bytes.get()), static_cast<std::streamsize>(p.size()));
    if (in.gcount() != static_cast<std::streamsize>(p.size())) return false;
    if (checksum(h, p.bytes.get(), p.size()) != get<std::uint64_t>(h, kChecksumAt)) return false;
    // Used now: the budget drops the entries used longest ago.
    std::error_code ec;
    fs::last_write_time(file, fs::file_time_type::clock::now(), ec);
    out = std::move(p);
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
    fs::create_directories(folder_, ec);
    if (!fs::is_directory(folder_, ec)) {
        giveUp(ec ? ec.message() : "it is not a folder");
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
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(h.data()), static_cast<std::streamsize>(h.size()));
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(pixels.size()));
        out.close();
        if (!out) {
            fs::remove(temporary, ec);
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
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        std::error_code e;
        const auto when = fs::last_write_time(p, e);
        if (e) continue;
        if (p.filename().string().find(kTemporaryMark) != std::string::npos) {
            if (now - when > kStaleTemporary) fs::remove(p, e);
            continue;
        }
        if (!isEntry(p) || !it->is_regular_file(e)) continue;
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

void PictureCache::giveUp(const std::string& why) {
    writable_ = false;
    if (warn_)
        warn_("PICTURES: cannot keep pictures in " + folder_ + " (" + why + "); each start rasterises them anew");
}

}  // namespace engine::platform
