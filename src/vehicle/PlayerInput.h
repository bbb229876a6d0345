#pragma once
// Where a player-driven car reads its inputs from: the touch-control panel registers itself as
// the current source while it is enabled; without one, cars read the keyboard and controller
// through the engine's input. One source for the running program; main thread only.

#include "vehicle/Route.h"

namespace vehicle {

/// Player inputs in the units a car takes: throttle -1..1 (negative brakes, then reverses when
/// stopped), steer -1..1, handbrake, boost (nitrous).
struct PlayerCommand {
    float throttle = 0.0f;
    float steer = 0.0f;
    bool handbrake = false;
    bool boost = false;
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

} // namespace vehicle
