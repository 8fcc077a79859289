#include "engine/audio/clips.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace engine::audio {

namespace {

constexpr float kPi = 3.14159265358979f;

float midiToHz(int note) { return 440.0f * std::exp2((static_cast<float>(note) - 69.0f) / 12.0f); }

/// A small deterministic noise source, so every run makes the same sounds.
struct Noise {
    std::uint32_t state = 0x9e3779b9u;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

/// Adds `value` at sample `i` of a looping buffer: tails past the end wrap to the start.
void addLooped(std::vector<float>& out, std::size_t i, float value) {
    while (i >= out.size()) i -= out.size();  // no division: a tail wraps once at most in practice
    out[i] += value;
}

void normalise(std::vector<float>& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    if (m <= 0) return;
    const float k = peak / m;
    for (float& v : s) v *= k;
}

// Lengths in samples, known without making the sound (a run with no audio device
// needs how long a clip lasts, never its samples).
std::size_t clickSamples(int rate) { return static_cast<std::size_t>(rate * 0.045f); }
std::size_t collectSamples(int rate) { return static_cast<std::size_t>(rate * 0.55f); }
std::size_t cueSamples(int rate) { return static_cast<std::size_t>(rate * 0.42f); }
std::size_t musicSamples(int rate);

std::vector<float> click(int rate) {
    // A soft wooden tick: a quick falling tone over a short breath of noise.
    const std::size_t n = clickSamples(rate);
    std::vector<float> s(n);
    Noise noise;
    float lp = 0;
    float phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / rate;
        const float f = 1400.0f + 900.0f * std::exp(-t * 90);
        phase += 2 * kPi * f / rate;
        lp += 0.35f * (noise.next() - lp);
        const float env = std::exp(-t * 110) * std::min(1.0f, t * rate / 24.0f);
        s[i] = env * (0.8f * std::sin(phase) + 0.35f * lp);
    }
    normalise(s, 0.55f);
    return s;
}

std::vector<float> collect(int rate) {
    // Two bright bell notes a fifth apart, the second a moment later.
    const std::size_t n = collectSamples(rate);
    std::vector<float> s(n, 0.0f);
    struct Note {
        float start;
        int midi;
        float gain;
    };
    for (const Note& note : {Note{0.0f, 88, 0.8f}, Note{0.075f, 95, 1.0f}}) {
        const float f = midiToHz(note.midi);
        const std::size_t first = static_cast<std::size_t>(note.start * rate);
        for (std::size_t i = first; i < n; ++i) {
            const float t = static_cast<float>(i - first) / rate;
            const float env = std::min(1.0f, t / 0.003f) * std::exp(-t * 8.5f);
            const float w = std::sin(2 * kPi * f * t) + 0.28f * std::sin(2 * kPi * f * 2 * t) * std::exp(-t * 14) +
                            0.12f * std::sin(2 * kPi * f * 3.01f * t) * std::exp(-t * 22);
            s[i] += note.gain * env * w;
        }
    }
    // Fade the last few milliseconds to silence.
    const std::size_t fade = static_cast<std::size_t>(rate * 0.02f);
    for (std::size_t i = 0; i < fade && i < n; ++i) s[n - 1 - i] *= static_cast<float>(i) / fade;
    normalise(s, 0.6f);
    return s;
}

struct CueNote {
    float start;
    int midi;
    float gain;
};

/// Soft plucked notes (a sine with a little of its octave), for the short cues.
std::vector<float> cue(int rate, std::initializer_list<CueNote> notes, float decay, float peak) {
    const std::size_t n = cueSamples(rate);
    std::vector<float> s(n, 0.0f);
    for (const CueNote& note : notes) {
        const float f = midiToHz(note.midi);
        const std::size_t first = static_cast<std::size_t>(note.start * rate);
        for (std::size_t i = first; i < n; ++i) {
            const float t = static_cast<float>(i - first) / rate;
            const float env = std::min(1.0f, t / 0.004f) * std::exp(-t * decay);
            s[i] += note.gain * env *
                    (std::sin(2 * kPi * f * t) + 0.3f * std::sin(4 * kPi * f * t) * std::exp(-t * 12));
        }
    }
    const std::size_t fade = static_cast<std::size_t>(rate * 0.02f);
    for (std::size_t i = 0; i < fade && i < n; ++i) s[n - 1 - i] *= static_cast<float>(i) / fade;
    normalise(s, peak);
    return s;
}

// A bag of one's own: three quick notes rising to the octave.
std::vector<float> gain(int rate) {
    return cue(rate, {{0.0f, 76, 0.7f}, {0.06f, 80, 0.8f}, {0.12f, 88, 1.0f}}, 9, 0.5f);
}
// A bag to the other side: two low notes falling a minor third, duller and slower.
std::vector<float> loss(int rate) { return cue(rate, {{0.0f, 55, 1.0f}, {0.14f, 52, 0.9f}}, 7, 0.45f); }

// ---- Music: eight bars in C major, I-V-vi-IV twice, at 112 beats a minute --------------

constexpr float kBpm = 112;
constexpr int kBars = 8;
constexpr int kHold = -2;
constexpr int kRest = -1;

// Melody in eighth notes: a MIDI note, kRest, or kHold (the previous note goes on).
constexpr int kMelody[kBars][8] = {
    {72, kRest, 76, kRest, 79, kHold, 76, 74}, {74, kRest, 71, kRest, 74, kHold, kRest, kRest},
    {72, kRest, 76, kRest, 81, kHold, 79, 76}, {77, kHold, 76, kHold, 74, kHold, kRest, kRest},
    {79, kRest, 76, kRest, 72, kHold, 74, 76}, {74, kHold, 71, kHold, 67, kHold, kRest, kRest},
    {69, 72, 76, kHold, 74, 72, 71, 72},       {72, kHold, kHold, kHold, kRest, kRest, kRest, kRest},
};
struct Chord {
    int bass;
    int tones[3];
};
constexpr Chord kChords[4] = {{36, {60, 64, 67}}, {43, {59, 62, 67}}, {45, {60, 64, 69}}, {41, {60, 65, 69}}};

/// A sine by rotation: each sample turns a unit vector by a fixed angle, a
/// multiply-add where std::sin would cost a call. Carried in double so that the
/// few seconds of a note drift by nothing a listener could hear.
struct Oscillator {
    double c = 1, s = 0, dc = 1, ds = 0;
    Oscillator(double hz, int rate)
        : dc(std::cos(2 * 3.14159265358979 * hz / rate)), ds(std::sin(2 * 3.14159265358979 * hz / rate)) {}
    /// sin of the current phase; then one sample on.
    float next() {
        const double out = s;
        const double nc = c * dc - s * ds;
        s = s * dc + c * ds;
        c = nc;
        return static_cast<float>(out);
    }
    [[nodiscard]] float cosine() const { return static_cast<float>(c); }
};

/// exp(-rate * t) sample by sample, as a running product.
struct Decay {
    float value = 1;
    float factor;
    Decay(float perSecond, int rate) : factor(std::exp(-perSecond / static_cast<float>(rate))) {}
    float next() {
        const float out = value;
        value *= factor;
        return out;
    }
};

void tone(std::vector<float>& out, int rate, std::size_t start, float seconds, float hz, float gain, float attack,
          float decay, int kind) {
    const std::size_t n = static_cast<std::size_t>(seconds * rate);
    const std::size_t release = static_cast<std::size_t>(0.03f * rate);
    Oscillator osc(hz, rate);
    Decay fall(decay, rate);
    const float cycle = hz / static_cast<float>(rate);              // of a period per sample
    const float rise = 1.0f / (attack * static_cast<float>(rate));  // of the attack per sample
    for (std::size_t i = 0; i < n + release; ++i) {
        float env = std::min(1.0f, static_cast<float>(i) * rise) * fall.next();
        if (i >= n) env *= 1.0f - static_cast<float>(i - n) / release;
        // Harmonics from the fundamental's sine and cosine: sin 2x = 2 sin x cos x,
        // sin 3x = 3 sin x - 4 sin^3 x, sin 5x = 16 sin^5 x - 20 sin^3 x + 5 sin x.
        const float c1 = osc.cosine();
        const float s1 = osc.next();
        float w = 0;
        switch (kind) {
            case 0: w = s1 + 0.25f * (2 * s1 * c1); break;  // lead
            case 1: {                                       // triangle bass
                float p = static_cast<float>(i) * cycle + 0.75f;
                p -= std::floor(p);
                w = 4 * std::fabs(p - 0.5f) - 1;
                break;
            }
            case 2: {  // soft square
                const float s3 = s1 * s1 * s1;
                w = s1 + 0.33f * (3 * s1 - 4 * s3) + 0.2f * (16 * s3 * s1 * s1 - 20 * s3 + 5 * s1);
                break;
            }
            default:  // pad
                w = s1 + 0.5f * (2 * s1 * c1) + 0.33f * (3 * s1 - 4 * s1 * s1 * s1);
                break;
        }
        addLooped(out, start + i, gain * env * w);
    }
}

std::size_t musicSamples(int rate) { return static_cast<std::size_t>(std::lround(kBars * 4 * (60.0f / kBpm) * rate)); }

std::vector<float> music(int rate) {
    const float beat = 60.0f / kBpm;
    const float eighth = beat / 2;
    const std::size_t total = musicSamples(rate);
    std::vector<float> s(total, 0.0f);
    auto at = [&](float seconds) { return static_cast<std::size_t>(std::lround(seconds * rate)); };
    Noise noise;

    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& chord = kChords[bar % 4];
        const float barStart = bar * 4 * beat;
        // Pad: the triad held through the bar.
        for (int t : chord.tones) tone(s, rate, at(barStart), 4 * beat, midiToHz(t), 0.045f, 0.12f, 0.25f, 3);
        // Bass: root on each beat, the fifth on the off-beat of beat 4.
        for (int b = 0; b < 4; ++b)
            tone(s, rate, at(barStart + b * beat), beat * 0.9f, midiToHz(chord.bass), 0.32f, 0.005f, 2.5f, 1);
        tone(s, rate, at(barStart + 3.5f * beat), eighth * 0.9f, midiToHz(chord.bass + 7), 0.25f, 0.005f, 3, 1);
        // Arpeggio in eighths, an octave up.
        for (int e = 0; e < 8; ++e) {
            static constexpr int kPattern[8] = {0, 1, 2, 1, 0, 1, 2, 1};
            tone(s, rate, at(barStart + e * eighth), eighth * 0.8f, midiToHz(chord.tones[kPattern[e]] + 12), 0.06f,
                 0.004f, 7, 2);
        }
        // Melody.
        for (int e = 0; e < 8; ++e) {
            const int note = kMelody[bar][e];
            if (note < 0) continue;
            int length = 1;
            for (int k = e + 1; k < 8 && kMelody[bar][k] == kHold; ++k) ++length;
            tone(s, rate, at(barStart + e * eighth), length * eighth * 0.95f, midiToHz(note), 0.2f, 0.01f, 1.6f, 0);
        }
        // Drums: kick on 1 and 3, snare on 2 and 4, hats on the eighths.
        for (int b = 0; b < 4; ++b) {
            const std::size_t start = at(barStart + b * beat);
            if (b % 2 == 0) {
                float phase = 0;
                Decay sweep(30, rate);
                Decay fall(14, rate);
                for (std::size_t i = 0; i < at(0.25f); ++i) {
                    phase += 2 * kPi * (48 + 90 * sweep.next()) / rate;
                    addLooped(s, start + i, 0.5f * fall.next() * std::sin(phase));
                }
            } else {
                float bp = 0;
                Decay fall(22, rate);
                Oscillator body(190, rate);
                for (std::size_t i = 0; i < at(0.18f); ++i) {
                    bp += 0.5f * (noise.next() - bp);
                    addLooped(s, start + i, 0.16f * fall.next() * (bp + 0.4f * body.next()));
                }
            }
        }
        for (int e = 0; e < 8; ++e) {
            const std::size_t start = at(barStart + e * eighth);
            float prev = 0;
            Decay fall(90, rate);
            for (std::size_t i = 0; i < at(0.04f); ++i) {
                const float x = noise.next();
                addLooped(s, start + i, 0.05f * fall.next() * (x - prev));  // a crude high pass
                prev = x;
            }
        }
    }
    normalise(s, 0.55f);
    return s;
}

}  // namespace

