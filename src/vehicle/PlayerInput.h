#pragma once
// Where a player-driven car reads its inputs from: the touch-control panel registers itself as
// the current source while it is enabled; without one, cars read the keyboard and controller
// through the engine's input. One source for the running program; main thread only.

#include "vehicle/Route.h"

#include <algorithm>

namespace vehicle {

/// Player inputs in the units a car takes: throttle -1..1 (negative brakes, then reverses when
/// stopped), steer -1..1, handbrake, boost (nitrous).
struct PlayerCommand {
    float throttle = 0.0f;
    float steer = 0.0f;
    bool handbrake = false;
    bool boost = false;
};

/// A key held for the gas (W or Up): the throttle climbs while the key is held, so a tap gives
/// a little gas and only a long hold floors it; let go, the throttle drops away and the car
/// coasts. A person can hold a speed by tapping, which a key that floors at once does not allow.
class KeyPedal {
public:
    float risePerSecond = 0.7f;  ///< held for about 1.4 s, the throttle is full
    float fallPerSecond = 5.0f;  ///< let go, the gas is off within a fifth of a second

    /// Advances dt seconds with the key held or not; returns the throttle 0..1.
    float step(bool held, float dt) {
        value_ = held ? std::min(1.0f, value_ + risePerSecond * dt) : std::max(0.0f, value_ - fallPerSecond * dt);
        return value_;
    }
    float value() const { return value_; }
    void reset() { value_ = 0.0f; }

private:
    float value_ = 0.0f;
};

class PlayerInputSource {
public:
    virtual ~PlayerInputSource() = default;
    virtual PlayerCommand playerCommand() const = 0;
};

class PlayerInput {
public:
    /// The registered source, or nullptr.
    static PlayerInputSource* source() { return source_; }
    static void setSource(PlayerInputSource* s) { source_ = s; }
    /// Unregisters only if s is the current source.
    static void clearSource(const PlayerInputSource* s) {
        if (source_ == s) source_ = nullptr;
    }

private:
    static inline PlayerInputSource* source_ = nullptr;
};

}  // namespace vehicle
