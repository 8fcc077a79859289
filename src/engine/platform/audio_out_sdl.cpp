// The SDL_mixer side of the audio seam. Sounds are converted once to the device's
// own format (Mix_QuerySpec), since Mix_QuickLoad_RAW takes samples unconverted.
#include "engine/platform/audio_out.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace engine::platform {

namespace {
// Must not exceed 256, as the channel number has to fit the low byte of a voice handle.
constexpr int kChannels = 24;
}

struct AudioOut::Impl {
    bool open = false;
    // Separate from open because the SDL subsystem can be running while the device failed to open;
    // the destructor then still has to shut it down.
    bool audioInit = false;
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;

    // The chunk points into bytes without copying them, so bytes must stay unchanged until the
    // chunk is freed. Moving a Sound is fine, since a moved vector keeps its buffer.
    struct Sound {
        std::vector<Uint8> bytes;
        Mix_Chunk* chunk = nullptr;
    };
    // Slots are not reused after destroySound(), so an old handle cannot come to mean a newer
    // sound.
    std::vector<Sound> sounds;  // handle = index + 1
    // Voice handles: channel in the low byte, a serial above, so a reused channel
    // does not answer for an older voice.
    std::vector<std::uint64_t> channelVoice = std::vector<std::uint64_t>(kChannels, 0);
    std::uint64_t serial = 0;

    // Gives the channel a voice still owns, or -1. Serial 5 on channel 3 makes handle 5 * 256 + 3
    // = 1283. Once serial 9 takes that channel the entry is 2307, so 1283 no longer matches.
    [[nodiscard]] int channelOf(VoiceHandle v) const {
        if (v == 0) return -1;
        const int ch = static_cast<int>(v & 0xff);
        if (ch < 0 || ch >= kChannels || channelVoice[ch] != v) return -1;
        return ch;
    }

    void convert(std::span<const float> mono, std::vector<Uint8>& out) const {
        const int bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
        // 100 mono samples for a 16-bit stereo device take 100 * 2 * 2 = 400 bytes, each sample
        // being repeated for every channel.
        out.resize(mono.size() * channels * bytesPerSample);
        Uint8* p = out.data();
        for (float f : mono) {
            const float s = std::clamp(f, -1.0f, 1.0f);
            for (int c = 0; c < channels; ++c) {
                if (SDL_AUDIO_ISFLOAT(format)) {
                    float v = s;
                    // Copied bytewise because p is a plain byte position with no alignment
                    // promised.
                    std::memcpy(p, &v, 4);
                } else if (SDL_AUDIO_BITSIZE(format) == 32) {
                    // The factor is the largest float below 2^31, so full volume still fits a
                    // signed 32-bit value. It is a double to keep the product exact enough.
                    const Sint32 v = static_cast<Sint32>(std::lround(s * 2147483520.0));
                    std::memcpy(p, &v, 4);
                } else if (SDL_AUDIO_BITSIZE(format) == 16) {
                    if (SDL_AUDIO_ISSIGNED(format)) {
                        const Sint16 v = static_cast<Sint16>(std::lround(s * 32767.0f));
                        std::memcpy(p, &v, 2);
                    } else {
                        // Unsigned formats have silence in the middle: -1 becomes 0, 0 becomes
                        // 32768 and 1 becomes 65535.
                        const Uint16 v = static_cast<Uint16>(std::lround((s + 1.0f) * 32767.5f));
                        std::memcpy(p, &v, 2);
                    }
                } else {
                    *p = SDL_AUDIO_ISSIGNED(format) ? static_cast<Uint8>(static_cast<Sint8>(std::lround(s * 127.0f)))
                                                    : static_cast<Uint8>(std::lround((s + 1.0f) * 127.5f));
                }
                // The device's byte order when it differs from ours.
                if (bytesPerSample > 1 && SDL_AUDIO_ISBIGENDIAN(format) != (SDL_BYTEORDER == SDL_BIG_ENDIAN))
                    std::reverse(p, p + bytesPerSample);
                p += bytesPerSample;
            }
        }
    }
};

AudioOut::AudioOut() : impl_(std::make_unique<Impl>()) {}

