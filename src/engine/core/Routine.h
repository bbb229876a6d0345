#pragma once
// Routines are C++20 coroutines run by the Scheduler on the main loop. Each wait names its clock:
//   co_await WaitForSeconds{1.0};     // game time: stands still while the time scale is 0
//   co_await WaitForRealSeconds{1.0}; // real time: runs on through pause
//   co_await NextFrame{};             // resume on the next frame
//   co_await WaitUntil{[&]{ return ready; }};
// GCC 12 destroys a lambda temporary written inside a co_await expression twice: a condition
// that captures by value anything with a destructor (a shared_ptr, a string) is made a named
// std::function first and moved in: co_await WaitUntil{std::move(condition)}.
// GCC 12 can destroy a lambda temporary written inside a co_await expression twice (a compiler
// fault): a condition that captures by value anything with a destructor (a shared_ptr, a
// string) is put in a named variable first and moved in: co_await WaitUntil{std::move(cond)}.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

using RoutineId = std::uint64_t;

/// What a suspended routine waits for; read by the Scheduler after each resume.
struct RoutineWait {
    enum class Kind { NextFrame, GameSeconds, RealSeconds, Until };
    Kind kind = Kind::NextFrame;
    double seconds = 0.0;
    std::function<bool()> until;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    /// Runs the routine to its next wait; returns false once it has finished.
    bool resume() {
        if (done()) return false;
        handle_.resume();
        return !handle_.done();
    }
    const RoutineWait& wait() const { return handle_.promise().wait; }
    std::exception_ptr error() const { return handle_ ? handle_.promise().error : nullptr; }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
template <RoutineWait::Kind K>
struct TimedWait {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = {K, seconds, {}}; }
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Waits this many game seconds (scaled time).
using WaitForSeconds = detail::TimedWait<RoutineWait::Kind::GameSeconds>;
/// Waits this many real seconds (unscaled; runs during pause).
using WaitForRealSeconds = detail::TimedWait<RoutineWait::Kind::RealSeconds>;

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = {RoutineWait::Kind::NextFrame, 0.0, {}}; }
    void await_resume() const noexcept {}
};

/// Waits until the condition holds (tested once a frame). The condition does not live in the
/// awaiter: GCC 12 may copy a co_await's awaiter byte for byte and destroy both copies, which
/// would free what a std::function member owns twice. It waits in a slot of the main thread
/// between the awaiter's construction and its suspension, which follow each other at once.
class WaitUntil {
public:
    explicit WaitUntil(std::function<bool()> condition) { staged() = std::move(condition); }
    bool await_ready() const {
        std::function<bool()>& c = staged();
        const bool ready = c && c();
        if (ready) c = nullptr;
        return ready;
    }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = {RoutineWait::Kind::Until, 0.0, std::move(staged())};
        staged() = nullptr;
    }
    void await_resume() const noexcept {}

private:
    static std::function<bool()>& staged() {
        thread_local std::function<bool()> slot;
        return slot;
    }
};

}  // namespace engine
