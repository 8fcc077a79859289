// The SDL side of the audio seam: one device in 32-bit float stereo (SDL converts
// to whatever the hardware takes) and a small mixer of our own in its callback.
// The game's sounds are short clips it generates itself, so a mixer library
// (and the codec libraries it would load at start) buys nothing here.
#include "engine/platform/audio_out.hpp"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine::platform {

namespace {
constexpr int kVoices = 24;
constexpr int kOutChannels = 2;
// Sounds are kept as 16-bit samples, one channel: the music alone is some 17 s,
// 3.3 MB as floats and twice that in stereo, 1.6 MB so.
constexpr float kFullScale = 32767.0f;

#if defined(__linux__) && !defined(__ANDROID__)
void ignoreAlsaLine(const char*, int, const char*, int, const char*, ...) {}
#endif

/// On a machine without a sound card alsa-lib prints some ten lines of its own
/// ("ALSA lib confmisc.c:855:(parse_card) cannot find card '0'") while SDL looks
/// for a device; the game says so itself in one line. SDL loads alsa-lib at run
/// time, so its error handler is set the same way, before SDL opens it (the
/// library stays loaded: the handler lives there). Without ALSA nothing happens.
void quietAlsa() {
#if defined(__linux__) && !defined(__ANDROID__)
    static const bool done = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (alsa == nullptr) return false;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        const auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
        return set != nullptr && set(ignoreAlsaLine) == 0;
    }();
    (void)done;
#endif
}
}  // namespace

struct AudioOut::Impl {
    bool open = false;
    bool audioInit = false;
    std::atomic<bool> appeared{false};  // set on the thread SDL reports devices on
    SDL_AudioDeviceID device = 0;
    int rate = 0;

    // Samples (mono, 16-bit) by handle (index + 1), each where the voices can
    // point at it however many are added; an empty one was destroyed.
    using Samples = std::vector<std::int16_t>;
    std::vector<std::unique_ptr<Samples>> sounds;

    // Voice handles: the voice's slot in the low byte, a serial above, so a
    // reused slot does not answer for an older voice. The slots are read by the
    // device's thread: changed only with the device locked.
    struct Voice {
        VoiceHandle handle = 0;  // 0: free
        const Samples* samples = nullptr;
        std::size_t position = 0;
        float volume = 1;
        bool loop = false;
    };
    std::vector<Voice> voices = std::vector<Voice>(kVoices);
    std::uint64_t serial = 0;

    [[nodiscard]] int slotOf(VoiceHandle v) const {
        if (v == 0) return -1;
        const int slot = static_cast<int>(v & 0xff);
        if (slot < 0 || slot >= kVoices || voices[slot].handle != v) return -1;
        return slot;
    }

    /// The device's thread: every playing voice added into `out`, then clipped.
    void mix(float* out, int frames) {
        std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * kOutChannels, 0.0f);
        for (Voice& v : voices) {
            if (v.handle == 0 || v.samples == nullptr) continue;
            const Samples& s = *v.samples;
            const float gain = v.volume / kFullScale;
            for (int f = 0; f < frames; ++f) {
                if (v.position >= s.size()) {
                    if (!v.loop || s.empty()) {
                        v.handle = 0;
                        v.samples = nullptr;
                        break;
                    }
                    v.position = 0;
                }
                const float sample = static_cast<float>(s[v.position++]) * gain;
                out[f * kOutChannels] += sample;
                out[f * kOutChannels + 1] += sample;
            }
        }
        for (int i = 0; i < frames * kOutChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }

    static void callback(void* self, Uint8* stream, int bytes) {
        static_cast<Impl*>(self)->mix(reinterpret_cast<float*>(stream),
                                      bytes / static_cast<int>(sizeof(float) * kOutChannels));
    }

    /// Runs `change` with the device's thread kept out.
    template <typename F>
    void locked(F&& change) {
        if (device != 0) SDL_LockAudioDevice(device);
        change();
        if (device != 0) SDL_UnlockAudioDevice(device);
    }
};

namespace {
/// `appeared` is the device's flag: SDL calls this as it reports each event.
int watchDevices(void* appeared, SDL_Event* event) {
    if (event->type == SDL_AUDIODEVICEADDED && event->adevice.iscapture == 0)
        *static_cast<std::atomic<bool>*>(appeared) = true;
    return 1;
}
}  // namespace

AudioOut::AudioOut() : impl_(std::make_unique<Impl>()) {}

