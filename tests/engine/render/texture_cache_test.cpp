// The sprite textures keep to what is drawn: a camera that zooms asks for a sprite
// at ever new sizes; it gets a few of them rasterised, what it left behind stays
// within a budget, and once it holds still the sizes no longer drawn go, rather
// than filling the cache to its capacity over a long run.
#include "engine/render/texture_cache.hpp"
#include "engine/base/log.hpp"
#include "engine/platform/video.hpp"

#include <gtest/gtest.h>

#include <algorithm>

TEST(TextureCache, SizesNoLongerDrawnGoOnceTheyHaveBeenIdleAWhile) {
    engine::platform::Video video;
    engine::platform::WindowOptions options;
    options.headless = true;
    std::string error;
    ASSERT_TRUE(video.open(options, error)) << error;
    engine::Log log;
    log.setEcho(false);
    engine::render::TextureCache textures(log);
    textures.attach(&video.renderer(), MAZEBAGS_SOURCE_DIR "/assets");
    const std::string sprite = "Player/catPlayer";

    // A zoom through 120 sizes, each held for three frames (long enough to settle):
    // two exact sizes a second at most, the rest rounded to a few steps, and what
    // the zoom left behind holds at most an eighth of the output's bytes.
    std::size_t most = 0;
    for (int size = 40; size < 160; ++size) {
        for (int f = 0; f < 3; ++f) {
            textures.beginFrame();
            ASSERT_NE(textures.get(sprite, static_cast<float>(size), static_cast<float>(size)), 0u);
            most = std::max(most, textures.size());
            EXPECT_LE(textures.idleBytes(), textures.idleBudget());
        }
    }
    EXPECT_LT(most, 40u) << "not every settled size of a zoom is rasterised";
    const auto still = textures.get(sprite, 100, 100);
    for (std::uint64_t f = 0; f <= engine::render::TextureCache::kIdleFrames + 60; ++f) {
        textures.beginFrame();
        EXPECT_EQ(textures.get(sprite, 100, 100), still) << "the size drawn stays";
    }
    EXPECT_LE(textures.size(), 2u) << "the sizes no longer drawn went";

    // Once it has held still a while, a new size is rasterised exactly when it settles.
    engine::platform::TextureHandle bigger = 0;
    for (int f = 0; f < 2; ++f) {
        textures.beginFrame();
        bigger = textures.get(sprite, 130, 130);
    }
    EXPECT_EQ(video.renderer().textureSize(bigger).w, 130);
}
