// The game's clocks: frame time, the fixed physics step and the global time scale.
#pragma once

#include <cstdint>

namespace engine {

struct Time {
    /// Scaled seconds of the current frame (0 while the time scale is 0).
    float deltaTime = 0;
    /// Real seconds of the current frame.
    float unscaledDeltaTime = 0;
    /// The fixed physics step, in scaled seconds.
    float fixedDeltaTime = 0.02f;
    /// 1 runs normally, 0 pauses physics steps and game-time waits.
    float timeScale = 1;
    /// At most this many physics steps in one frame; the rest of a long frame is dropped,
    /// so a stall never turns into a spiral of catch-up steps.
    int maxStepsPerFrame = 8;
    /// Scaled seconds since the program started.
    double time = 0;
    double unscaledTime = 0;
    /// Frames completed so far.
    std::int64_t frameCount = 0;
    /// Physics steps taken so far.
    std::int64_t stepCount = 0;
    double accumulator = 0;
};

}  // namespace engine
