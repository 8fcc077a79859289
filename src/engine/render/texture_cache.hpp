// Sprites as textures, rasterised once per size they are drawn at and kept in
// the renderer's native format. A sprite asked for at the same pixel size in two
// frames running has settled and is rasterised at exactly that size, so a still
// picture is copied unscaled (scaling, above all with blending, is what costs in
// a software renderer). The first size a sprite is asked for is rasterised
// exactly too. After that, for a sprite that keeps changing size, sizes are
// rounded up to a few steps per octave, so a sprite that grows smoothly does not
// rasterise every frame; and a sprite gets at most two new exact sizes a second
// (one that breathes settles at a new size every few frames), its other sizes
// rounded. The least recently used textures go when the cache is full, and
// textures not drawn in the last frames (what an animation left behind) may hold
// at most an eighth of the output's bytes: beyond that the oldest go.
#pragma once

#include "engine/platform/canvas.hpp"
#include "engine/platform/texture_handle.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace engine {
class Log;
}

namespace engine::render {

class TextureCache {
public:
    explicit TextureCache(Log& log) : log_(log) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    void attach(platform::Renderer* renderer, std::string assetsFolder);
    /// The sprite at `path` rasterised for about `pixelWidth` x `pixelHeight`
    /// device pixels; 0 when it cannot be loaded (logged once per path).
    platform::TextureHandle get(const std::string& path, float pixelWidth, float pixelHeight);
    /// A picture built from sprites (a sliced panel at one size), cached under
    /// `key` once it has settled: 0 until the same key was asked for in the frame
    /// before as well (the caller then draws the pieces itself), then `make()`'s
    /// texture, built once.
    platform::TextureHandle composite(const std::string& key, const std::function<platform::TextureHandle()>& make);
    /// The colour of a sprite that is one flat colour all over (worked out once
    /// per path); nullopt for any other sprite. Such a sprite is drawn as a fill.
    [[nodiscard]] std::optional<Color> flatColour(const std::string& path);
    /// The sprite's own size in pixels (an SVG's declared size, a PNG's pixels);
    /// 0 x 0 when it cannot be loaded. Worked out once per path.
    [[nodiscard]] platform::Size naturalSize(const std::string& path);
    /// The file behind a resource path ("" when none): .svg first, then .png.
    [[nodiscard]] std::string fileFor(const std::string& path) const;
    void clear();
    /// A new frame: a size asked for in this one and the last has settled.
    /// Textures not drawn for kIdleFrames drawn frames go (now and then, here).
    void beginFrame();
    [[nodiscard]] std::size_t size() const { return entries_.size(); }
    /// The rasterisation step a wanted size rounds up to.
    [[nodiscard]] static int bucket(float pixels);

    std::size_t capacity = 256;
    /// A texture not drawn for this many frames goes: a camera that zooms asks for
    /// sprites at ever new sizes, and the cache would otherwise fill up to its
    /// capacity with sizes no longer drawn (megabytes, over a hundred matches).
    static constexpr std::uint64_t kIdleFrames = 300;
    /// Frames from one new exact size of a sprite to the next but one.
    static constexpr std::uint64_t kCalmFrames = 60;
    /// Bytes the textures not drawn in this frame or the last hold now.
    [[nodiscard]] std::size_t idleBytes() const;
    /// What they may hold: an eighth of the output's bytes.
    [[nodiscard]] std::size_t idleBudget() const;

private:
    /// Rasterises `path` at `w` x `h` into the cache under `key` (0 when it cannot be loaded).
    platform::TextureHandle load(const std::string& path, int w, int h, std::string key);
    /// Whether `key` was asked for in this frame or the last (and notes it asked now).
    bool settle(const std::string& key);
    /// Caches `t` under `key`, making room by dropping the least recently used.
    void keep(std::string key, platform::TextureHandle t);
    /// Whether `path` may be rasterised at a new exact size now (and notes it was).
    bool calm(const std::string& path);
    /// Drops the oldest textures not drawn lately while they hold more than idleBudget().
    void keepIdleWithinBudget();

    struct Entry {
        platform::TextureHandle texture = 0;
        std::uint64_t lastUse = 0;
        std::uint64_t lastFrame = 0;
        std::size_t bytes = 0;
    };
    Log& log_;
    platform::Renderer* renderer_ = nullptr;
    std::string assets_;
    std::unordered_map<std::string, Entry> entries_;
    std::unordered_map<std::string, bool> missing_;
    std::unordered_map<std::string, platform::Size> natural_;
    std::unordered_map<std::string, std::optional<Color>> flat_;
    /// Sprites rasterised at some size already.
    std::unordered_set<std::string> loaded_;
    /// The last frame each exact size of a sprite was asked for in.
    std::unordered_map<std::string, std::uint64_t> asked_;
    /// The frames each sprite was last rasterised at a new exact size in: the one
    /// before the last, and the last.
    std::unordered_map<std::string, std::pair<std::uint64_t, std::uint64_t>> exactAt_;
    std::uint64_t clock_ = 0;
    std::uint64_t frame_ = 1;
};

}  // namespace engine::render
