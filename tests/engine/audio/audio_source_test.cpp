// Sounds: an object switched off is silent, pitch changes speed, the music loops,
// and the background pauses every voice of a real (dummy) device.
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/audio/clips.hpp"
#include "engine/platform/audio_out.hpp"
#include "support/presentation_rig.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

using engine::audio::AudioSource;
using testing_support::PresentationRig;

namespace {

// Music starts with the scene, Chime and Fast wait for play(), and Off is inactive from the load
// on. Chime and Fast use the same clip, so only the pitch can make one end before the other.
const char* kScene = R"({"name": "S", "objects": [
  {"name": "Music", "components": [{"type": "AudioSource", "fields": {"clip": "music", "loop": true, "playOnStart": true}}]},
  {"name": "Chime", "components": [{"type": "AudioSource", "fields": {"clip": "collect"}}]},
  {"name": "Fast", "components": [{"type": "AudioSource", "fields": {"clip": "collect", "pitch": 2}}]},
  {"name": "Off", "active": false, "components": [{"type": "AudioSource", "fields": {"clip": "click"}}]}]})";

// Only whole frames are run, so the time that passes is rounded up to the next frame; checks close
// to a clip's end need more room than that.
void runSeconds(PresentationRig& rig, float seconds) {
    for (float t = 0; t < seconds; t += testing_support::kFrame) rig.frame();
}

