#pragma once
// The computer's driver: follows a route (ordered points) at up to maxSpeed km/h, slowing for
// curves and coming back to its line when pushed off it. Holds the car still (brakes on) until
// released; the game releases it when the start countdown ends. Sits on the drivable body next
// to the CarController it drives.

#include "vehicle/Route.h"
#include "vehicle/drive/CarController.h"

namespace vehicle {

class AICarController : public engine::Cloneable<AICarController, CarDriver> {
public:
    /// Maximum speed in km/h (the game sets it per level).
    float maxSpeed = 100.0f;
    DriverSettings settings;
    /// Starts released (demos); the game leaves it false and calls release() after the countdown.
    bool startReleased = false;

    void setRoute(Route route);
    void setWaypoints(std::vector<glm::vec3> points, bool closed) { setRoute(Route(std::move(points), closed)); }
    const Route& route() const { return follower_.route(); }
    const RouteFollower& follower() const { return follower_; }

    void release() { released_ = true; }
    void hold() { released_ = false; }
    bool released() const { return released_; }

    bool driveCar(CarController& car, DriveCommand& out) override;

protected:
    void awake() override;

private:
    RouteFollower follower_;
    bool released_ = false;
};

} // namespace vehicle
