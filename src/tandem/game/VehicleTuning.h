#pragma once
// The engine tuning every vehicle of a level gets, the player's and the AI's alike.

namespace vehicle {
class CarController;
}

namespace tandem {

/// Gear-shift delay 0.25 s, threshold 0.9, clutch inertia 0.2, down-force 20, engine and brake
/// torque 2500, 1000-7000 rpm, rev limiter and turbo on, nitrous and exhaust flames off, clutch
/// margin at first gear on.
void ApplyLevelTuning(vehicle::CarController& car);

}  // namespace tandem
