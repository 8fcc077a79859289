#include "engine/audio/audio_system.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/audio/clips.hpp"
#include "engine/base/time.hpp"
#include "engine/objects/engine.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::audio {

namespace {
constexpr std::size_t kMaxSounds = 64;
/// Pitches are rounded to 1/200 so a random pitch per play reuses a few sounds.
int pitchKey(float pitch) { return static_cast<int>(std::lround(pitch * 200)); }
}  // namespace

AudioSystem::AudioSystem(Engine& engine) : engine_(engine) {}

AudioSystem::~AudioSystem() {
    if (out_ != nullptr)
        for (auto& [key, sound] : sounds_) out_->destroySound(sound);
}

void AudioSystem::attach(platform::AudioOut* out) {
    out_ = out != nullptr && out->isOpen() ? out : nullptr;
    const int rate = out_ != nullptr ? out_->sampleRate() : 48000;
    if (rate != rate_) clips_.clear();
    rate_ = rate;
    sounds_.clear();
    // A device that came later: what loops on (the music) is heard from now on.
    if (out_ != nullptr)
        for (AudioSource* source : sources_)
            if (source->playingSilently_ && source->loop_) start(*source);
}

void AudioSystem::setPaused(bool paused) {
    paused_ = paused;
    if (out_ != nullptr) out_->pauseAll(paused);
}

const std::vector<float>* AudioSystem::samples(const std::string& clip) {
    auto it = clips_.find(clip);
    if (it == clips_.end()) it = clips_.emplace(clip, generateClip(clip, rate_)).first;
    return it->second.empty() ? nullptr : &it->second;
}

float AudioSystem::clipLength(const std::string& clip) {
    // Known without generating the clip: a silent run never makes a sound.
    return static_cast<float>(clipSamples(clip, rate_)) / static_cast<float>(rate_);
}

platform::SoundHandle AudioSystem::sound(const std::string& clip, float pitch) {
    const auto key = std::make_pair(clip, pitchKey(pitch));
    if (auto it = sounds_.find(key); it != sounds_.end()) return it->second;
    const auto* s = samples(clip);
    if (s == nullptr || out_ == nullptr) return 0;
    if (sounds_.size() >= kMaxSounds) {
        // Drop the cached pitches of one-shot clips; a sound in use keeps playing to its end
        // only if the device copied it, so keep the ones playing now.
        for (auto it = sounds_.begin(); it != sounds_.end() && sounds_.size() >= kMaxSounds;) {
            bool inUse = false;
            for (const AudioSource* src : sources_)
                if (src->clip_ == it->first.first && pitchKey(src->pitch_) == it->first.second && playing(*src))
                    inUse = true;
            if (inUse) {
                ++it;
                continue;
            }
            out_->destroySound(it->second);
            it = sounds_.erase(it);
        }
    }
    const std::vector<float> pitched = resample(*s, static_cast<float>(key.second) / 200.0f);
    const platform::SoundHandle h = out_->createSound(pitched);
    if (h != 0) sounds_[key] = h;
    return h;
}

void AudioSystem::add(AudioSource* source) {
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void AudioSystem::remove(AudioSource* source) { std::erase(sources_, source); }

void AudioSystem::start(AudioSource& source) {
    stop(source);
    if (out_ == nullptr) {
        // No device: keep the state a listener would hear.
        source.playingSilently_ = true;
        const float length = clipLength(source.clip_) / source.pitch_;
        source.endsAt_ = source.loop_ ? std::numeric_limits<double>::infinity() : engine_.time().unscaledTime + length;
        return;
    }
    const platform::SoundHandle s = sound(source.clip_, source.pitch_);
    if (s == 0) return;
    source.voice_ = out_->play(s, source.loop_, source.mute_ ? 0.0f : source.volume_);
    if (paused_) out_->pauseAll(true);
}

void AudioSystem::stop(AudioSource& source) {
    if (out_ != nullptr && source.voice_ != 0) out_->stop(source.voice_);
    source.voice_ = 0;
    source.playingSilently_ = false;
}

void AudioSystem::applyVolume(AudioSource& source) {
    if (out_ != nullptr && source.voice_ != 0) out_->setVolume(source.voice_, source.mute_ ? 0.0f : source.volume_);
}

bool AudioSystem::playing(const AudioSource& source) const {
    if (out_ != nullptr) return source.voice_ != 0 && out_->playing(source.voice_);
    return source.playingSilently_ && engine_.time().unscaledTime < source.endsAt_;
}

}  // namespace engine::audio
