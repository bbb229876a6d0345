#include "vehicle/Powertrain.h"

#include <algorithm>
#include <cmath>

namespace vehicle {

namespace {
constexpr float kLimiterCut = 0.06f;  // seconds the limiter cuts the drive
constexpr float kTurboSpool = 0.8f;   // seconds for the turbo to build up
constexpr float kTurboGain = 0.2f;    // extra torque at full pressure
constexpr float kNitrousGain = 0.6f;
constexpr float kNitrousBurn = 5.0f;     // seconds a full tank lasts
constexpr float kNitrousRefill = 20.0f;  // seconds to refill an empty tank
constexpr float kTopSpeedRamp = 3.0f;    // km/h below the top speed where the drive fades out
constexpr float kFlameTime = 0.15f;
}  // namespace

float Powertrain::torqueCurve(float rpm, float minRpm, float maxRpm) {
    const float range = std::max(maxRpm - minRpm, 1.0f);
    const float x = std::clamp((rpm - minRpm) / range, 0.0f, 1.0f);
    // A broad hump: 55 % at idle, full at 70 % of the range, 80 % at the red line.
    constexpr float peak = 0.7f;
    if (x <= peak) return 0.55f + 0.45f * std::sin(x / peak * 1.5707964f);
    const float t = (x - peak) / (1.0f - peak);
    return 1.0f - 0.2f * t * t;
}

void Powertrain::setTuning(const EngineTuning& tuning) {
    tuning_ = tuning;
    tuning_.gears = std::max(tuning_.gears, 1);
    tuning_.maxEngineRPM = std::max(tuning_.maxEngineRPM, tuning_.minEngineRPM + 100.0f);
    tuning_.gearShiftingThreshold = std::clamp(tuning_.gearShiftingThreshold, 0.3f, 1.0f);
    tuning_.topSpeed = std::max(tuning_.topSpeed, 1.0f);
    // Gears spaced so each one covers a little less speed than the one below; the top gear still
    // pulls just past the top speed, so the car reaches it with drive to spare.
    gearSpeeds_.clear();
    const int n = tuning_.gears;
    for (int g = 0; g < n; ++g)
        gearSpeeds_.push_back(tuning_.topSpeed * 1.12f * std::pow(static_cast<float>(g + 1) / n, 0.8f));
    gear_ = std::clamp(gear_, 0, n - 1);
    pendingGear_ = std::clamp(pendingGear_, 0, n - 1);
    rpm_ = std::clamp(rpm_, tuning_.minEngineRPM, tuning_.maxEngineRPM);
}

float Powertrain::gearTopSpeed(int gear) const {
    if (gearSpeeds_.empty()) return tuning_.topSpeed;
    return gearSpeeds_[static_cast<std::size_t>(std::clamp(gear, 0, static_cast<int>(gearSpeeds_.size()) - 1))];
}

void Powertrain::reset() {
    rpm_ = tuning_.minEngineRPM;
    gear_ = pendingGear_ = 0;
    shiftTimer_ = limiterTimer_ = turbo_ = flame_ = 0.0f;
    nos_ = 1.0f;
    nosActive_ = false;
}

float Powertrain::targetRpm(float speedKmh, float throttle) const {
    const float minR = tuning_.minEngineRPM, maxR = tuning_.maxEngineRPM;
    const float wheelRpm = maxR * std::abs(speedKmh) / gearTopSpeed(gear_);
    float target = std::max(wheelRpm, minR);
    if (gear_ == 0) {
        // Pulling away the clutch slips: with the margin the engine revs up towards the middle of
        // its range before the wheels catch it, without it the clutch bites early.
        const float margin = tuning_.useClutchMarginAtFirstGear ? 0.45f : 0.15f;
        target = std::max(target, minR + throttle * margin * (maxR - minR));
    }
    if (shiftTimer_ > 0.0f) target = std::max(minR, target * 0.8f + throttle * 0.2f * (maxR - minR));
    return std::min(target, maxR);
}

float Powertrain::step(float dt, float speedKmh, float throttle, bool boost) {
    if (gearSpeeds_.empty()) setTuning(tuning_);
    throttle = std::clamp(throttle, 0.0f, 1.0f);
    const float minR = tuning_.minEngineRPM, maxR = tuning_.maxEngineRPM;
    const float speed = std::abs(speedKmh);

    // Gear change in progress: no drive until the delay is over.
    if (shiftTimer_ > 0.0f) {
        shiftTimer_ -= dt;
        if (shiftTimer_ <= 0.0f) {
            shiftTimer_ = 0.0f;
            gear_ = pendingGear_;
        }
    } else {
        const int top = static_cast<int>(gearSpeeds_.size()) - 1;
        const float shiftRpm = minR + tuning_.gearShiftingThreshold * (maxR - minR);
        const float wheelRpm = maxR * speed / gearTopSpeed(gear_);
        const float lowerRpm = gear_ > 0 ? maxR * speed / gearTopSpeed(gear_ - 1) : maxR * 2.0f;
        int next = gear_;
        if (gear_ < top && wheelRpm >= shiftRpm && throttle > 0.0f) next = gear_ + 1;
        // Down when the lower gear would sit comfortably below the up-shift point (hysteresis).
        else if (gear_ > 0 && lowerRpm < minR + 0.75f * (shiftRpm - minR)) next = gear_ - 1;
        if (next != gear_) {
            pendingGear_ = next;
            shiftTimer_ = std::max(tuning_.gearShiftingDelay, 0.0f);
            if (shiftTimer_ <= 0.0f) gear_ = next;
            if (tuning_.useExhaustFlame && next > gear_) flame_ = kFlameTime;
        }
    }

    // Engine speed follows its target through the clutch's inertia.
    const float target = targetRpm(speed, throttle);
    const float follow = std::clamp(dt / std::max(tuning_.clutchInertia, dt), 0.0f, 1.0f);
    rpm_ += (target - rpm_) * follow;
    rpm_ = std::clamp(rpm_, minR, maxR);

    if (limiterTimer_ > 0.0f) limiterTimer_ -= dt;
    if (tuning_.useRevLimiter && rpm_ >= maxR * 0.985f && throttle > 0.0f && limiterTimer_ <= 0.0f) {
        limiterTimer_ = kLimiterCut;
        if (tuning_.useExhaustFlame) flame_ = kFlameTime;
    }

    const float turboTarget = tuning_.useTurbo ? throttle * (rpm_ - minR) / (maxR - minR) : 0.0f;
    turbo_ += (turboTarget - turbo_) * std::clamp(dt / kTurboSpool, 0.0f, 1.0f);

    nosActive_ = tuning_.useNOS && boost && throttle > 0.0f && nos_ > 0.0f;
    if (nosActive_) {
        nos_ = std::max(0.0f, nos_ - dt / kNitrousBurn);
        if (tuning_.useExhaustFlame) flame_ = kFlameTime;
    } else {
        nos_ = std::min(1.0f, nos_ + dt / kNitrousRefill);
    }
    if (flame_ > 0.0f) flame_ -= dt;
    if (!tuning_.useExhaustFlame) flame_ = 0.0f;

    if (shiftTimer_ > 0.0f || limiterTimer_ > 0.0f || throttle <= 0.0f) return 0.0f;
    const float gearFactor = gearTopSpeed(0) / gearTopSpeed(gear_);
    float torque = tuning_.engineTorque * torqueCurve(rpm_, minR, maxR) * throttle * gearFactor;
    torque *= 1.0f + kTurboGain * turbo_;
    if (nosActive_) torque *= 1.0f + kNitrousGain;
    // The drive fades out over the last few km/h and stops at the top speed.
    torque *= std::clamp((tuning_.topSpeed - speed) / kTopSpeedRamp, 0.0f, 1.0f);
    return torque;
}

}  // namespace vehicle
