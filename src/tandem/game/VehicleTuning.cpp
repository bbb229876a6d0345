/*
 * Writes one fixed set of gearbox, engine, brake and assist values through the car's setters,
 * replacing what was set before; the header's summary repeats the numbers, so change both
 * together.
 */
#include "tandem/game/VehicleTuning.h"

#include "vehicle/drive/CarController.h"

namespace tandem {

void ApplyLevelTuning(vehicle::CarController& car) {
    car.setGearShiftingDelay(0.25f);
    car.setGearShiftingThreshold(0.9f);
    car.setClutchInertia(0.2f);
    car.setDownForce(20.0f);
    car.setEngineTorque(2500.0f);
    car.setBrakeTorque(2500.0f);
    car.setMaxEngineRPM(7000.0f);
    car.setMinEngineRPM(1000.0f);
    car.setUseRevLimiter(true);
    car.setUseNOS(false);
    car.setUseTurbo(true);
    car.setUseExhaustFlame(false);
    car.setUseClutchMarginAtFirstGear(true);
}

}  // namespace tandem
