#pragma once
// The Bullet side of a CharacterJoint (inside the physics module only).

#include "engine/physics/CharacterJoint.h"
#include "engine/physics/JointRows.h"

#include <btBulletDynamicsCommon.h>

#include <array>

namespace engine::physics {

/// Bullet's six-axis joint as the engine makes it: the anchors locked together, each angle
/// within a range, no motors or springs, between two bodies that both move. For that case it
/// makes its rows itself (JointRows.h), the same rows as Bullet's general code for every kind of
/// motor, spring and limit, at a fraction of the cost; any other setting is left to Bullet.
/// Either way a limit the joint cannot come near within the step (its distance to either end
/// more than the joint's turn rate covers in kReachWindow) is left out of that step; near a
/// limit, or turning fast, it is in.
class JointConstraint final : public btGeneric6DofSpring2Constraint {
public:
    using btGeneric6DofSpring2Constraint::btGeneric6DofSpring2Constraint;
    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;

    /// Seconds of turning at the present rate a limit must be beyond to be left out (Bullet's
    /// limit rows start to hold a tenth of a second ahead at the default error correction). Half
    /// a second let a chain that settles at the start reach its limits unheld on some roads and
    /// tear at the launch.
    static constexpr float kReachWindow = 1.0f;
    /// Radians inside a limit that always keep it in.
    static constexpr float kNear = 0.1f;

    /// The impulses of the rows the solver last finished with, so that the next step's solve
    /// starts from them (see RowSolver). A row is known again by what it holds: a position or
    /// an angle, its axis, and which way its limits let it push.
    struct KeptRow {
        btVector3 axis;
        bool linear = false;
        bool pushesDown = false;  // its impulse may go below 0
        bool pushesUp = false;    // and above 0
        btScalar impulse = 0;
    };
    static constexpr int kMaxKeptRows = 12;  // 3 position rows and two per angle limit, with room
    std::array<KeptRow, kMaxKeptRows> kept{};
    int keptRows = 0;

private:
    /// The joint is set up as the engine makes it, so its rows are its own.
    bool makesOwnRows() const;
    /// Bullet's calculateTransforms and limit tests for that case: the world frames, the anchors'
    /// offset, the angles and their axes, each limit's state. Returns the number of rows.
    int measure();
    /// Error correction and softness of the rows of one axis (0-2 position, 3-5 angle).
    RowStiffness stiffness(int axis, btScalar erp, btScalar cfm, const btConstraintInfo2& info) const;
    bool ownRows_ = false;  // this step's rows are made here
};

struct CharacterJoint::Native {
    std::unique_ptr<JointConstraint> constraint;
    btJointFeedback feedback;
    btRigidBody* bodyA = nullptr;
    btRigidBody* bodyB = nullptr;  // nullptr: fixed to the world
    bool inWorld = false;
};

}  // namespace engine::physics
