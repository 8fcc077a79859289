// Turned and rescaled draws repeated frame after frame are drawn from a finished
// copy: the pixels must be exactly those SDL's own path draws, whatever the angle,
// size or tint, and a copy must never outlive what it was made from (an angle
// that changes, a texture destroyed and another loaded in its place).
#include "engine/platform/video.hpp"

#include "support/sdl_pixels.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using engine::Color;
using engine::platform::RectF;
using engine::platform::Renderer;
using engine::platform::TextureHandle;
using engine::platform::Video;
namespace fs = std::filesystem;

namespace {

// Where the pictures are drawn, and the area read back around them.
constexpr RectF kAt{100, 100, 90, 50};
constexpr SDL_Rect kRead{60, 40, 170, 170};

/// One draw as the game makes it.
struct Draw {
    Draw(float angleDegrees, RectF where = kAt, Color tinted = {1, 1, 1, 1}, std::optional<RectF> of = std::nullopt)
        : angle(angleDegrees), at(where), tint(tinted), part(of) {}
    float angle;
    RectF at;
    Color tint;
    std::optional<RectF> part;  ///< of the texture; nullopt: all of it
};

class FinishedCopies : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("mazebags-copies-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // Lopsided and partly see-through, so that a wrong turn, a stale picture
        // or a blend done twice all show.
        picture("arrow", "#d02020", "#2040e0");
        picture("other", "#20a040", "#f0c000");
        ASSERT_TRUE(open(video_));
    }
    void TearDown() override { fs::remove_all(dir_); }

    void picture(const std::string& name, const char* left, const char* right) const {
        std::ofstream(dir_ / (name + ".svg"))
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="80" height="40" viewBox="0 0 80 40">)"
            << R"(<rect width="50" height="40" fill=")" << left << R"("/><polygon points="50,0 80,20 50,40" fill=")"
            << right << R"(" fill-opacity="0.6"/></svg>)";
    }
    static bool open(Video& video) {
        engine::platform::WindowOptions o;
        o.headless = true;
        std::string error;
        const bool ok = video.open(o, error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }
    TextureHandle load(Renderer& renderer, const std::string& name) const {
        std::string error;
        const TextureHandle t = renderer.loadImage((dir_ / (name + ".svg")).string(), 80, 40, error);
        EXPECT_NE(t, 0u) << error;
        return t;
    }

    /// One frame of `draw` on a grey backdrop, read back.
    static std::vector<std::uint32_t> frame(Renderer& renderer, TextureHandle t, const Draw& draw) {
        renderer.beginFrame({0.5f, 0.5f, 0.5f, 1});
        renderer.draw(t, draw.part ? &*draw.part : nullptr, draw.at, draw.tint, draw.angle);
        renderer.endFrame();
        return testing_support::readPixels(static_cast<SDL_Renderer*>(renderer.nativeRenderer()), kRead);
    }
    /// What SDL's own path draws, in a window of its own: the last frame of the
    /// draw before its copy is made (a tinted draw is drawn from its tinted copy
    /// by then, as it will be from the finished copy).
    std::vector<std::uint32_t> sdlDraws(const std::string& name, const Draw& draw) const {
        Video video;
        if (!open(video)) return {};
        Renderer& fresh = video.renderer();
        const TextureHandle t = load(fresh, name);
        std::vector<std::uint32_t> last;
        for (int f = 0; f < 5; ++f) {
            const auto made = fresh.stats().copiesFinished;
            auto pixels = frame(fresh, t, draw);
            if (fresh.stats().copiesFinished != made) break;
            last = std::move(pixels);
        }
        return last;
    }

    fs::path dir_;
    Video video_;
    Renderer& renderer_ = video_.renderer();
};

std::string differences(const std::vector<std::uint32_t>& got, const std::vector<std::uint32_t>& expected) {
    return testing_support::pixelDifferences(got, expected, kRead);
}

}  // namespace