AudioOut::~AudioOut() {
    Impl& m = *impl_;
    if (m.open) {
        // Order matters: voices stop before the sample memory goes, chunks are freed while the
        // mixer is open, and the SDL subsystem closes last.
        Mix_HaltChannel(-1);
        for (auto& s : m.sounds)
            if (s.chunk != nullptr) Mix_FreeChunk(s.chunk);
        Mix_CloseAudio();
    }
    if (m.audioInit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioOut::open(std::string& error) {
    Impl& m = *impl_;
    if (m.open) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("cannot start the audio: ") + SDL_GetError();
        return false;
    }
    m.audioInit = true;
    // A request only: the format later used for conversion is the one Mix_QuerySpec() reports. A
    // buffer of 1024 frames at 48000 Hz lasts about 21 ms.
    if (Mix_OpenAudio(48000, AUDIO_S16SYS, 2, 1024) != 0) {
        error = std::string("cannot open the audio device: ") + Mix_GetError();
        return false;
    }
    int freq = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&freq, &format, &channels) == 0) {
        error = std::string("cannot read the audio format: ") + Mix_GetError();
        Mix_CloseAudio();
        return false;
    }
    m.rate = freq;
    m.format = format;
    m.channels = std::max(1, channels);
    Mix_AllocateChannels(kChannels);
    // Set last, so that the other methods see an open device only when rate, format and channels
    // are filled in.
    m.open = true;
    return true;
}

bool AudioOut::isOpen() const { return impl_->open; }
int AudioOut::sampleRate() const { return impl_->open ? impl_->rate : 0; }

SoundHandle AudioOut::createSound(std::span<const float> mono) {
    Impl& m = *impl_;
    if (!m.open || mono.empty()) return 0;
    Impl::Sound s;
    // No resampling takes place; samples made for another rate would play at the wrong pitch.
    m.convert(mono, s.bytes);
    s.chunk = Mix_QuickLoad_RAW(s.bytes.data(), static_cast<Uint32>(s.bytes.size()));
    if (s.chunk == nullptr) return 0;
    m.sounds.push_back(std::move(s));
    // The size after the push is index + 1, so the first sound is 1 and 0 stays free for "none".
    return static_cast<SoundHandle>(m.sounds.size());
}

void AudioOut::destroySound(SoundHandle sound) {
    Impl& m = *impl_;
    if (sound == 0 || sound > m.sounds.size()) return;
    Impl::Sound& s = m.sounds[sound - 1];
    if (s.chunk == nullptr) return;
    // Channels still using the chunk are halted before its samples are released.
    for (int ch = 0; ch < kChannels; ++ch)
        if (Mix_GetChunk(ch) == s.chunk) Mix_HaltChannel(ch);
    Mix_FreeChunk(s.chunk);
    s.chunk = nullptr;
    s.bytes.clear();
    s.bytes.shrink_to_fit();
}

VoiceHandle AudioOut::play(SoundHandle sound, bool loop, float volume) {
    Impl& m = *impl_;
    if (!m.open || sound == 0 || sound > m.sounds.size() || m.sounds[sound - 1].chunk == nullptr) return 0;
    // Channel -1 picks a free one. The loop count is the number of extra repeats, so 0 plays once
    // and -1 goes on without end.
    const int ch = Mix_PlayChannel(-1, m.sounds[sound - 1].chunk, loop ? -1 : 0);
    if (ch < 0 || ch >= kChannels) return 0;
    // Volume belongs to the channel and outlasts a voice, so each new voice sets its own. 0.5
    // becomes 64 of 128.
    Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    // The serial is raised first, so the smallest handle is 256 and none is ever 0.
    const VoiceHandle v = (++m.serial << 8) | static_cast<VoiceHandle>(ch);
    m.channelVoice[ch] = v;
    return v;
}

void AudioOut::setVolume(VoiceHandle voice, float volume) {
    const int ch = impl_->channelOf(voice);
    if (ch >= 0) Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

void AudioOut::stop(VoiceHandle voice) {
    const int ch = impl_->channelOf(voice);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    // Makes the handle dead at once, without waiting for the channel to be reused.
    impl_->channelVoice[ch] = 0;
}

bool AudioOut::playing(VoiceHandle voice) const {
    const int ch = impl_->channelOf(voice);
    // A voice that ended by itself still owns its channel entry until the next one takes it, so
    // the mixer has to be asked too. A paused voice counts as playing.
    return ch >= 0 && Mix_Playing(ch) != 0;
}

void AudioOut::pauseAll(bool paused) {
    if (!impl_->open) return;
    if (paused) Mix_Pause(-1);
    else Mix_Resume(-1);
}

}  // namespace engine::platform
