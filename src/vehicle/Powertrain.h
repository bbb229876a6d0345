#pragma once
// The engine and automatic gearbox of one car: engine speed between the minimum and maximum rpm,
// a torque curve over it, a rev limiter, turbo and nitrous boosts, a clutch that slips at first
// gear, and gear shifts that take a delay and happen past a threshold of the rev range.
// Pure arithmetic (no physics), owned and stepped by CarController; stepped once per physics step.

#include <vector>

namespace vehicle {

/// The tuning values a game sets on a car (all settable at any time).
struct EngineTuning {
    float gearShiftingDelay = 0.25f;     ///< seconds without drive while a gear changes
    float gearShiftingThreshold = 0.9f;  ///< up-shift when rpm passes this share of the rev range
    float clutchInertia = 0.2f;          ///< seconds the engine speed takes to follow the wheels
    float downForce = 20.0f;             ///< newtons per metre per second of speed, pressing the car down
    float engineTorque = 2500.0f;        ///< peak torque at the driven wheels in first gear, N·m
    float brakeTorque = 2500.0f;         ///< brake torque per wheel at full brake, N·m
    float maxEngineRPM = 7000.0f;
    float minEngineRPM = 1000.0f;
    bool useRevLimiter = true;               ///< cuts the drive briefly at the maximum rpm
    bool useNOS = false;                     ///< nitrous boost available (while the boost input is held)
    bool useTurbo = true;                    ///< turbo pressure builds with throttle and rpm
    bool useExhaustFlame = false;            ///< flames shown on limiter cuts, shifts and nitrous
    bool useClutchMarginAtFirstGear = true;  ///< first gear lets the clutch slip so launches rev up
    float topSpeed = 200.0f;                 ///< km/h; the drive is cut at and above it
    int gears = 6;
};

class Powertrain {
public:
    /// Torque multiplier of the curve at an engine speed (0..1, peak near 70 % of the rev range).
    static float torqueCurve(float rpm, float minRpm, float maxRpm);

    void setTuning(const EngineTuning& tuning);
    const EngineTuning& tuning() const { return tuning_; }

    /// One step. speedKmh: forward road speed; throttle 0..1; boost: the nitrous input.
    /// Returns the total drive torque at the driven wheels (N·m, >= 0).
    float step(float dt, float speedKmh, float throttle, bool boost);

    float rpm() const { return rpm_; }
    int gear() const { return gear_; }  ///< 0-based forward gear
    bool shifting() const { return shiftTimer_ > 0.0f; }
    bool limiterCut() const { return limiterTimer_ > 0.0f; }
    float turboPressure() const { return turbo_; }  ///< 0..1
    float nitrous() const { return nos_; }          ///< tank 0..1
    bool nitrousActive() const { return nosActive_; }
    /// True while the exhaust would spit flames (only when useExhaustFlame is on).
    bool exhaustFlame() const { return flame_ > 0.0f; }
    /// Road speed (km/h) at which a gear reaches the maximum rpm.
    float gearTopSpeed(int gear) const;
    void reset();

private:
    float targetRpm(float speedKmh, float throttle) const;

    EngineTuning tuning_;
    std::vector<float> gearSpeeds_;
    float rpm_ = 1000.0f;
    int gear_ = 0;
    int pendingGear_ = 0;
    float shiftTimer_ = 0.0f;
    float limiterTimer_ = 0.0f;
    float turbo_ = 0.0f;
    float nos_ = 1.0f;
    bool nosActive_ = false;
    float flame_ = 0.0f;
};

}  // namespace vehicle
