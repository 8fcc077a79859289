// The game's sounds, generated in code (no audio files ship with the game):
// "click" a short soft button tick, "collect" a bright two-note chime, "gain"
// a quick rising cue (a point to you), "loss" a low falling one (a point to the
// other side), and "music" a looping tune (bass, chords, melody and light drums,
// eight bars).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace engine::audio {

/// The clip names scenes may use.
inline constexpr std::string_view kClipNames[] = {"click", "collect", "gain", "loss", "music"};
[[nodiscard]] bool knownClip(std::string_view name);

/// How many samples generateClip() gives for `name` at `sampleRate`, without
/// making them; 0 for an unknown name.
[[nodiscard]] std::size_t clipSamples(std::string_view name, int sampleRate);

/// Mono samples in -1..1 at `sampleRate`; empty for an unknown name. The music
/// loops seamlessly: its end joins its beginning.
[[nodiscard]] std::vector<float> generateClip(std::string_view name, int sampleRate);

/// `samples` played `pitch` times faster (linear interpolation): a pitch of 2 is an
/// octave up and half as long.
[[nodiscard]] std::vector<float> resample(const std::vector<float>& samples, float pitch);

}  // namespace engine::audio
