#include "vehicle/drive/Autopilot.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "vehicle/drive/AICarController.h"

#include <algorithm>
#include <cmath>

namespace vehicle {

void Autopilot::remapReferences(const engine::CloneMap& map) { map.remap(reference_); }

void Autopilot::setLane(Route lane) {
    follower_.setRoute(std::move(lane));
    explicitLane_ = laneReady_ = !follower_.route().empty();
}

void Autopilot::engage(float speedKmh) {
    speed_ = speedKmh;
    engaged_ = true;
    steeringOnly_ = false;
    if (!explicitLane_) laneReady_ = false;  // derived at the next step, from where the car is then
}

void Autopilot::engageSteering() {
    engaged_ = false;
    steeringOnly_ = true;
    if (!explicitLane_) laneReady_ = false;
}

void Autopilot::prepareLane(CarController& car) {
    engine::physics::RigidBody* body = car.body();
    AICarController* ai = reference_.get();
    const glm::vec3 pos = body->position();
    if (!laneReady_) {
        if (ai && !ai->route().empty()) {
            const Route::Projection p = ai->route().project(pos);
            follower_.setRoute(ai->route().offset(p.lateral));
        } else {
            // No route to share: straight on from where the car points.
            glm::vec3 f = body->rotation() * glm::vec3(0, 0, 1);
            f.y = 0.0f;
            f = glm::length(f) > 1e-4f ? glm::normalize(f) : glm::vec3(0, 0, 1);
            follower_.setRoute(Route({pos, pos + f * 5000.0f}, false));
        }
        laneReady_ = true;
    }
}

bool Autopilot::steerCar(CarController& car, float& steer) {
    engine::physics::RigidBody* body = car.body();
    if (!steeringOnly_ || !body) return false;
    prepareLane(car);
    follower_.settings = settings;
    follower_.settings.maxSteerAngle = car.steerLimit();
    const glm::vec3 fwd = body->rotation() * glm::vec3(0, 0, 1);
    steer = follower_.drive(body->position(), fwd, car.forwardSpeed(), body->angularVelocity().y).steer;
    return true;
}

bool Autopilot::driveCar(CarController& car, DriveCommand& out) {
    if (!engaged_) return false;
    engine::physics::RigidBody* body = car.body();
    if (!body) return false;
    AICarController* ai = reference_.get();
    const glm::vec3 pos = body->position();
    prepareLane(car);

    follower_.settings = settings;
    // Full steer turns the wheels less at speed: scale the wanted angle by what it gets now.
    follower_.settings.maxSteerAngle = car.steerLimit();
    if (speed_ > 0.0f) {
        follower_.settings.maxSpeed = speed_;
        follower_.settings.maxLateralAccel =
            raceLateralAccel * (raceReferenceGrip > 0.0f ? car.chassis.grip / raceReferenceGrip : 1.0f);
        follower_.settings.brakeDecel = raceBrakeDecel;
        follower_.settings.crestAccel = raceCrestAccel;
        follower_.settings.sagAccel = raceSagAccel;
        follower_.settings.minVerticalSpeed = raceMinVerticalSpeed;
    } else if (ai) {
        // Match the AI: its speed plus a correction for how far ahead or behind it we are,
        // measured along the AI's own route.
        float target = ai->maxSpeed;
        if (CarController* aiCar = aiCar_.in(ai->gameObject());
            aiCar && aiCar->body() && !ai->route().empty()) {
            const Route& r = ai->route();
            const Route::Projection me = r.project(pos);
            const float mine = me.distance;
            const float theirs = r.project(aiCar->body()->position()).distance;
            // Feed-forward: beside a curve the lane is longer (outside) or shorter (inside) by
            // 1 + offset × curvature; positive curvature turns right, towards positive offsets.
            const glm::vec3 d0 = r.directionAt(mine - 5.0f), d1 = r.directionAt(mine + 5.0f);
            const float turn = std::asin(std::clamp(d0.z * d1.x - d0.x * d1.z, -1.0f, 1.0f));
            const float laneFactor = std::clamp(1.0f - me.lateral * turn / 10.0f, 0.7f, 1.4f);
            float lag = theirs + lead - mine;
            if (r.closed()) {
                if (lag > r.length() * 0.5f) lag -= r.length();
                if (lag < -r.length() * 0.5f) lag += r.length();
            }
            target = std::clamp(std::max(aiCar->forwardSpeed(), 0.0f) * laneFactor + abreastGain * lag, 0.0f,
                                ai->maxSpeed * 1.3f);
            if (!ai->released()) target = 0.0f;
            // On the outside of a curve the lane is longer than the AI's: allow the extra speed
            // that takes, beyond the comfort limit the AI holds itself to.
            follower_.settings.maxLateralAccel = settings.maxLateralAccel * 1.6f;
        }
        follower_.settings.maxSpeed = target;
    }
    const glm::vec3 fwd = body->rotation() * glm::vec3(0, 0, 1);
    out = follower_.drive(pos, fwd, car.forwardSpeed(), body->angularVelocity().y);
    return true;
}

}  // namespace vehicle