/// Frames until the long clips asked for are made (the worker takes real time).
void waitForMaking(PresentationRig& rig) {
    auto& audio = rig.engine.installed<engine::audio::AudioSystem>();
    for (int frame = 0; frame < 20000 && audio.making(); ++frame) {
        rig.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace

TEST(AudioClips, AreMadeForTheDeviceRateAndPitchResamples) {
    for (int rate : {44100, 48000}) {
        SCOPED_TRACE(rate);
        for (auto name : engine::audio::kClipNames) {
            const auto samples = engine::audio::generateClip(name, rate);
            ASSERT_FALSE(samples.empty()) << name;
            // A later test reads clipLength while clipsMade stays 0, so a length has to be
            // available without making the samples, and it must match what generateClip returns.
            EXPECT_EQ(samples.size(), engine::audio::clipSamples(name, rate))
                << name << ": the length known beforehand";
            float peak = 0;
            for (float s : samples) peak = std::max(peak, std::fabs(s));
            EXPECT_GT(peak, 0.05f) << name << " is too quiet to hear";
            EXPECT_LE(peak, 1.0f) << name << " clips";
        }
        const auto music = engine::audio::generateClip("music", rate);
        EXPECT_GT(music.size(), static_cast<std::size_t>(rate) * 8) << "a tune, not a jingle";
        // When the clip loops, the first sample follows the last, and a large jump between the two
        // would be heard.
        EXPECT_LT(std::fabs(music.front() - music.back()), 0.05f) << "the loop joins without a click";
        const auto chime = engine::audio::generateClip("collect", rate);
        // Pitch 2 leaves half the samples and pitch 0.5 doubles them; the tolerance of two samples
        // leaves room for rounding.
        EXPECT_NEAR(static_cast<double>(engine::audio::resample(chime, 2).size()), chime.size() / 2.0, 2);
        EXPECT_NEAR(static_cast<double>(engine::audio::resample(chime, 0.5f).size()), chime.size() * 2.0, 2);
    }
    EXPECT_TRUE(engine::audio::generateClip("thunder", 48000).empty());
}

TEST(AudioSource, AnObjectSwitchedOffIsSilent) {
    PresentationRig rig;
    ASSERT_TRUE(rig.load(kScene));
    auto& music = rig.component<AudioSource>("Music");
    auto& chime = rig.component<AudioSource>("Chime");
    auto& fast = rig.component<AudioSource>("Fast");
    EXPECT_TRUE(music.isPlaying());
    EXPECT_FALSE(chime.isPlaying());

    chime.play();
    fast.play();
    // The checks fall at 0.75 and 1.25 lengths, while Fast ends at 0.5 and Chime at 1.0. The
    // minimum length keeps those gaps wide against the rounding to frames.
    const float length = rig.engine.installed<engine::audio::AudioSystem>().clipLength("collect");
    ASSERT_GT(length, 0.1f);
    runSeconds(rig, length * 0.75f);
    EXPECT_TRUE(chime.isPlaying());
    EXPECT_FALSE(fast.isPlaying()) << "twice the pitch, half the length";
    runSeconds(rig, length * 0.5f);
    EXPECT_FALSE(chime.isPlaying());
    EXPECT_TRUE(music.isPlaying()) << "the music loops";
    EXPECT_EQ(rig.engine.installed<engine::audio::AudioSystem>().clipsMade(), 0u)
        << "no device, so no samples are made";

    rig.object("Music").setActive(false);
    EXPECT_FALSE(music.isPlaying());
    // On an inactive object play() does nothing and is not counted, so the one play below is the
    // start with the scene.
    music.play();
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(music.playCount(), 1);
    rig.object("Music").setActive(true);  // plays on start each time it comes back
    EXPECT_TRUE(music.isPlaying());
    // Disabling the component alone stops the sound too, with its object still active.
    music.setEnabled(false);
    EXPECT_FALSE(music.isPlaying());

    auto& off = rig.component<AudioSource>("Off");
    off.play();
    EXPECT_FALSE(off.isPlaying());
    EXPECT_EQ(off.playCount(), 0);
}

TEST(AudioSource, TheBackgroundPausesTheDeviceAndMuteSilencesAtOnce) {
    engine::platform::AudioOut out;
    std::string error;
    if (!out.open(error)) GTEST_SKIP() << "no audio device: " << error;
    {
        // The inner scope destroys the rig before out, whose address the audio system receives
        // below.
        PresentationRig rig;
        // Attached before the load, because the music starts with the scene and its first play
        // should already find the device.
        rig.engine.installed<engine::audio::AudioSystem>().attach(&out);
        ASSERT_TRUE(rig.load(kScene));
        auto& music = rig.component<AudioSource>("Music");
        ASSERT_TRUE(music.isPlaying());
        auto& audio = rig.engine.installed<engine::audio::AudioSystem>();
        audio.setPaused(true);
        // A sound started while away waits with the rest.
        rig.component<AudioSource>("Chime").play();
        EXPECT_TRUE(audio.paused());
        audio.setPaused(false);
        EXPECT_TRUE(music.isPlaying());
        music.setMute(true);
        EXPECT_TRUE(music.mute());
        EXPECT_TRUE(music.isPlaying()) << "muted is silent, not stopped";
        rig.object("Music").setActive(false);
        EXPECT_FALSE(music.isPlaying());
    }
}

// A device that comes after the start (plugged in later): the music, looping
// silently until then, is played on it; a one-shot that ended meanwhile is not.
// The music is made on a worker thread, and its source starts when it is ready.
TEST(AudioSource, TheMusicStartsOnADeviceThatComesLater) {
    engine::platform::AudioOut out;
    PresentationRig rig;
    ASSERT_TRUE(rig.load(kScene));
    auto& audio = rig.engine.installed<engine::audio::AudioSystem>();
    auto& music = rig.component<AudioSource>("Music");
    rig.component<AudioSource>("Chime").play();
    runSeconds(rig, 3);
    ASSERT_TRUE(music.isPlaying());
    EXPECT_EQ(audio.clipsMade(), 0u) << "silent so far";

    std::string error;
    if (!out.open(error)) GTEST_SKIP() << "no audio device: " << error;
    audio.attach(&out);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(audio.clipsMade(), 1u) << "the music, made for the device";
    EXPECT_FALSE(rig.component<AudioSource>("Chime").isPlaying());

    // The music is made on a worker: the frames go on meanwhile, and the
    // source, playing all along, gets its voice when the clip is ready.
    EXPECT_TRUE(audio.making());
    waitForMaking(rig);
    ASSERT_FALSE(audio.making());
    EXPECT_TRUE(music.isPlaying()) << "a voice of the device now";
    // A source stopped while its clip is made stays stopped when it is ready.
    rig.object("Music").setActive(false);
    audio.attach(&out);  // a device anew: the music must be made again
    rig.object("Music").setActive(true);
    ASSERT_TRUE(audio.making());
    music.stop();
    waitForMaking(rig);
    EXPECT_FALSE(music.isPlaying());
}
