// The seam between the engine and SDL's audio: sounds made from samples the game
// generates, and voices playing them. Nothing else includes SDL's audio headers.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace engine::platform {

/// A sound converted to the device's format. 0 is "none".
using SoundHandle = std::uint32_t;
/// One playing instance of a sound. 0 is "none"; a finished voice's handle stays dead.
using VoiceHandle = std::uint64_t;

class AudioOut {
public:
    AudioOut();
    ~AudioOut();
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    /// Opens the audio device. False with `error` set; the game then runs silent,
    /// until deviceAppeared() says it is worth trying again.
    bool open(std::string& error);
    /// Whether SDL reported a sound output device added since the last call (one
    /// plugged in, or a sound server started, after open() found none).
    [[nodiscard]] bool deviceAppeared();
    /// Whether sound is held back until the player first touches, clicks or
    /// presses a key, as a web browser holds a page's sound: opening the device
    /// before then buys nothing but a later first frame. Never on the desktop.
    [[nodiscard]] static bool heldUntilPlayerActs();
    [[nodiscard]] bool isOpen() const;
    /// The device's sample rate (frames per second), 0 while closed.
    [[nodiscard]] int sampleRate() const;

    /// Mono samples (-1..1) at sampleRate(), kept as 16-bit mono (the mixer
    /// puts them on both channels).
    SoundHandle createSound(std::span<const float> mono);
    void destroySound(SoundHandle sound);

    /// Starts a voice; `loop` repeats it until stopped. 0 when no channel is free.
    VoiceHandle play(SoundHandle sound, bool loop, float volume);
    void setVolume(VoiceHandle voice, float volume);
    void stop(VoiceHandle voice);
    [[nodiscard]] bool playing(VoiceHandle voice) const;
    /// Pauses (true) or resumes every voice: the app in the background is silent.
    void pauseAll(bool paused);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::platform
