#pragma once
// The Bullet side of a CharacterJoint (inside the physics module only).

#include "engine/physics/CharacterJoint.h"

#include <btBulletDynamicsCommon.h>

namespace engine::physics {

struct CharacterJoint::Native {
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    btJointFeedback feedback;
    btRigidBody* bodyA = nullptr;
    btRigidBody* bodyB = nullptr;  // nullptr: fixed to the world
    bool inWorld = false;
};

}  // namespace engine::physics
