#pragma once
// Drives the player's car on the AI's driving logic: along its own lane of the route, at a
// given speed, or by default at the AI's speed, keeping abreast of the AI car (so a chain
// between them stays slack). Off until engaged (the `autopilot` script action, tests, demos).
// Engaged for steering only, it keeps the car in its lane and leaves throttle and brake to
// whoever holds them (a script, the keyboard, the touch pedals).
// Sits on the player's drivable body next to its CarController.

#include "vehicle/drive/AICarController.h"
#include "vehicle/drive/CarController.h"
#include "vehicle/Route.h"

namespace vehicle {

class Autopilot : public engine::Cloneable<Autopilot, CarDriver> {
public:
    DriverSettings settings;
    /// km/h per metre of lag behind the AI car when keeping abreast.
    float abreastGain = 5.0f;
    /// Metres ahead of the AI car (negative: behind) to keep when matching it.
    float lead = 0.0f;

    /// With an explicit speed the autopilot races: as fast as the road allows up to that speed,
    /// braking ahead of bends (raceLateralAccel m/s² in them), crests and dips (down to
    /// raceMinVerticalSpeed at most: a kicker is cleared by speed).
    float raceLateralAccel = 5.5f;
    /// The tyre grip raceLateralAccel is meant for: a car with grippier tyres takes its bends
    /// faster in proportion, as a driver would who feels the car hold.
    float raceReferenceGrip = 1.2f;
    float raceBrakeDecel = 6.0f;
    float raceCrestAccel = 12.0f;
    float raceSagAccel = 16.0f;
    float raceMinVerticalSpeed = 90.0f;

    /// speedKmh <= 0: the AI's speed, keeping abreast of it.
    void engage(float speedKmh = 0.0f);
    /// Steers along the lane only; throttle and brake stay the player's.
    void engageSteering();
    void disengage() { engaged_ = steeringOnly_ = false; }
    /// Driving the car, throttle and all (not when only steering).
    bool engaged() const { return engaged_; }
    bool steering() const { return steeringOnly_; }

    /// The lane to drive. Without one, the lane is the AI's route moved sideways to where the
    /// car is when engaged.
    void setLane(Route lane);
    const Route& lane() const { return follower_.route(); }
    /// The AI car whose speed and place the autopilot matches.
    void setReference(AICarController* ai) { reference_ = engine::Ref<AICarController>(ai); }
    AICarController* reference() const { return reference_.get(); }

    bool driveCar(CarController& car, DriveCommand& out) override;
    bool steerCar(CarController& car, float& steer) override;

    void remapReferences(const engine::CloneMap& map) override;

private:
    void prepareLane(CarController& car);
    RouteFollower follower_;
    engine::Ref<AICarController> reference_;
    engine::ComponentLookup<CarController> aiCar_;
    float speed_ = 0.0f;
    bool engaged_ = false;
    bool steeringOnly_ = false;
    bool explicitLane_ = false;  // set by setLane; otherwise derived from the AI's route
    bool laneReady_ = false;
};

}  // namespace vehicle
