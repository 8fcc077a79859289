// Audio: the live sources, the generated clips (made once, at the device's rate,
// and once per pitch they are played at), and the device. Without a device (a
// headless run, a test) sources keep their state and counts but make no sound.
//
// A long clip (the music) takes milliseconds to make: it is made on a thread of
// its own, begun once a frame has been drawn since it was asked for, so the
// frame that shows the scene that asked (the first of a start above all) is
// drawn without it, and its sources start when it is ready. They count as playing meanwhile. Once the device holds a long clip's
// samples the generated ones go (another pitch of it makes them again).
#pragma once

#include "engine/objects/system.hpp"
#include "engine/platform/audio_out.hpp"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace engine::audio {

class AudioSource;

class AudioSystem final : public System {
public:
    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;

    /// Plays through `out` from now on (nullptr: silent); the loops playing
    /// silently until now start on it.
    void attach(platform::AudioOut* out);
    [[nodiscard]] platform::AudioOut* output() const { return out_; }

    /// Starts the voices whose long clip is ready, and begins making the ones asked
    /// for before the last frame was drawn.
    void callbacks() override;
    /// A frame is drawn.
    void draw() override;

    /// Pauses every voice (the app went to the background) or resumes them.
    void setPaused(bool paused);
    [[nodiscard]] bool paused() const { return paused_; }

    /// Length in seconds of a clip at pitch 1 (0 for an unknown clip).
    [[nodiscard]] float clipLength(const std::string& clip);
    /// Clips generated (or being generated) so far: each is made when a device
    /// first plays it, so a run without a device makes none.
    [[nodiscard]] std::size_t clipsMade() const { return made_; }
    /// Whether a long clip is still being made (its sources wait for it).
    [[nodiscard]] bool making() const { return !making_.empty(); }

    // ---- Used by AudioSource ----------------------------------------------------------
    void add(AudioSource* source);
    void remove(AudioSource* source);
    void start(AudioSource& source);
    void stop(AudioSource& source);
    void applyVolume(AudioSource& source);
    [[nodiscard]] bool playing(const AudioSource& source) const;

private:
    /// A long clip being made on a worker thread.
    struct Making {
        int rate = 0;
        std::vector<float> samples;
        std::thread worker;
        bool drawn = false;  // a frame was drawn since it was asked for
        bool begun = false;
        std::atomic<bool> done{false};
    };

    const std::vector<float>* samples(const std::string& clip);
    platform::SoundHandle sound(const std::string& clip, float pitch);
    /// Whether `clip` is long enough to be made on a worker thread.
    [[nodiscard]] bool longClip(const std::string& clip) const;
    /// The made long clip's sources start; its samples go once the device has them.
    void finishMaking(const std::string& clip, Making& m);
    /// Waits for every worker and forgets what they made.
    void dropMaking();

    Engine& engine_;
    platform::AudioOut* out_ = nullptr;
    int rate_ = 48000;
    bool paused_ = false;
    std::vector<AudioSource*> sources_;
    std::map<std::string, std::vector<float>, std::less<>> clips_;
    std::map<std::pair<std::string, int>, platform::SoundHandle> sounds_;
    std::map<std::string, std::unique_ptr<Making>, std::less<>> making_;
    std::size_t made_ = 0;
};

}  // namespace engine::audio
