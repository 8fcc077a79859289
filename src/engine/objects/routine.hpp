// Deferred routines: C++20 coroutines started on a component. They wait in game
// time, for frames, for a condition or for an asynchronous result, are resumed by
// the engine on the main thread after the frame hooks, and end with their owner.
//
//     Routine requireRate() {
//         auto info = co_await client.requestReview();
//         co_await waitSeconds(3.1f);
//     }
//     startRoutine(requireRate());
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
// libc++ 13 (the browser build's) has coroutines only under their old name.
#include <experimental/coroutine>
#endif
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace engine {

namespace co {
#if __has_include(<coroutine>)
using std::coroutine_handle;
using std::suspend_always;
#else
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
#endif
}  // namespace co

/// An asynchronous result: completed once by its producer (an SDK simulation, a
/// dialog), awaited by a routine.
template <class T>
class Future {
public:
    struct State {
        std::optional<T> value;
    };

    Future() : state_(std::make_shared<State>()) {}

    void complete(T value) {
        if (!state_->value) state_->value = std::move(value);
    }
    [[nodiscard]] bool done() const { return state_->value.has_value(); }
    [[nodiscard]] const T& value() const { return *state_->value; }

    // Awaitable.
    bool await_ready() const noexcept { return done(); }
    template <class P>
    void await_suspend(co::coroutine_handle<P> h) const {
        auto state = state_;
        h.promise().resumeWhen = [state] { return state->value.has_value(); };
    }
    T await_resume() const { return *state_->value; }

private:
    std::shared_ptr<State> state_;
};

class Routine {
public:
    struct promise_type {
        /// While set, the routine stays suspended until it returns true.
        std::function<bool()> resumeWhen;
        /// Game seconds still to wait (scaled time; a time scale of 0 holds it).
        float secondsLeft = 0;
        int framesLeft = 0;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(co::coroutine_handle<promise_type>::from_promise(*this)); }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = co::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { destroy(); }

    [[nodiscard]] bool done() const { return !handle_ || handle_.done(); }
    [[nodiscard]] Handle handle() const { return handle_; }
    Handle release() { return std::exchange(handle_, {}); }

private:
    void destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_{};
};

/// Waits this many seconds of game time.
struct waitSeconds {
    float seconds;
    bool await_ready() const noexcept { return seconds <= 0; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().secondsLeft = seconds; }
    void await_resume() const noexcept {}
};

/// Waits this many frames (1 = resume in the next frame).
struct waitFrames {
    int frames;
    bool await_ready() const noexcept { return frames <= 0; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().framesLeft = frames; }
    void await_resume() const noexcept {}
};

/// Waits until the condition holds, checked once a frame.
struct waitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) const { h.promise().resumeWhen = condition; }
    void await_resume() const noexcept {}
};

}  // namespace engine
