#include "vehicle/drive/AICarController.h"

#include "vehicle/Units.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"

#include <algorithm>

namespace vehicle {

void AICarController::awake() {
    if (startReleased) released_ = true;
}

void AICarController::remapReferences(const engine::CloneMap& map) { map.remap(partner_); }

void AICarController::setPartner(engine::physics::RigidBody* body) {
    partner_ = engine::Ref<engine::physics::RigidBody>(body);
}
engine::physics::RigidBody* AICarController::partner() const { return partner_.get(); }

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
    const float dt = static_cast<float>(engine::Time::fixedDeltaTime());
    sinceRelease_ += dt;
    // Tied to a partner, the car pulls as hard as the partner's car: a stronger car beside it
    // could otherwise out-accelerate it and tear the chain it cannot follow.
    if (ownPower_ < 0.0f) ownPower_ = car.power;
    car.power = ownPower_;
    if (engine::physics::RigidBody* mate = partner_.get())
        if (auto* mateCar = mateCar_.in(mate->gameObject()))
            car.power = std::max(ownPower_, mateCar->power);
    float target = maxSpeed;
    bool behind = false;
    if (engine::physics::RigidBody* mate = partner_.get(); mate && !follower_.route().empty()) {
        // Ahead of the partner along the route: ease off until it is beside us again.
        const Route& r = follower_.route();
        float ahead = r.project(body->position()).distance - r.project(mate->position()).distance;
        if (r.closed()) {
            if (ahead > r.length() * 0.5f) ahead -= r.length();
            if (ahead < -r.length() * 0.5f) ahead += r.length();
        }
        behind = ahead < -partnerSlack;
        if (ahead > partnerSlack) {
            const glm::vec3 fwd = body->rotation() * glm::vec3(0, 0, 1);
            const float mateKmh = toKmh(std::max(glm::dot(mate->velocity(), fwd), 0.0f));
            const float cut = partnerGain * (ahead - partnerSlack);
            float floor = maxSpeed * partnerMinShare;
            if (launchRamp > 0.0f)
                floor = std::min(floor, partnerFloorRamp * std::max(sinceRelease_ - partnerPatience, 0.0f));
            else if (sinceRelease_ < partnerPatience) floor = 0.0f;
            target = std::max(std::min(maxSpeed, mateKmh) - cut, floor);
        }
    }
    // Behind its partner the car catches up at full power; otherwise it launches up the ramp.
    if (launchRamp > 0.0f && !behind) {
        launchClock_ = std::min(launchClock_ + dt, std::max(car.forwardSpeed(), 0.0f) / launchRamp + 1.0f);
        target = std::min(target, launchRamp * launchClock_);
    }
    target_ = target;
    follower_.settings = settings;
    follower_.settings.maxSpeed = target;
    // Full steer turns the wheels less at speed: scale the wanted angle by what it gets now.
    follower_.settings.maxSteerAngle = car.steerLimit();
    const glm::vec3 fwd = body->rotation() * glm::vec3(0, 0, 1);
    out = follower_.drive(body->position(), fwd, car.forwardSpeed(), body->angularVelocity().y);
    return true;
}

}  // namespace vehicle
