#pragma once
// The Bullet side of a CharacterJoint (inside the physics module only).

#include "engine/physics/CharacterJoint.h"

#include <btBulletDynamicsCommon.h>

namespace engine::physics {

/// Bullet's six-axis joint, whose angle limits each give the solver two rows on every pass even
/// far inside them, where they push with nothing. A limit the joint cannot come near within the
/// step (its distance to either end more than the joint's turn rate covers in kReachWindow) is
/// left out of that step; near a limit, or turning fast, it is in as Bullet has it.
class JointConstraint final : public btGeneric6DofSpring2Constraint {
public:
    using btGeneric6DofSpring2Constraint::btGeneric6DofSpring2Constraint;
    void getInfo1(btConstraintInfo1* info) override;

    /// Seconds of turning at the present rate a limit must be beyond to be left out (Bullet's
    /// limit rows start to hold a tenth of a second ahead at the default error correction). Half
    /// a second let a chain that settles at the start reach its limits unheld on some roads and
    /// tear at the launch.
    static constexpr float kReachWindow = 1.0f;
    /// Radians inside a limit that always keep it in.
    static constexpr float kNear = 0.1f;
};

struct CharacterJoint::Native {
    std::unique_ptr<JointConstraint> constraint;
    btJointFeedback feedback;
    btRigidBody* bodyA = nullptr;
    btRigidBody* bodyB = nullptr;  // nullptr: fixed to the world
    bool inWorld = false;
};

}  // namespace engine::physics
