/*
 * Holds one sound's settings and leaves the playing to AudioSystem, looked up on each call, so
 * without one the settings and play count still work in silence.
 */
#include "engine/audio/audio_source.hpp"

#include "engine/audio/audio_system.hpp"
#include "engine/audio/clips.hpp"

#include <algorithm>

namespace engine::audio {

void AudioSource::reflect(Reflector& r) {
    r.field("clip", clip_);
    r.field("volume", volume_);
    r.field("pitch", pitch_);
    r.field("mute", mute_);
    r.field("loop", loop_);
    r.field("playOnStart", playOnStart_);
    if (r.reading()) {
        if (!clip_.empty() && !knownClip(clip_))
            r.fail("clip", "unknown clip \"" + clip_ + "\" (click, collect or music)");
        volume_ = std::clamp(volume_, 0.0f, 1.0f);
        // Pitch must stay above zero because AudioSystem divides the clip length by it: at 0.1 a
        // 0.045 s click lasts 0.45 s.
        pitch_ = std::clamp(pitch_, 0.1f, 4.0f);
    }
}

void AudioSource::onCreate() {
    if (auto* a = system<AudioSystem>()) a->add(this);
}

void AudioSource::onEnable() {
    if (playOnStart_) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() {
    stop();
    // The system keeps a raw pointer, which must go before this object does.
    if (auto* a = system<AudioSystem>()) a->remove(this);
}

void AudioSource::play() {
    if (!isActiveAndEnabled() || clip_.empty()) return;
    ++playCount_;
    if (auto* a = system<AudioSystem>()) a->start(*this);
}

void AudioSource::stop() {
    if (auto* a = system<AudioSystem>()) a->stop(*this);
    voice_ = 0;
    playingSilently_ = false;
}

bool AudioSource::isPlaying() const {
    auto* a = system<AudioSystem>();
    return a != nullptr && a->playing(*this);
}

void AudioSource::setVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::setPitch(float pitch) { pitch_ = std::clamp(pitch, 0.1f, 4.0f); }

void AudioSource::setMute(bool mute) {
    mute_ = mute;
    // A muted voice runs on at volume 0, so unmuting is heard mid-clip, at the latest volume_ even
    // if that was set since play().
    if (auto* a = system<AudioSystem>()) a->applyVolume(*this);
}

}  // namespace engine::audio
