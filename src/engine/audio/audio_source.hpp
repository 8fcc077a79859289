// A sound on an object: a generated clip ("click", "collect" or "music") with a
// volume, a pitch (by resampling: 2 plays an octave higher and twice as fast), a
// mute switch, looping and play-on-start.
//
// An object switched off is silent: disabling the source or deactivating its
// object stops it, and play() on an inactive source does nothing. With
// "playOnStart" the source starts each time it becomes active (like a sound
// that belongs to a screen). Pitch and volume set while playing apply at the
// next play(); mute applies at once.
#pragma once

#include "engine/objects/component.hpp"

#include <cstdint>
#include <string>

namespace engine::audio {

class AudioSource final : public Component {
public:
    void reflect(Reflector& r) override;
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    /// Starts the clip from its beginning (stopping this source's previous voice).
    /// Nothing happens when the source is not active and enabled or has no clip.
    void play();
    void stop();
    /// Playing now (headless runs count a one-shot clip as playing for its length).
    [[nodiscard]] bool isPlaying() const;
    /// How many times play() started the clip, for tests.
    [[nodiscard]] int playCount() const { return playCount_; }

    [[nodiscard]] const std::string& clip() const { return clip_; }
    void setClip(std::string name) { clip_ = std::move(name); }
    [[nodiscard]] float volume() const { return volume_; }
    /// Clamped to 0..1.
    void setVolume(float volume);
    [[nodiscard]] float pitch() const { return pitch_; }
    /// Clamped to 0.1..4.
    void setPitch(float pitch);
    [[nodiscard]] bool mute() const { return mute_; }
    void setMute(bool mute);
    [[nodiscard]] bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    [[nodiscard]] bool playOnStart() const { return playOnStart_; }

private:
    friend class AudioSystem;
    std::string clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool mute_ = false;
    bool loop_ = false;
    bool playOnStart_ = false;

    std::uint64_t voice_ = 0;
    double endsAt_ = 0;  // unscaled engine time when a one-shot clip ends (no device)
    bool playingSilently_ = false;
    bool waiting_ = false;  // for its long clip to be made (counts as playing)
    int playCount_ = 0;
};

}  // namespace engine::audio
