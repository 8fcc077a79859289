#include "engine/platform/frame_loop.hpp"

#include "engine/platform/renderer.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <chrono>
#include <thread>
#endif

namespace engine::platform {

#ifdef __EMSCRIPTEN__

namespace {
std::function<bool()> browserFrame;

void oneBrowserFrame() {
    if (browserFrame()) return;
    // A page cannot close itself: it says the game has ended instead of freezing.
    emscripten_cancel_main_loop();
    EM_ASM(if (Module['onGameEnded']) Module['onGameEnded'](););
}
}  // namespace

void runFrames(std::function<bool()> frame, Renderer* renderer) {
    (void)renderer;  // the browser shows each animation frame when it returns
    browserFrame = std::move(frame);
    // 0: at the browser's animation frames; true: leave the caller's stack as it is.
    emscripten_set_main_loop(oneBrowserFrame, 0, true);
}

#else

namespace {

/// Keeps a window without vsync (a software renderer) to 60 frames a second.
/// Frames are due at deadlines one period apart, counted from the first: a
/// sleep of "the period less this frame's work" is as late as each wake-up and
/// each frame's work make it, so the intervals between frames wander with
/// them; sleeping until the next deadline leaves only the wake-up's own
/// lateness, and a late frame does not push later ones back. A frame more than
/// a period behind (a stall, a debugger break) starts the count again from now
/// rather than rushing to catch up.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kPeriod = std::chrono::microseconds(16'667);

    /// Sleeps until the next frame is due (at once when it is due already).
    void waitForNextFrame() {
        const Clock::time_point now = Clock::now();
        next_ = next_ == Clock::time_point{} ? now + kPeriod : next_ + kPeriod;
        if (next_ + kPeriod < now) next_ = now;  // far behind: start again
        if (next_ > now) std::this_thread::sleep_until(next_);
    }

private:
    Clock::time_point next_{};
};

}  // namespace

void runFrames(std::function<bool()> frame, Renderer* renderer) {
    FramePacer pacer;
    // A drawn frame waits for its moment just before it is shown, so it is
    // shown on time whatever its work took; a frame that showed nothing waits
    // after it.
    bool waited = false;
    if (renderer != nullptr)
        renderer->setPresentPacing([&] {
            pacer.waitForNextFrame();
            waited = true;
        });
    while (frame()) {
        if (!waited) pacer.waitForNextFrame();
        waited = false;
    }
    if (renderer != nullptr) renderer->setPresentPacing({});
}

#endif

}  // namespace engine::platform
