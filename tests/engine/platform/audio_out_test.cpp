// The audio seam's own mixer on SDL's dummy device: voices come and go by
// handle, a stopped or destroyed voice never answers again, and a full set of
// voices refuses the next one instead of cutting one off. The sounds are long
// loops, so nothing here waits on the device's clock.
#include "engine/platform/audio_out.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

namespace {

using engine::platform::AudioOut;

TEST(AudioOut, VoicesAnswerByTheirOwnHandleOnly) {
    AudioOut audio;
    std::string error;
    ASSERT_TRUE(audio.open(error)) << error;
    ASSERT_GT(audio.sampleRate(), 0);
    const std::vector<float> tone(static_cast<std::size_t>(audio.sampleRate()), 0.25f);
    const auto a = audio.createSound(tone);
    const auto b = audio.createSound(tone);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);

    const auto first = audio.play(a, true, 0.5f);
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(audio.playing(first));
    audio.stop(first);
    EXPECT_FALSE(audio.playing(first));
    // The slot is reused; the old handle stays dead.
    const auto second = audio.play(a, true, 1.0f);
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    EXPECT_FALSE(audio.playing(first));
    EXPECT_TRUE(audio.playing(second));
    audio.pauseAll(true);
    EXPECT_TRUE(audio.playing(second)) << "paused, not ended";
    audio.pauseAll(false);

    // Destroying a sound ends its voices and leaves the others playing.
    const auto other = audio.play(b, true, 1.0f);
    audio.destroySound(a);
    EXPECT_FALSE(audio.playing(second));
    EXPECT_TRUE(audio.playing(other));
    EXPECT_EQ(audio.play(a, false, 1.0f), 0u) << "a destroyed sound plays nothing";

    // Every voice taken: the next is refused, the playing ones go on.
    std::vector<engine::platform::VoiceHandle> all{other};
    for (;;) {
        const auto v = audio.play(b, true, 1.0f);
        if (v == 0) break;
        all.push_back(v);
        ASSERT_LT(all.size(), 1000u);
    }
    EXPECT_GE(all.size(), 8u);
    for (const auto v : all) EXPECT_TRUE(audio.playing(v));
}

TEST(AudioOut, NothingPlaysBeforeTheDeviceIsOpen) {
    AudioOut audio;
    const std::vector<float> tone(100, 0.25f);
    EXPECT_EQ(audio.sampleRate(), 0);
    EXPECT_EQ(audio.createSound(tone), 0u);
    EXPECT_EQ(audio.play(1, false, 1.0f), 0u);
    EXPECT_FALSE(audio.playing(1));
}

}  // namespace

namespace {

// A device SDL reports added is heard of once, whoever reads the event queue.
TEST(AudioOut, HearsOfADeviceAddedOnce) {
    AudioOut audio;
    std::string error;
    ASSERT_TRUE(audio.open(error)) << error;
    EXPECT_FALSE(audio.deviceAppeared()) << "the devices there at the start were tried";
    SDL_Event added{};
    added.type = SDL_AUDIODEVICEADDED;
    added.adevice.which = 1;
    added.adevice.iscapture = 1;
    SDL_PushEvent(&added);
    EXPECT_FALSE(audio.deviceAppeared()) << "a microphone plays nothing";
    added.adevice.iscapture = 0;
    SDL_PushEvent(&added);
    EXPECT_TRUE(audio.deviceAppeared());
    EXPECT_FALSE(audio.deviceAppeared()) << "once";
    SDL_FlushEvent(SDL_AUDIODEVICEADDED);
}

}  // namespace