TEST_F(FinishedCopies, ARepeatedDrawIsMadeOnceAndDrawsWhatSdlDraws) {
    const struct {
        const char* what;
        Draw draw;
    } cases[] = {
        {"half a turn", {180}},
        {"a quarter turn", {90}},
        {"turned 30 degrees", {30}},
        {"turned back 135 degrees", {-135}},
        {"half a turn, tinted see-through red", {180, kAt, {1, 0.4f, 0.3f, 0.8f}}},
        {"rescaled larger", {0, {100, 100, 120, 61}}},
        {"rescaled smaller and tinted", {0, {100, 100, 57, 31}, {0.2f, 0.9f, 0.5f, 0.9f}}},
        {"rescaled and turned", {90, {100, 100, 67, 35}}},
        {"part of it, half a turn", {180, {100, 100, 40, 30}, {1, 1, 1, 1}, RectF{30, 5, 40, 30}}},
        {"part of it, rescaled", {0, {100, 100, 60, 45}, {1, 1, 1, 1}, RectF{30, 5, 40, 30}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto expected = sdlDraws("arrow", c.draw);
        const TextureHandle t = load(renderer_, "arrow");
        const auto before = renderer_.stats().copiesFinished;
        // From the third frame on the copy draws (a tint settles in the second).
        for (int f = 0; f < 6; ++f) {
            const auto drawn = frame(renderer_, t, c.draw);
            if (f >= 2) {
                ASSERT_EQ(differences(drawn, expected), "") << "frame " << f;
            }
        }
        EXPECT_EQ(renderer_.stats().copiesFinished - before, 1u);
        renderer_.destroyTexture(t);
    }
}

TEST_F(FinishedCopies, ADrawAtItsOwnSizeUnturnedNeedsNoCopy) {
    const TextureHandle t = load(renderer_, "arrow");
    for (int f = 0; f < 4; ++f) frame(renderer_, t, {0, {100, 100, 80, 40}});
    EXPECT_EQ(renderer_.stats().copiesFinished, 0u);
}

TEST_F(FinishedCopies, AnAngleThatChangesEveryFrameIsTurnedByEachCall) {
    const TextureHandle t = load(renderer_, "arrow");
    for (int f = 0; f < 12; ++f) {
        const Draw draw{7.5f * static_cast<float>(f + 1)};
        ASSERT_EQ(differences(frame(renderer_, t, draw), sdlDraws("arrow", draw)), "") << "frame " << f;
    }
    EXPECT_EQ(renderer_.stats().copiesFinished, 0u);
}

TEST_F(FinishedCopies, ANewAngleDrawsTheNewAngleFromItsFirstFrame) {
    const TextureHandle t = load(renderer_, "arrow");
    for (int f = 0; f < 3; ++f) frame(renderer_, t, {180});
    ASSERT_EQ(renderer_.stats().copiesFinished, 1u);
    const auto quarter = sdlDraws("arrow", {90});
    for (int f = 0; f < 3; ++f) ASSERT_EQ(differences(frame(renderer_, t, {90}), quarter), "") << "frame " << f;
    // And back: the half turn's copy is still right.
    EXPECT_EQ(differences(frame(renderer_, t, {180}), sdlDraws("arrow", {180})), "");
}

TEST_F(FinishedCopies, ATextureDestroyedTakesItsCopiesAlong) {
    const Draw turned{180};
    const TextureHandle first = load(renderer_, "arrow");
    for (int f = 0; f < 3; ++f) frame(renderer_, first, turned);
    ASSERT_EQ(renderer_.stats().copiesFinished, 1u);
    renderer_.destroyTexture(first);
    // Another picture of the same size in the freed slot, drawn the same way.
    const TextureHandle second = load(renderer_, "other");
    const auto expected = sdlDraws("other", turned);
    for (int f = 0; f < 4; ++f) ASSERT_EQ(differences(frame(renderer_, second, turned), expected), "") << "frame " << f;
    EXPECT_EQ(renderer_.stats().copiesFinished, 2u);
    // The first one's handle draws nothing now, copy or not.
    EXPECT_EQ(differences(frame(renderer_, first, turned), frame(renderer_, 0, turned)), "");
}
