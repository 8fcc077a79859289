// Audio: the live sources, the generated clips (made once, at the device's rate,
// and once per pitch they are played at), and the device. Without a device (a
// headless run, a test) sources keep their state and counts but make no sound.
#pragma once

#include "engine/objects/system.hpp"
#include "engine/platform/audio_out.hpp"

#include <map>
#include <string>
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

    /// Pauses every voice (the app went to the background) or resumes them.
    void setPaused(bool paused);
    [[nodiscard]] bool paused() const { return paused_; }

    /// Length in seconds of a clip at pitch 1 (0 for an unknown clip).
    [[nodiscard]] float clipLength(const std::string& clip);
    /// Clips generated so far: each is made when a device first plays it, so a
    /// run without a device makes none.
    [[nodiscard]] std::size_t clipsMade() const { return clips_.size(); }

    // ---- Used by AudioSource ----------------------------------------------------------
    void add(AudioSource* source);
    void remove(AudioSource* source);
    void start(AudioSource& source);
    void stop(AudioSource& source);
    void applyVolume(AudioSource& source);
    [[nodiscard]] bool playing(const AudioSource& source) const;

private:
    const std::vector<float>* samples(const std::string& clip);
    platform::SoundHandle sound(const std::string& clip, float pitch);

    Engine& engine_;
    platform::AudioOut* out_ = nullptr;
    int rate_ = 48000;
    bool paused_ = false;
    std::vector<AudioSource*> sources_;
    std::map<std::string, std::vector<float>, std::less<>> clips_;
    std::map<std::pair<std::string, int>, platform::SoundHandle> sounds_;
};

}  // namespace engine::audio
