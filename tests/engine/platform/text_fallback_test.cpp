// Text our font cannot draw alone, by its pixels: a CJK name drawn from the
// fallback font (real, different glyphs, not missing-glyph boxes), a mixed name
// drawn whole with its Latin part as our font draws it, text our font draws alone
// exactly as before, and Japanese wrapped between characters inside its width.
#include "engine/platform/video.hpp"
#include "support/sdl_pixels.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>

using engine::platform::TextAlign;
using engine::platform::TextureHandle;

namespace {

constexpr const char* kFallback = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

class TextFallback : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kFallback)) GTEST_SKIP() << "no " << kFallback << " (fonts-droid-fallback)";
        engine::platform::WindowOptions o;
        o.fallbackFontFiles = {kFallback};
        std::string error;
        ASSERT_TRUE(video_.open(o, error)) << error;
    }

    /// The picture of `text` as the window draws it: white on black, ARGB by rows.
    struct Picture {
        int w = 0, h = 0;
        std::vector<std::uint32_t> pixels;
        [[nodiscard]] int ink() const {
            int n = 0;
            for (std::uint32_t p : pixels) n += (p & 0xFF) > 128;
            return n;
        }
        /// The columns [from, to) alone.
        [[nodiscard]] std::vector<std::uint32_t> columns(int from, int to) const {
            std::vector<std::uint32_t> out;
            for (int y = 0; y < h; ++y)
                for (int x = from; x < to; ++x) out.push_back(pixels[static_cast<std::size_t>(y * w + x)]);
            return out;
        }
    };
    Picture draw(const std::string& text, int wrap = 0) {
        const TextureHandle t = window_.renderText(text, 48, false, wrap, TextAlign::Left);
        EXPECT_NE(t, 0u) << text;
        Picture p;
        const auto size = window_.textureSize(t);
        p.w = size.w;
        p.h = size.h;
        window_.beginFrame({0, 0, 0, 1});
        window_.draw(t, nullptr, {0, 0, static_cast<float>(p.w), static_cast<float>(p.h)}, {1, 1, 1, 1});
        window_.endFrame();
        p.pixels = testing_support::readPixels(static_cast<SDL_Renderer*>(window_.nativeRenderer()), {0, 0, p.w, p.h});
        window_.destroyTexture(t);
        return p;
    }

    engine::platform::Video video_;
    engine::platform::Renderer& window_ = video_.renderer();
};

}  // namespace

TEST_F(TextFallback, ACjkNameIsDrawnFromTheFallbackFontNotAsBoxes) {
    // Two different characters drawn as missing-glyph boxes come out the same.
    const Picture zhang = draw("张");
    const Picture wei = draw("伟");
    ASSERT_EQ(zhang.w, wei.w);
    EXPECT_NE(testing_support::pixelDifferences(zhang.pixels, wei.pixels, {0, 0, zhang.w, zhang.h}), "");
    // Ideographs are square: as wide as they are high at this size, give or take.
    EXPECT_NEAR(zhang.w, 48, 6);
    EXPECT_GT(zhang.ink(), 100);
    // Japanese and Korean from the same chain.
    for (const char* name : {"さくら", "김민준"}) EXPECT_GT(draw(name).ink(), 150) << name;
    EXPECT_EQ(window_.measureText("张伟", 48, false).w, draw("张伟").w);
}

TEST_F(TextFallback, AMixedNameIsDrawnWholeWithItsLatinPartAsOurFontDrawsIt) {
    const Picture latin = draw("Zoë");
    const Picture mixed = draw("Zoë 张伟");
    const Picture cjk = draw("张伟");
    EXPECT_GE(mixed.w, latin.w + cjk.w);
    EXPECT_EQ(mixed.w, window_.measureText("Zoë 张伟", 48, false).w);
    // Our font's part, pixel for pixel, at some height of the taller line (the
    // line's baseline is the lower of the two fonts').
    ASSERT_GE(mixed.h, latin.h);
    bool found = false;
    for (int top = 0; top <= mixed.h - latin.h && !found; ++top) {
        std::vector<std::uint32_t> part;
        for (int y = 0; y < latin.h; ++y)
            for (int x = 0; x < latin.w; ++x)
                part.push_back(mixed.pixels[static_cast<std::size_t>((y + top) * mixed.w + x)]);
        found = part == latin.pixels;
    }
    EXPECT_TRUE(found) << "the Latin part of the mixed name is not our font's \"Zoë\"";
    EXPECT_GT(mixed.ink(), latin.ink() + cjk.ink() / 2);
}

TEST_F(TextFallback, JapaneseWrapsBetweenCharactersInsideItsWidth) {
    const std::string text = "チェイスのマッチは準備中です。それまでは、プレイでバッグ集めのマッチが始まります。";
    const int wrap = 400;
    const Picture p = draw(text, wrap);
    EXPECT_LE(p.w, wrap);
    EXPECT_GE(p.h, 4 * 48) << "about 40 characters of 48 pixels in 400: five lines";
    EXPECT_GT(p.ink(), 2000);
}
