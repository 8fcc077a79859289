/*
 * Turns resource paths into textures and decides how long each one stays. get() looks for the
 * exact pixel size first; on a miss settle() and calm() choose between rasterising that size and
 * using a rounded one, and load() and keep() fetch the file and store the result. Two counters
 * drive this: clock_ moves with requests and orders eviction, while frame_ moves only in
 * beginFrame(), which must run once a frame for settling and sweeping to work. Entries exist only
 * while a renderer is attached, and that renderer destroys them.
 */
#include "engine/render/texture_cache.hpp"

#include "engine/base/log.hpp"
#include "engine/platform/renderer.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace engine::render {

namespace {

/// A resource path may only name a file below the assets folder.
bool safeResourcePath(const std::string& path) {
    if (path.empty() || path.size() > 300 || path.front() == '/' || path.front() == '\\') return false;
    // A colon could bring in a Windows drive name and a backslash is a separator there, so both
    // are refused on every platform.
    if (path.find(':') != std::string::npos || path.find('\\') != std::string::npos) return false;
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7f) return false;
    const std::filesystem::path p(path);
    // Compared part by part: "maze/../x" is refused, while a name such as "a..b" passes.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

}  // namespace

TextureCache::~TextureCache() { clear(); }

void TextureCache::attach(platform::Renderer* renderer, std::string assetsFolder) {
    // Has to come before renderer_ changes, because the cached textures are destroyed through the
    // renderer that made them.
    clear();
    renderer_ = renderer;
    assets_ = std::move(assetsFolder);
    missing_.clear();
    natural_.clear();
    flat_.clear();
    loaded_.clear();
    exactAt_.clear();
}

// Keeps what is known about each path: one that failed to load stays in missing_ until attach()
// runs.
void TextureCache::clear() {
    if (renderer_ != nullptr)
        for (auto& [key, e] : entries_) renderer_->destroyTexture(e.texture);
    entries_.clear();
}

int TextureCache::bucket(float pixels) {
    // Written as a negation so that NaN ends up here too, along with zero and negative sizes.
    if (!(pixels > 16)) return 16;
    if (pixels >= 4096) return 4096;
    // Eight steps per octave: at most 1/8 larger than asked for.
    const float octave = std::exp2(std::floor(std::log2(pixels)));
    // For 100 pixels the octave is 64 and the step 8, so 12.5 steps round up to 13 and the result
    // is 104.
    const float step = octave / 8;
    return static_cast<int>(std::ceil(pixels / step) * step);
}

std::string TextureCache::fileFor(const std::string& path) const {
    if (!safeResourcePath(path)) return {};
    // With an error code the file check does not throw; a candidate that cannot be examined counts
    // as absent.
    std::error_code ec;
    for (const char* ext : {".svg", ".png"}) {
        std::string file = assets_ + "/" + path + ext;
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return {};
}

std::optional<Color> TextureCache::flatColour(const std::string& path) {
    if (renderer_ == nullptr || path.empty() || missing_.count(path) != 0) return std::nullopt;
    if (auto it = flat_.find(path); it != flat_.end()) return it->second;
    const std::string file = fileFor(path);
    std::optional<Color> flat = file.empty() ? std::nullopt : renderer_->flatColour(file);
    // A nullopt is stored as well, so a sprite that is not flat is not examined again on the next
    // request.
    flat_[path] = flat;
    return flat;
}

platform::Size TextureCache::naturalSize(const std::string& path) {
    if (renderer_ == nullptr || path.empty() || missing_.count(path) != 0) return {};
    if (auto it = natural_.find(path); it != natural_.end()) return it->second;
    const std::string file = fileFor(path);
    platform::Size size;
    if (!file.empty()) size = renderer_->imageSize(file);
    natural_[path] = size;
    return size;
}

platform::TextureHandle TextureCache::get(const std::string& path, float pixelWidth, float pixelHeight) {
    if (renderer_ == nullptr || path.empty()) return 0;
    if (missing_.count(path) != 0) return 0;
    ++clock_;
    const auto exact = [](float pixels) { return std::clamp(static_cast<int>(std::lround(pixels)), 1, 4096); };
    // Exact and rounded sizes have separate keys: 100 x 40 is looked up as path=100x40 and, once
    // rounded, as path@104x40.
    std::string settledKey = path + '=' + std::to_string(exact(pixelWidth)) + 'x' + std::to_string(exact(pixelHeight));
    if (auto it = entries_.find(settledKey); it != entries_.end()) {
        it->second.lastUse = clock_;
        it->second.lastFrame = frame_;
        return it->second.texture;
    }
    // A sprite's first size is taken as it is: most pictures never change size, so
    // the first frame (start-up above all) rasterises each once, not a rounded size
    // now and the exact one a frame later.
    const bool firstSize = loaded_.insert(path).second;
    const bool settled = settle(settledKey);
    // calm() comes last because it records a rasterisation: a size that is neither first nor
    // settled must not use up the sprite's allowance.
    if ((firstSize || settled) && calm(path))
        return load(path, exact(pixelWidth), exact(pixelHeight), std::move(settledKey));
    const int w = bucket(pixelWidth);
    const int h = bucket(pixelHeight);
    std::string key = path;
    key += '@';
    key += std::to_string(w);
    key += 'x';
    key += std::to_string(h);
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.lastUse = clock_;
        it->second.lastFrame = frame_;
        return it->second.texture;
    }
    return load(path, w, h, std::move(key));
}

