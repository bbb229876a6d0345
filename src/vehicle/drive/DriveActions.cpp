/*
 * Puts two actions on the script, both driving whichever car playerCar returns at the moment the
 * action runs. `autopilot` adds the Autopilot component to the car the first time it is needed and
 * switches it between modes; `drive` holds fixed inputs on the CarController. The two hand over to
 * each other: `autopilot on` drops held input, and `drive` disengages an engaged autopilot.
 */
#include "vehicle/drive/DriveActions.h"

#include "engine/core/GameObject.h"
#include "engine/core/Script.h"
#include "vehicle/drive/Autopilot.h"
#include "vehicle/drive/CarController.h"

#include <spdlog/spdlog.h>

namespace vehicle {

void defineDriveActions(engine::Script& script, std::function<CarController*()> playerCar) {
    script.define("autopilot", 1, 2, [playerCar](const engine::Script::Args& a) {
        CarController* car = playerCar ? playerCar() : nullptr;
        if (!car) {
            spdlog::warn("vehicle: autopilot: no player car in this scene");
            return;
        }
        float speed = 0.0f;
        // Checked before the mode is read, so a bad speed also stops `steer` and `off`. An
        // explicit 0 is refused, so a 0 passed to engage means the speed was left out.
        if (a.size() == 2 && (!engine::Script::toFloat(a[1], speed) || speed <= 0.0f)) {
            spdlog::warn("vehicle: autopilot: '{}' is not a speed in km/h", a[1]);
            return;
        }
        auto* ap = car->gameObject().getComponent<Autopilot>();
        if (a[0] == "on") {
            if (!ap) ap = &car->gameObject().addComponent<Autopilot>();
            car->clearHeldInput();
            ap->engage(speed);
        } else if (a[0] == "steer") {
            if (!ap) ap = &car->gameObject().addComponent<Autopilot>();
            ap->engageSteering();
        } else if (a[0] == "off") {
            if (ap) ap->disengage();
        } else {
            spdlog::warn("vehicle: autopilot: expected on, steer or off, got '{}'", a[0]);
        }
    });
    script.define("drive", 2, 3, [playerCar](const engine::Script::Args& a) {
        CarController* car = playerCar ? playerCar() : nullptr;
        if (!car) {
            spdlog::warn("vehicle: drive: no player car in this scene");
            return;
        }
        float v[3] = {0.0f, 0.0f, 0.0f};
        // All values are checked before one is applied: a bad third value leaves car and autopilot
        // as they were.
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!engine::Script::toFloat(a[i], v[i]) || v[i] < -1.0f || v[i] > 1.0f) {
                spdlog::warn("vehicle: drive: '{}' is not a value in -1..1", a[i]);
                return;
            }
        }
        if (auto* ap = car->gameObject().getComponent<Autopilot>(); ap && ap->engaged()) ap->disengage();
        // A negative brake passes the range check and becomes 0 here.
        car->holdInput(v[0], v[1], std::max(v[2], 0.0f));
    });
}

}  // namespace vehicle
