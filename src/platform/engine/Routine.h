// Timed routines as C++20 coroutines.
//
// A component writes `hr::Routine countdown() { ...; co_await hr::WaitForSeconds{1}; ... }`
// and starts it with startCoroutine(countdown()). The routine runs at once up
// to its first co_await, then the engine resumes it on the main thread when
// its wait is over:
//   WaitForSeconds{s}          s seconds of scaled time (never while the scale is 0)
//   WaitForSecondsRealtime{s}  s seconds of real time, whatever the scale
//   WaitForEndOfFrame{}        at the end of this frame, before destruction and scene loads
//   NextFrame{}                at the next frame's routine phase
//   WaitFor{operation}         once operation->isDone() (polled each frame)
// A routine ends when its component's object is deactivated or destroyed, or
// when it is stopped; its coroutine frame is then destroyed, so locals that
// own requests cancel them. The engine owns every started routine.
#pragma once

#include <exception>
#include <memory>

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Portable.h"

namespace hr {

enum class WaitKind { None, ScaledSeconds, RealSeconds, EndOfFrame, NextFrame, Operation };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double seconds = 0.0;  // duration requested; the scheduler turns it into a deadline
    std::shared_ptr<const AsyncOperation> operation;
};

class Routine {
public:
    struct promise_type {
        WaitState wait;
        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_)
                handle_.destroy();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_)
            handle_.destroy();
    }

    // Hands the coroutine over to the scheduler.
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    WaitState state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(state); }
    void await_resume() const noexcept {}
};
}  // namespace detail

struct WaitForSeconds {
    float seconds;
    detail::WaitAwaiter operator co_await() const {
        return {WaitState{WaitKind::ScaledSeconds, seconds, nullptr}};
    }
};
struct WaitForSecondsRealtime {
    float seconds;
    detail::WaitAwaiter operator co_await() const {
        return {WaitState{WaitKind::RealSeconds, seconds, nullptr}};
    }
};
struct WaitForEndOfFrame {
    detail::WaitAwaiter operator co_await() const {
        return {WaitState{WaitKind::EndOfFrame, 0.0, nullptr}};
    }
};
struct NextFrame {
    detail::WaitAwaiter operator co_await() const {
        return {WaitState{WaitKind::NextFrame, 0.0, nullptr}};
    }
};
struct WaitFor {
    std::shared_ptr<const AsyncOperation> operation;
    // GCC 12 destroys the temporary of `co_await WaitFor{op}` twice. Moving the
    // pointer out softens that, but it is not enough for every caller: a routine
    // that awaits a request it holds itself should use untilDone() below.
    detail::WaitAwaiter operator co_await() && {
        return {WaitState{WaitKind::Operation, 0.0, std::move(operation)}};
    }
    detail::WaitAwaiter operator co_await() const& {
        return {WaitState{WaitKind::Operation, 0.0, operation}};
    }
};

// Awaits an operation the routine already holds, through a temporary that
// holds only a reference: a second destruction of it (GCC 12) releases nothing.
template <class Operation>
struct UntilDone {
    const std::shared_ptr<Operation>& operation;
    auto operator co_await() const { return WaitFor{operation}.operator co_await(); }
};
template <class Operation>
UntilDone<Operation> untilDone(const std::shared_ptr<Operation>& operation) {
    return {operation};
}

}  // namespace hr
