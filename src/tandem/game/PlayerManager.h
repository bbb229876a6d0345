#pragma once
// Sits on the player's drivable body (the first child of each player vehicle): gives the car its
// tuning, reports the finish and touching the ground outside the track to the level controller,
// rights the body while it is in the air, and keeps the name label facing the camera.

#include "engine/core/Component.h"
#include "engine/core/Instance.h"
#include "engine/core/Object.h"

namespace engine::physics {
class RigidBody;
}
namespace vehicle {
class CarController;
}

namespace tandem {

class PlayerManager : public engine::Cloneable<PlayerManager> {
public:
    static inline engine::InstanceSlot<PlayerManager> instance;
    /// The ground-contact failure has been triggered in this level.
    static inline bool isCollided = false;

    engine::physics::RigidBody* rgb = nullptr;
    engine::Ref<engine::GameObject> myName;  ///< optional label above the vehicle
    float hitDistance = 1.0f;
    /// The ground ray starts this far above the body's origin, which sits where the wheels touch
    /// the road: a ray from the origin itself starts in or under the deck and misses it.
    float groundRayLift = 0.5f;
    bool isGrounded = false;
    bool isRotate = false;
    bool collidedToGround = false;

    /// Takes the driving controls away from the player / gives them back.
    void StopCar();
    void StartCar();
    vehicle::CarController* car() const { return car_; }

    /// The mid-air righting of one physics step, for a body pitched `p` degrees (0 <= p < 360, as
    /// the engine reports it; 350 is the nose 10 degrees up). The torque always turns the nose
    /// back towards level; within 3 degrees of level the spin is cleared. Public so its
    /// thresholds can be checked without flying a car.
    static void RightInAir(engine::physics::RigidBody& body, float p);

    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onTriggerEnter(const engine::Contact& contact) override;
    void onCollisionEnter(const engine::Contact& contact) override;
    void onCollisionExit(const engine::Contact& contact) override;

private:
    vehicle::CarController* car_ = nullptr;
};

}  // namespace tandem
