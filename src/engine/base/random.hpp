// The one uniform random generator of the game. Seedable, and independent of the
// standard library's distributions so a seed gives the same run everywhere.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x9E3779B97F4A7C15ull) { setSeed(seed); }

    /// A seed from the operating system's entropy source, for a run that is not to
    /// repeat the last one. Log it: setSeed with it replays the run.
    [[nodiscard]] static std::uint64_t entropySeed();

    void setSeed(std::uint64_t seed);
    [[nodiscard]] std::uint64_t seed() const { return seed_; }

    /// Uniform integer in [min, max): max excluded. Returns min when max <= min.
    int range(int min, int max);
    /// Uniform float in [min, max]: both bounds included.
    float range(float min, float max);
    /// Uniform float in [0, 1].
    float value() { return range(0.0f, 1.0f); }

private:
    std::uint64_t next();
    std::uint64_t seed_ = 0;
    std::uint64_t s_[4] = {};
};

}  // namespace engine
