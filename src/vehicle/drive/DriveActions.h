#pragma once
// Script actions that drive the player's car, for the game's scripted runs:
//   SECONDS autopilot on|off [SPEED]   the autopilot drives (SPEED km/h, default the AI's speed)
//   SECONDS autopilot steer            the autopilot steers; throttle and brake stay the script's
//                                      (`drive`) or the player's
//   SECONDS drive THROTTLE STEER [BRAKE]  holds the inputs (-1..1, brake 0..1) until changed; a
//                                      steering autopilot keeps the steering
// The game registers them once, telling where the player's car is at the time of the action.

#include <functional>

namespace engine {
class Script;
}

namespace vehicle {

class CarController;

/// Defines `autopilot` and `drive` on script. playerCar is asked at each action; null skips it
/// with a warning (no level running yet).
void defineDriveActions(engine::Script& script, std::function<CarController*()> playerCar);

}  // namespace vehicle
