#pragma once
// The time model. One Clock is the only source of wall time; TimeState turns its readings into
// frame times. Game time is scaled by timeScale (0 = paused), real time is not.

#include <cstdint>

namespace engine {

/// Source of real time in seconds. RealClock for play; VirtualClock for tests and --fast.
class Clock {
public:
    virtual ~Clock() = default;
    /// Seconds since an arbitrary origin; never decreases.
    virtual double now() const = 0;
    /// Blocks (real) or jumps (virtual) until now() >= t.
    virtual void sleepUntil(double t) = 0;
};

class RealClock final : public Clock {
public:
    RealClock();
    double now() const override;
    void sleepUntil(double t) override;

private:
    std::int64_t originNs_;
};

/// A clock that moves only when told; sleeping jumps straight to the wake time.
class VirtualClock final : public Clock {
public:
    double now() const override { return now_; }
    void sleepUntil(double t) override {
        if (t > now_) now_ = t;
    }
    void advance(double seconds) { now_ += seconds; }

private:
    double now_ = 0.0;
};

/// Times of the current frame. Filled in by the Engine; read through Time's static accessors.
struct TimeState {
    double timeScale = 1.0;
    double deltaTime = 0.0;          ///< scaled seconds of this frame (fixedDeltaTime inside a physics step)
    double unscaledDeltaTime = 0.0;  ///< real seconds of this frame, capped by maximumDeltaTime
    double time = 0.0;               ///< game seconds since start (scaled)
    double unscaledTime = 0.0;       ///< sum of unscaled frame times
    double realtimeSinceStartup = 0.0;
    double sceneLoadTime = 0.0;    ///< game time when the current scene was loaded
    double fixedDeltaTime = 0.02;  ///< physics step, game seconds
    double fixedTime = 0.0;        ///< game time of the last physics step
    double maximumDeltaTime = 1.0 / 3.0;
    int maxStepsPerFrame = 8;
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;
};

/// Static view of the running engine's time, for components.
class Time {
public:
    static void bind(TimeState* state) { state_ = state; }
    static TimeState* state() { return state_; }

    static double deltaTime() { return state_->inFixedStep ? state_->fixedDeltaTime : state_->deltaTime; }
    static double unscaledDeltaTime() { return state_->unscaledDeltaTime; }
    static double time() { return state_->time; }
    static double unscaledTime() { return state_->unscaledTime; }
    static double realtimeSinceStartup() { return state_->realtimeSinceStartup; }
    static double timeSinceLevelLoad() { return state_->time - state_->sceneLoadTime; }
    static double fixedDeltaTime() { return state_->fixedDeltaTime; }
    static double timeScale() { return state_->timeScale; }
    /// Negative values are refused (treated as 0). The trace records each change.
    static void setTimeScale(double scale);
    static std::uint64_t frameCount() { return state_->frameCount; }

private:
    static inline TimeState* state_ = nullptr;
};

}  // namespace engine
