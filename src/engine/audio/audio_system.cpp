#include "engine/audio/audio_system.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/audio/clips.hpp"
#include "engine/base/time.hpp"
#include "engine/objects/engine.hpp"
#include "engine/platform/threads.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <system_error>

namespace engine::audio {

namespace {
constexpr std::size_t kMaxSounds = 64;
/// A clip longer than this is made on a worker thread (the music; the others are
/// a fraction of a second, made in well under a millisecond).
constexpr float kLongClipSeconds = 2;
/// Pitches are rounded to 1/200 so a random pitch per play reuses a few sounds.
int pitchKey(float pitch) { return static_cast<int>(std::lround(pitch * 200)); }
}  // namespace

AudioSystem::AudioSystem(Engine& engine) : engine_(engine) {}

AudioSystem::~AudioSystem() {
    dropMaking();
    if (out_ != nullptr)
        for (auto& [key, sound] : sounds_) out_->destroySound(sound);
}

void AudioSystem::attach(platform::AudioOut* out) {
    dropMaking();
    out_ = out != nullptr && out->isOpen() ? out : nullptr;
    const int rate = out_ != nullptr ? out_->sampleRate() : 48000;
    if (rate != rate_) clips_.clear();
    rate_ = rate;
    sounds_.clear();
    // A device that came later: what loops on (the music) is heard from now on;
    // what waited for its clip asks again, of this device (or of none).
    for (AudioSource* source : sources_) {
        if (source->waiting_) start(*source);
        else if (out_ != nullptr && source->playingSilently_ && source->loop_) start(*source);
    }
}

bool AudioSystem::longClip(const std::string& clip) const {
    return static_cast<float>(clipSamples(clip, rate_)) > kLongClipSeconds * static_cast<float>(rate_);
}

void AudioSystem::callbacks() {
    for (auto it = making_.begin(); it != making_.end();) {
        Making& m = *it->second;
        if (!m.begun) {
            if (!m.drawn) {
                ++it;
                continue;
            }
            m.begun = true;
            const auto make = [&m, clip = it->first] {
                try {
                    m.samples = generateClip(clip, m.rate);
                } catch (const std::bad_alloc&) {
                    m.samples.clear();  // the clip stays silent
                }
                m.done = true;
            };
            if (!platform::kThreads) {
                make();  // a build without threads: made here, at once
            } else {
                try {
                    m.worker = std::thread(make);
                } catch (const std::system_error&) {
                    make();  // no thread to be had: made here, at once
                }
            }
            ++it;
            continue;
        }
        if (!m.done) {
            ++it;
            continue;
        }
        if (m.worker.joinable()) m.worker.join();
        const std::unique_ptr<Making> made = std::move(it->second);
        const std::string clip = it->first;
        it = making_.erase(it);
        finishMaking(clip, *made);
    }
}

void AudioSystem::draw() {
    for (auto& [clip, m] : making_) m->drawn = true;
}

void AudioSystem::finishMaking(const std::string& clip, Making& m) {
    std::vector<AudioSource*> waiting;
    for (AudioSource* source : sources_)
        if (source->waiting_ && source->clip_ == clip) waiting.push_back(source);
    if (m.rate != rate_ || out_ == nullptr) return;  // attach() asked again
    clips_[clip] = std::move(m.samples);
    for (AudioSource* source : waiting) {
        source->waiting_ = false;
        start(*source);
    }
    clips_.erase(clip);
}

void AudioSystem::dropMaking() {
    for (auto& [clip, m] : making_)
        if (m->worker.joinable()) m->worker.join();
    making_.clear();
}

void AudioSystem::setPaused(bool paused) {
    paused_ = paused;
    if (out_ != nullptr) out_->pauseAll(paused);
}

const std::vector<float>* AudioSystem::samples(const std::string& clip) {
    auto it = clips_.find(clip);
    if (it == clips_.end()) {
        it = clips_.emplace(clip, generateClip(clip, rate_)).first;
        ++made_;
    }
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
    // At pitch 1 the device takes the samples as they are (no copy of the music).
    const platform::SoundHandle h = key.second == 200
                                        ? out_->createSound(*s)
                                        : out_->createSound(resample(*s, static_cast<float>(key.second) / 200.0f));
    if (h != 0) sounds_[key] = h;
    // The device keeps its own copy of a long clip: the generated samples go.
    if (longClip(clip)) clips_.erase(clip);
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
    if (longClip(source.clip_) && clips_.count(source.clip_) == 0 &&
        sounds_.count({source.clip_, pitchKey(source.pitch_)}) == 0) {
        // Made on a worker once a frame is drawn; the source starts when it is ready.
        auto& m = making_[source.clip_];
        if (m == nullptr) {
            m = std::make_unique<Making>();
            m->rate = rate_;
            ++made_;
        }
        source.waiting_ = true;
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
    source.waiting_ = false;
}

void AudioSystem::applyVolume(AudioSource& source) {
    // Muting only sets the volume to zero; the voice runs on, so unmuting is heard mid-clip.
    if (out_ != nullptr && source.voice_ != 0) out_->setVolume(source.voice_, source.mute_ ? 0.0f : source.volume_);
}

bool AudioSystem::playing(const AudioSource& source) const {
    if (source.waiting_) return true;
    if (out_ != nullptr) return source.voice_ != 0 && out_->playing(source.voice_);
    return source.playingSilently_ && engine_.time().unscaledTime < source.endsAt_;
}

}  // namespace engine::audio
