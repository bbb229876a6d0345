/*
 * Supplies real time from the steady clock, counted from the RealClock's construction, and changes
 * the time scale.
 */
#include "engine/core/Time.h"

#include "engine/core/Trace.h"

#include <chrono>
#include <thread>

namespace engine {

static std::int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

RealClock::RealClock() : originNs_(steadyNs()) {}

// Subtracting as integers first keeps nanoseconds that a large count could lose as a double.
double RealClock::now() const { return static_cast<double>(steadyNs() - originNs_) * 1e-9; }

void RealClock::sleepUntil(double t) {
    const double wait = t - now();
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

void Time::setTimeScale(double scale) {
    if (scale < 0.0) scale = 0.0;
    // Setting the same value again adds no trace line.
    if (state_->timeScale == scale) return;
    state_->timeScale = scale;
    Trace::emit("timescale", {{"value", scale}});
}

}  // namespace engine
