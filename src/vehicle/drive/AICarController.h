#pragma once
// The computer's driver: follows a route (ordered points) at up to maxSpeed km/h, slowing for
// curves and coming back to its line when pushed off it. Holds the car still (brakes on) until
// released; the game releases it when the start countdown ends. Sits on the drivable body next
// to the CarController it drives.

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "vehicle/drive/CarController.h"
#include "vehicle/Route.h"

namespace vehicle {

class AICarController : public engine::Cloneable<AICarController, CarDriver> {
public:
    /// Maximum speed in km/h (the game sets it per level).
    float maxSpeed = 100.0f;
    DriverSettings settings;
    /// Starts released (demos); the game leaves it false and calls release() after the countdown.
    bool startReleased = false;

    // ---- driving with a partner (a car chained beside this one) ----
    /// The partner's body: while this car is ahead of it along the route by more than
    /// partnerSlack metres, the target speed drops by partnerGain km/h per metre below both
    /// maxSpeed and the partner's own speed, to no less than partnerMinShare of maxSpeed (so a
    /// partner that stops still pulls the chain tight). For partnerPatience seconds after
    /// release there is no such floor; with a launch ramp it then rises at partnerFloorRamp: a
    /// partner that starts late is waited for, one that never starts is dragged.
    void setPartner(engine::physics::RigidBody* body);
    engine::physics::RigidBody* partner() const;
    float partnerGain = 20.0f;
    float partnerSlack = 0.3f;
    float partnerMinShare = 0.5f;
    float partnerPatience = 2.5f;
    /// km/h per second. Below what the weakest car gains at full throttle, so a partner that
    /// launches as hard as it can is never dragged ahead of itself; rising with the launch
    /// ramp, the floor pulled a weak car's chain tight on fast levels while it was still
    /// accelerating.
    float partnerFloorRamp = 5.0f;
    /// km/h gained per second after release (a gentle launch a partner can follow); 0: none.
    /// The ramp never runs more than a second ahead of the car, so a car that waited does not
    /// jump forward when it may go; behind its partner the car ignores it and catches up.
    float launchRamp = 0.0f;
    /// The speed aimed at in the last step (km/h), partner and launch counted.
    float targetSpeed() const { return target_; }

    void setRoute(Route route);
    void setWaypoints(std::vector<glm::vec3> points, bool closed) { setRoute(Route(std::move(points), closed)); }
    const Route& route() const { return follower_.route(); }
    const RouteFollower& follower() const { return follower_; }

    void release() {
        if (!released_) sinceRelease_ = launchClock_ = 0.0f;
        released_ = true;
    }
    void hold() { released_ = false; }
    bool released() const { return released_; }

    bool driveCar(CarController& car, DriveCommand& out) override;

    void remapReferences(const engine::CloneMap& map) override;

protected:
    void awake() override;

private:
    RouteFollower follower_;
    engine::Ref<engine::physics::RigidBody> partner_;
    engine::ComponentLookup<CarController> mateCar_;
    bool released_ = false;
    float sinceRelease_ = 0.0f;
    float launchClock_ = 0.0f;  // how far up the launch ramp the car may aim
    float target_ = 0.0f;
    float ownPower_ = -1.0f;  // the car's own power, taken at its first drive (-1: not yet)
};

}  // namespace vehicle
