#include "vehicle/drive/AICarController.h"

#include "engine/core/GameObject.h"
#include "engine/physics/RigidBody.h"

namespace vehicle {

void AICarController::awake() {
    if (startReleased) released_ = true;
}

void AICarController::setRoute(Route route) { follower_.setRoute(std::move(route)); }

bool AICarController::driveCar(CarController& car, DriveCommand& out) {
    out = DriveCommand{};
    if (!released_) {
        out.brake = 1.0f;
        out.handbrake = true;
        return true;
    }
    engine::physics::RigidBody* body = car.body();
    if (!body) return true;
    follower_.settings = settings;
    follower_.settings.maxSpeed = maxSpeed;
    follower_.settings.maxSteerAngle = car.chassis.steerAngle;
    const glm::vec3 fwd = body->rotation() * glm::vec3(0, 0, 1);
    out = follower_.drive(body->position(), fwd, car.forwardSpeed());
    return true;
}

} // namespace vehicle