AudioOut::~AudioOut() {
    Impl& m = *impl_;
    if (m.device != 0) SDL_CloseAudioDevice(m.device);
    if (m.audioInit) {
        SDL_DelEventWatch(watchDevices, &m.appeared);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool AudioOut::open(std::string& error) {
    Impl& m = *impl_;
    if (m.open) return true;
    if (!m.audioInit) {
        quietAlsa();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = std::string("cannot start the audio: ") + SDL_GetError();
            return false;
        }
        m.audioInit = true;
        // Devices SDL finds from now on are reported to this watch, whoever reads the events.
        SDL_AddEventWatch(watchDevices, &m.appeared);
    }
    m.appeared = false;  // the devices there now are the ones tried
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = kOutChannels;
    want.samples = 1024;
    want.callback = &Impl::callback;
    want.userdata = &m;
    SDL_AudioSpec have{};
    // The rate may be the device's own (the clips are made at sampleRate());
    // the format and channels are converted by SDL, so the mixer sees only its own.
    m.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (m.device == 0) {
        error = std::string("cannot open the audio device: ") + SDL_GetError();
        return false;
    }
    m.rate = have.freq;
    m.open = true;
    SDL_PauseAudioDevice(m.device, 0);
    return true;
}

bool AudioOut::deviceAppeared() { return impl_->appeared.exchange(false); }

bool AudioOut::heldUntilPlayerActs() {
#ifdef __EMSCRIPTEN__
    // Set by the page at the first touch, click or key (web/first_touch.js).
    return EM_ASM_INT({ return Module['playerActed'] ? 0 : 1; }) != 0;
#else
    return false;
#endif
}

bool AudioOut::isOpen() const { return impl_->open; }
int AudioOut::sampleRate() const { return impl_->open ? impl_->rate : 0; }

SoundHandle AudioOut::createSound(std::span<const float> mono) {
    Impl& m = *impl_;
    if (!m.open || mono.empty()) return 0;
    auto samples = std::make_unique<Impl::Samples>(mono.size());
    std::transform(mono.begin(), mono.end(), samples->begin(), [](float f) {
        return static_cast<std::int16_t>(std::lround(std::clamp(f, -1.0f, 1.0f) * kFullScale));
    });
    m.sounds.push_back(std::move(samples));
    return static_cast<SoundHandle>(m.sounds.size());
}

void AudioOut::destroySound(SoundHandle sound) {
    Impl& m = *impl_;
    if (sound == 0 || sound > m.sounds.size() || m.sounds[sound - 1]->empty()) return;
    Impl::Samples& samples = *m.sounds[sound - 1];
    m.locked([&] {
        for (Impl::Voice& v : m.voices)
            if (v.samples == &samples) v = {};
        samples.clear();
        samples.shrink_to_fit();
    });
}

VoiceHandle AudioOut::play(SoundHandle sound, bool loop, float volume) {
    Impl& m = *impl_;
    if (!m.open || sound == 0 || sound > m.sounds.size() || m.sounds[sound - 1]->empty()) return 0;
    VoiceHandle handle = 0;
    m.locked([&] {
        for (int slot = 0; slot < kVoices; ++slot) {
            Impl::Voice& v = m.voices[slot];
            if (v.handle != 0) continue;
            handle = (++m.serial << 8) | static_cast<VoiceHandle>(slot);
            v = {handle, m.sounds[sound - 1].get(), 0, std::clamp(volume, 0.0f, 1.0f), loop};
            break;
        }
    });
    return handle;
}

void AudioOut::setVolume(VoiceHandle voice, float volume) {
    Impl& m = *impl_;
    m.locked([&] {
        const int slot = m.slotOf(voice);
        if (slot >= 0) m.voices[slot].volume = std::clamp(volume, 0.0f, 1.0f);
    });
}

void AudioOut::stop(VoiceHandle voice) {
    Impl& m = *impl_;
    m.locked([&] {
        const int slot = m.slotOf(voice);
        if (slot >= 0) m.voices[slot] = {};
    });
}

bool AudioOut::playing(VoiceHandle voice) const {
    Impl& m = *impl_;
    bool on = false;
    m.locked([&] { on = m.slotOf(voice) >= 0; });
    return on;
}

void AudioOut::pauseAll(bool paused) {
    Impl& m = *impl_;
    if (m.open) SDL_PauseAudioDevice(m.device, paused ? 1 : 0);
}

}  // namespace engine::platform