bool knownClip(std::string_view name) {
    return std::find(std::begin(kClipNames), std::end(kClipNames), name) != std::end(kClipNames);
}

namespace {
int clampRate(int sampleRate) { return std::clamp(sampleRate, 8000, 192000); }
}  // namespace

std::size_t clipSamples(std::string_view name, int sampleRate) {
    const int rate = clampRate(sampleRate);
    if (name == "click") return clickSamples(rate);
    if (name == "collect") return collectSamples(rate);
    if (name == "gain" || name == "loss") return cueSamples(rate);
    if (name == "music") return musicSamples(rate);
    return 0;
}

std::vector<float> generateClip(std::string_view name, int sampleRate) {
    const int rate = clampRate(sampleRate);
    if (name == "click") return click(rate);
    if (name == "collect") return collect(rate);
    if (name == "gain") return gain(rate);
    if (name == "loss") return loss(rate);
    if (name == "music") return music(rate);
    return {};
}

std::vector<float> resample(const std::vector<float>& samples, float pitch) {
    if (samples.empty() || !(pitch > 0)) return {};
    if (pitch == 1.0f) return samples;
    const std::size_t n = samples.size();
    const std::size_t outN = static_cast<std::size_t>(static_cast<double>(n - 1) / pitch) + 1;
    std::vector<float> out(outN);
    for (std::size_t i = 0; i < outN; ++i) {
        const double pos = static_cast<double>(i) * pitch;
        const std::size_t k = static_cast<std::size_t>(pos);
        const float frac = static_cast<float>(pos - static_cast<double>(k));
        const float a = samples[std::min(k, n - 1)];
        const float b = samples[std::min(k + 1, n - 1)];
        out[i] = a + (b - a) * frac;
    }
    return out;
}

}  // namespace engine::audio
