#include "tandem/game/PlayerManager.h"

#include "engine/core/Contact.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "tandem/game/GameManager.h"
#include "tandem/game/LCEffect.h"
#include "tandem/game/level/BlastBarrel.h"
#include "tandem/game/VehicleTuning.h"
#include "vehicle/drive/CarController.h"

namespace tandem {

void PlayerManager::awake() {
    instance.set(this);
    rgb = gameObject().getComponent<engine::physics::RigidBody>();
}

void PlayerManager::start() {
    car_ = gameObject().getComponent<vehicle::CarController>();
    isCollided = false;
    if (car_) ApplyLevelTuning(*car_);
}

void PlayerManager::StopCar() {
    if (car_) car_->canControl = false;
}

void PlayerManager::StartCar() {
    if (car_) car_->canControl = true;
}

void PlayerManager::update() {
    if (!myName) return;
    engine::GameObject* cam = GameManager::instance ? GameManager::instance->mainCamera.get() : nullptr;
    if (!cam) return;
    // Look at the point mirroring the camera through the body: the label's front faces away
    // from the camera, so its text reads the right way round from it.
    const glm::vec3 body = gameObject().transform().position();
    const glm::vec3 mirror = 2.0f * body - cam->transform().position();
    myName->transform().lookAt(mirror);
}

void PlayerManager::onTriggerEnter(const engine::Contact& contact) {
    if (!contact.otherObject || !contact.otherObject->compareTag("LC")) return;
    if (GameManager* g = GameManager::instance.get()) g->TraceArrival(true);
    if (GameManager::eRaceResults == raceResults::aiWin) return;
    GameManager* gm = GameManager::instance.get();
    // A level already decided (the AI's finish, a failure on its way) is not won again.
    if (gm && !gm->CanComplete()) return;
    GameManager::eRaceResults = raceResults::palyerWin;
    if (gm) gm->isLevelComplete = true;
    if (LCEffect::instance) LCEffect::instance->ShowLevelCompleteEffect();
    if (gm) gm->invoke("LevelComplete", 0.0, [gm] { gm->LevelComplete("finish"); });
}

void PlayerManager::onCollisionEnter(const engine::Contact& contact) {
    if (!contact.otherObject || !contact.otherObject->compareTag("Ground")) return;
    GameManager* gm = GameManager::instance.get();
    if (gm && !gm->isLevelComplete && !isCollided) {
        isCollided = true;
        gm->ScheduleLevelFail("ground", 2.0);
    }
    collidedToGround = true;
}

void PlayerManager::onCollisionExit(const engine::Contact& contact) {
    if (contact.otherObject && contact.otherObject->compareTag("Ground")) collidedToGround = false;
}

void PlayerManager::RightInAir(engine::physics::RigidBody& body, float p) {
    using engine::physics::ForceMode;
    // A positive turn about the body's x axis puts the nose down, so a nose-down car
    // (0 < p < 180) needs the negative torque and a nose-up one (180 < p < 360) the positive.
    // About the body's own axis: on a bend the car's x axis is not the world's.
    const glm::vec3 axis = body.gameObject().transform().right();
    const float pitch = engine::Transform::signedAngle(p);
    if (pitch > 3.0f) {
        body.addTorque(-axis, ForceMode::Acceleration);
    } else if (pitch < -3.0f) {
        body.addTorque(axis, ForceMode::Acceleration);
    } else {
        // Near level only the pitching spin is stopped; the car keeps its turn and its roll.
        const glm::vec3 w = body.angularVelocity();
        body.setAngularVelocity(w - axis * glm::dot(w, axis));
    }
}

void PlayerManager::fixedUpdate() {
    if (BlastBarrel::resetGroundCollision || !rgb) return;
    auto* physics = engine::physics::PhysicsWorld::get();
    if (!physics) return;
    engine::Transform& t = gameObject().transform();
    engine::physics::RaycastHit hit;
    engine::physics::RaycastOptions options;
    options.ignoreBody = rgb;  // a ray never reports the body it starts in
    const glm::vec3 up = t.up();
    if (physics->raycast(t.position() + up * groundRayLift, -up, groundRayLift + hitDistance, hit, options)) {
        isGrounded = true;
        isRotate = false;
        return;
    }
    isGrounded = false;
    isRotate = true;
    RightInAir(*rgb, t.eulerAngles().x);
}

}  // namespace tandem
