#pragma once
// The solver rows of the engine's joints worked out directly (inside the physics module only): a
// ball socket, three rows holding the two anchors together, and angle limits, for each end of an
// angle's range a row that only pushes away from it. JointConstraint makes these for the joints
// the engine builds instead of running the six-axis joint's code for every kind of motor, spring
// and limit; they are the same rows, measured the same way, and on the engine's chains the same
// to the last bit.

#include <btBulletDynamicsCommon.h>

namespace engine::physics {

/// How the two frames of a joint are turned against each other, measured as the six-axis joint
/// does in its rotation order XYZ: frame A is frame B turned about B's x axis, then about the
/// line square to B's x and A's z, then about A's z.
struct JointTurn {
    btVector3 angle;    ///< radians about the three axes; the middle one within [-pi/2, pi/2]
    btVector3 axis[3];  ///< world unit axes the rows of each angle turn the bodies about
};
/// The turn of frame A against frame B (world bases), given A's inverse too.
JointTurn measureTurn(const btMatrix3x3& frameA, const btMatrix3x3& inverseA, const btMatrix3x3& frameB);

/// Writes rows into the solver's rows (Bullet's info2 layout, zeroed on entry) one after another.
class RowWriter {
public:
    RowWriter(btTypedConstraint::btConstraintInfo2& info, int firstRow)
        : info_(info), at_(firstRow * info.rowskip), rows_(firstRow) {}
    /// Rows written so far, counting the ones before firstRow.
    int rows() const { return rows_; }
    /// A row turning body A about `axis` and body B the other way.
    void turn(const btVector3& axis, btScalar rhs, btScalar lower, btScalar upper, btScalar cfm);
    /// A row moving the two anchors along `axis`, apart from each other; armA and armB run from
    /// each body's centre of mass to its anchor.
    void pull(const btVector3& axis, const btVector3& armA, const btVector3& armB, btScalar rhs, btScalar cfm);

private:
    void put(btScalar* to, const btVector3& v) const;
    void close(btScalar rhs, btScalar lower, btScalar upper, btScalar cfm);
    btTypedConstraint::btConstraintInfo2& info_;
    int at_;
    int rows_;
};

/// How a row corrects its error: the share of it taken out per step (error reduction), steps
/// per second, and its softness (constraint force mixing).
struct RowStiffness {
    btScalar erp;
    btScalar fps;
    btScalar cfm;
};

/// The rows of an angle with a range [lo, hi], from its distance past each end (angle - lo,
/// angle - hi) and its rate of turn about `axis` (A's turn less B's). Each end's row pushes only
/// away from that end; a joint that would pass an end within the step is held there without
/// bouncing. Two rows.
void rangeRows(RowWriter& w, const btVector3& axis, btScalar pastLo, btScalar pastHi, btScalar turnRate,
               const RowStiffness& s);
/// The row of an angle locked at one value, from the angle's distance past it. One row.
void lockedTurnRow(RowWriter& w, const btVector3& axis, btScalar past, const RowStiffness& s);

/// Bullet's six-axis joint gives an angle range two rows on every solve, even far inside it,
/// where they push with nothing. Leaves out, for this step, each range the joint cannot come near
/// (its distance to either end more than the joint's turn rate covers in JointConstraint's
/// kReachWindow, and more than kNear) and takes its rows off the count.
void leaveOutFarLimits(btGeneric6DofSpring2Constraint& joint, btTypedConstraint::btConstraintInfo1& info);

}  // namespace engine::physics
