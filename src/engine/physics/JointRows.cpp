#include "engine/physics/JointRows.h"

#include "engine/physics/JointNative.h"

#include <algorithm>
#include <cmath>

namespace engine::physics {

JointTurn measureTurn(const btMatrix3x3& frameA, const btMatrix3x3& inverseA, const btMatrix3x3& frameB) {
    const btVector3 bx = frameB.getColumn(0);
    // Entry (i, j) of B's frame in A's is row i of A's inverse times column j of B's frame. The
    // turn Rx(x) Ry(y) Rz(z) is that matrix transposed (A's frame in B's); five entries give it.
    auto entry = [&](int i, int j) { return inverseA[i].dot(j == 0 ? bx : frameB.getColumn(j)); };
    JointTurn t;
    const btScalar sinY = entry(2, 0);
    if (sinY < 1 && sinY > -1) {
        t.angle.setValue(std::atan2(-entry(2, 1), entry(2, 2)), std::asin(sinY), std::atan2(-entry(1, 0), entry(0, 0)));
    } else {
        // The middle angle at a right angle: x and z turn about the same line (x + z, or x - z
        // at minus a right angle); all of it is put in x.
        const btScalar across = entry(0, 1);
        t.angle.setValue(std::atan2(sinY > 0 ? across : -across, entry(1, 1)), sinY > 0 ? SIMD_HALF_PI : -SIMD_HALF_PI,
                         0);
    }
    // Each angle's row turns about the direction that changes that angle alone: square to the
    // other two axes of the turn (B's x, the line between, A's z).
    const btVector3 az = frameA.getColumn(2);
    const btVector3 line = az.cross(bx);
    t.axis[0] = line.cross(az).normalized();
    t.axis[1] = line.normalized();
    t.axis[2] = bx.cross(line).normalized();
    return t;
}

void RowWriter::put(btScalar* to, const btVector3& v) const {
    to[at_] = v.x();
    to[at_ + 1] = v.y();
    to[at_ + 2] = v.z();
}

void RowWriter::close(btScalar rhs, btScalar lower, btScalar upper, btScalar cfm) {
    info_.m_constraintError[at_] = rhs;
    info_.m_lowerLimit[at_] = lower;
    info_.m_upperLimit[at_] = upper;
    info_.cfm[at_] = cfm;
    at_ += info_.rowskip;
    ++rows_;
}

void RowWriter::turn(const btVector3& axis, btScalar rhs, btScalar lower, btScalar upper, btScalar cfm) {
    put(info_.m_J1angularAxis, axis);
    put(info_.m_J2angularAxis, -axis);
    close(rhs, lower, upper, cfm);
}

void RowWriter::pull(const btVector3& axis, const btVector3& armA, const btVector3& armB, btScalar rhs, btScalar cfm) {
    put(info_.m_J1linearAxis, axis);
    put(info_.m_J2linearAxis, -axis);
    put(info_.m_J1angularAxis, armA.cross(axis));
    put(info_.m_J2angularAxis, -armB.cross(axis));
    close(rhs, -SIMD_INFINITY, SIMD_INFINITY, cfm);
}

void rangeRows(RowWriter& w, const btVector3& axis, btScalar pastLo, btScalar pastHi, btScalar turnRate,
               const RowStiffness& s) {
    // Each end's row asks for a turn rate that takes out the error share of the distance past
    // that end (inside the range it lets the joint come that much nearer). When the rate asked
    // for, less the error share of the present one, says the joint would pass the end within the
    // step, the row holds it there instead: no bounce at all.
    const btScalar rate = s.fps * s.erp;
    btScalar lo = -rate * pastLo;
    if (lo - turnRate * s.erp > 0) lo = std::max(lo, btScalar(0));
    w.turn(axis, lo, 0, SIMD_INFINITY, s.cfm);
    btScalar hi = -rate * pastHi;
    if (hi - turnRate * s.erp < 0) hi = std::min(hi, btScalar(0));
    w.turn(axis, hi, -SIMD_INFINITY, 0, s.cfm);
}

void lockedTurnRow(RowWriter& w, const btVector3& axis, btScalar past, const RowStiffness& s) {
    w.turn(axis, -(s.fps * s.erp) * past, -SIMD_INFINITY, SIMD_INFINITY, s.cfm);
}

void leaveOutFarLimits(btGeneric6DofSpring2Constraint& joint, btTypedConstraint::btConstraintInfo1& info) {
    const btVector3 spin = joint.getRigidBodyA().getAngularVelocity() - joint.getRigidBodyB().getAngularVelocity();
    for (int i = 0; i < 3; ++i) {
        btRotationalLimitMotor2& limit = *joint.getRotationalLimitMotor(i);
        // 4: a range with both ends, two rows; motors and springs keep theirs.
        if (limit.m_currentLimit != 4 || limit.m_enableMotor || limit.m_enableSpring) continue;
        const btScalar room =
            std::min(limit.m_currentPosition - limit.m_loLimit, limit.m_hiLimit - limit.m_currentPosition);
        const btScalar rate = std::abs(spin.dot(joint.getAxis(i)));
        if (room > JointConstraint::kNear && room > rate * JointConstraint::kReachWindow) {
            limit.m_currentLimit = 0;
            info.m_numConstraintRows -= 2;
        }
    }
}

namespace {

/// How far apart two angles are going the short way round.
btScalar apart(btScalar d) {
    // Angles and ends within half a turn either way (as Bullet keeps them) differ by less than a
    // turn: one turn brings the difference back, with none of the division of a remainder.
    if (d > SIMD_2_PI || d < -SIMD_2_PI) d = btNormalizeAngle(d);
    else if (d > SIMD_PI) d -= SIMD_2_PI;
    else if (d < -SIMD_PI) d += SIMD_2_PI;
    return std::abs(d);
}

/// The angle, or the same turn a whole turn along, so that a range [lo, hi] that does not hold
/// it sees it beyond the nearer end (Bullet's btAdjustAngleToLimits).
btScalar towardsRange(btScalar angle, btScalar lo, btScalar hi) {
    if (lo >= hi) return angle;
    if (angle < lo) return apart(lo - angle) < apart(hi - angle) ? angle : angle + SIMD_2_PI;
    if (angle > hi) return apart(angle - lo) < apart(angle - hi) ? angle - SIMD_2_PI : angle;
    return angle;
}

}  // namespace

bool JointConstraint::makesOwnRows() const {
    if (m_rotateOrder != RO_XYZ || (m_flags & BT_6DOF_FLAGS_USE_INFINITE_ERROR)) return false;
    // With a body that cannot move, Bullet weighs the anchor rows' turning parts by the bodies'
    // masses when the angles are held; that case is left to it.
    if (m_rbA.getInvMass() == 0 || m_rbB.getInvMass() == 0) return false;
    for (int i = 0; i < 3; ++i) {
        const btRotationalLimitMotor2& angle = m_angularLimits[i];
        if (angle.m_enableMotor || angle.m_enableSpring || angle.m_bounce != 0) return false;
        const btTranslationalLimitMotor2& place = m_linearLimits;
        if (place.m_lowerLimit[i] != place.m_upperLimit[i] || place.m_enableMotor[i] || place.m_enableSpring[i])
            return false;
    }
    return true;
}

int JointConstraint::measure() {
    m_calculatedTransformA = m_rbA.getCenterOfMassTransform() * m_frameInA;
    m_calculatedTransformB = m_rbB.getCenterOfMassTransform() * m_frameInB;
    const btMatrix3x3& frameA = m_calculatedTransformA.getBasis();
    // Frame A's inverse rather than its transpose (the same but for rounding) measures the offset
    // and the angles to the last bit as Bullet's joint does: a chain's strain on its hardest
    // roads comes within a hair of breaking it, and any difference, however small, lands elsewhere.
    const btMatrix3x3 inverseA = frameA.inverse();
    m_calculatedLinearDiff = inverseA * (m_calculatedTransformB.getOrigin() - m_calculatedTransformA.getOrigin());
    int rows = 0;
    for (int i = 0; i < 3; ++i) {
        btTranslationalLimitMotor2& place = m_linearLimits;
        place.m_currentLinearDiff[i] = m_calculatedLinearDiff[i];
        place.m_currentLimitError[i] = m_calculatedLinearDiff[i] - place.m_lowerLimit[i];
        place.m_currentLimit[i] = 3;  // locked: one row
        ++rows;
    }
    const JointTurn turn = measureTurn(frameA, inverseA, m_calculatedTransformB.getBasis());
    m_calculatedAxisAngleDiff = turn.angle;
    for (int i = 0; i < 3; ++i) {
        m_calculatedAxis[i] = turn.axis[i];
        btRotationalLimitMotor2& limit = m_angularLimits[i];
        // A range that does not hold the angle's value is measured from its nearer end.
        const btScalar angle = towardsRange(turn.angle[i], limit.m_loLimit, limit.m_hiLimit);
        limit.m_currentPosition = angle;
        if (limit.m_loLimit > limit.m_hiLimit) {  // free
            limit.m_currentLimitError = 0;
            limit.m_currentLimit = 0;
        } else if (limit.m_loLimit == limit.m_hiLimit) {  // locked: one row
            limit.m_currentLimitError = angle - limit.m_loLimit;
            limit.m_currentLimit = 3;
            rows += 1;
        } else {  // a range: a row for each end
            limit.m_currentLimitError = angle - limit.m_loLimit;
            limit.m_currentLimitErrorHi = angle - limit.m_hiLimit;
            limit.m_currentLimit = 4;
            rows += 2;
        }
    }
    return rows;
}

void JointConstraint::getInfo1(btConstraintInfo1* info) {
    ownRows_ = makesOwnRows();
    if (ownRows_) {
        info->m_numConstraintRows = measure();
        info->nub = 0;
    } else {
        btGeneric6DofSpring2Constraint::getInfo1(info);
    }
    leaveOutFarLimits(*this, *info);
}

RowStiffness JointConstraint::stiffness(int axis, btScalar erp, btScalar cfm, const btConstraintInfo2& info) const {
    // The solver's error correction and softness unless the axis was given its own (setParam).
    // The softness is the joint's first row's as it stands, which the solver sets to its own.
    const int flags = m_flags >> (axis * BT_6DOF_FLAGS_AXIS_SHIFT2);
    return {flags & BT_6DOF_FLAGS_ERP_STOP2 ? erp : info.erp, info.fps,
            flags & BT_6DOF_FLAGS_CFM_STOP2 ? cfm : info.cfm[0]};
}

void JointConstraint::getInfo2(btConstraintInfo2* info) {
    if (!ownRows_) {
        btGeneric6DofSpring2Constraint::getInfo2(info);
        return;
    }
    RowWriter w(*info, 0);
    // The angles' rows come first, as in Bullet's joint: solved before the anchors they hold better.
    const btVector3& spinA = m_rbA.getAngularVelocity();
    const btVector3& spinB = m_rbB.getAngularVelocity();
    for (int i = 0; i < 3; ++i) {
        const btRotationalLimitMotor2& limit = m_angularLimits[i];
        const RowStiffness s = stiffness(3 + i, limit.m_stopERP, limit.m_stopCFM, *info);
        const btVector3& axis = m_calculatedAxis[i];
        if (limit.m_currentLimit == 4)
            rangeRows(w, axis, limit.m_currentLimitError, limit.m_currentLimitErrorHi,
                      axis.dot(spinA) - axis.dot(spinB), s);
        else if (limit.m_currentLimit == 3) lockedTurnRow(w, axis, limit.m_currentLimitError, s);
    }
    // The anchors held together along frame A's axes.
    const btVector3 armA = m_calculatedTransformA.getOrigin() - m_rbA.getCenterOfMassPosition();
    const btVector3 armB = m_calculatedTransformB.getOrigin() - m_rbB.getCenterOfMassPosition();
    const btMatrix3x3& frameA = m_calculatedTransformA.getBasis();
    for (int i = 0; i < 3; ++i) {
        const btTranslationalLimitMotor2& place = m_linearLimits;
        const RowStiffness s = stiffness(i, place.m_stopERP[i], place.m_stopCFM[i], *info);
        w.pull(frameA.getColumn(i), armA, armB, s.fps * s.erp * place.m_currentLimitError[i], s.cfm);
    }
}

}  // namespace engine::physics