platform::TextureHandle TextureCache::composite(const std::string& key,
                                                const std::function<platform::TextureHandle()>& make) {
    if (renderer_ == nullptr) return 0;
    ++clock_;
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.lastUse = clock_;
        it->second.lastFrame = frame_;
        return it->second.texture;
    }
    if (!settle(key)) return 0;
    // No iterator into entries_ is held across this call, as make() may add or evict entries
    // through get(). A result of 0 is not kept, so the next settled request tries again.
    const platform::TextureHandle t = make();
    if (t != 0) keep(key, t);
    return t;
}

void TextureCache::beginFrame() {
    // Raised first, so textures drawn in the frame just finished have lastFrame + 1 == frame_ and
    // do not count as idle below.
    ++frame_;
    keepIdleWithinBudget();
    constexpr std::uint64_t kSweepEvery = 60;
    if (frame_ % kSweepEvery != 0) return;
    std::erase_if(entries_, [&](const auto& entry) {
        // A texture last drawn in frame 100 survives the sweep at frame 360, since 100 + 300 >=
        // 360, and goes at 420.
        if (entry.second.lastFrame + kIdleFrames >= frame_) return false;
        if (renderer_ != nullptr) renderer_->destroyTexture(entry.second.texture);
        return true;
    });
}

bool TextureCache::calm(const std::string& path) {
    // Two in a row are free (a layout that settles a frame late); a third waits
    // until the first of them is a second old.
    auto& [before, last] = exactAt_[path];
    // Zero means fewer than two are on record. With exact sizes made in frames 100 and 101,
    // requests are turned down until frame 160, when the pair becomes 101 and 160.
    if (before != 0 && before + kCalmFrames > frame_) return false;
    before = last;
    last = frame_;
    return true;
}

std::size_t TextureCache::idleBytes() const {
    std::size_t idle = 0;
    for (const auto& [key, e] : entries_)
        if (e.lastFrame + 1 < frame_) idle += e.bytes;
    return idle;
}

std::size_t TextureCache::idleBudget() const {
    if (renderer_ == nullptr) return 0;
    const platform::Size canvas = renderer_->canvasSize();
    const double px = renderer_->pixelScale();
    return static_cast<std::size_t>(canvas.w * px * canvas.h * px / 2);  // an eighth of 4 bytes a pixel
}

void TextureCache::keepIdleWithinBudget() {
    std::size_t idle = idleBytes();
    const std::size_t budget = idleBudget();
    while (idle > budget) {
        auto oldest = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->second.lastFrame + 1 < frame_ &&
                (oldest == entries_.end() || it->second.lastUse < oldest->second.lastUse))
                oldest = it;
        if (oldest == entries_.end()) break;
        idle -= oldest->second.bytes;
        renderer_->destroyTexture(oldest->second.texture);
        entries_.erase(oldest);
    }
}

bool TextureCache::settle(const std::string& key) {
    std::uint64_t& asked = asked_[key];
    // An unseen key starts at 0, which counts as settled only in frame 1, before the first
    // beginFrame().
    const bool settled = asked + 1 >= frame_;
    asked = frame_;
    // Requests older than the last frame would read as unsettled anyway, so dropping them changes
    // no answer; the key just stamped stays.
    if (asked_.size() > 4 * capacity)
        std::erase_if(asked_, [&](const auto& entry) { return entry.second + 1 < frame_; });
    return settled;
}

// Callers come here only after a lookup of `key` failed, so the store adds an entry and does not
// overwrite a texture still to be destroyed. Room is made first, so the new texture cannot be the
// one evicted.
void TextureCache::keep(std::string key, platform::TextureHandle t) {
    if (entries_.size() >= capacity) {
        auto oldest = std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
            return a.second.lastUse < b.second.lastUse;
        });
        renderer_->destroyTexture(oldest->second.texture);
        entries_.erase(oldest);
    }
    const platform::Size size = renderer_->textureSize(t);
    entries_[std::move(key)] = {t, clock_, frame_, static_cast<std::size_t>(size.w) * size.h * 4};
}

platform::TextureHandle TextureCache::load(const std::string& path, int w, int h, std::string key) {
    const std::string file = fileFor(path);
    std::string error = "no such sprite";
    platform::TextureHandle t = 0;
    if (!file.empty()) t = renderer_->loadImage(file, w, h, error);
    if (t == 0) {
        // One failure marks the whole path, not just this size: later requests return 0 without
        // touching the disk.
        missing_[path] = true;
        log_.warning("RENDER: cannot load sprite \"" + path + "\": " + error);
        return 0;
    }
    keep(std::move(key), t);
    return t;
}

}  // namespace engine::render
