#include "engine/physics/SolverRows.h"

#include "engine/physics/JointNative.h"

// Phones without SSE, or Bullet built with doubles, take the same arithmetic one float at a time.
#if defined(__SSE2__) && !defined(BT_USE_DOUBLE_PRECISION)
#define TD_SOLVER_ROWS_SSE 1
#include <immintrin.h>
#else
#define TD_SOLVER_ROWS_SSE 0
#endif

namespace engine::physics {

namespace {

#if TD_SOLVER_ROWS_SSE

__m128 load(const btVector3& v) { return _mm_loadu_ps(v.m_floats); }
void store(btVector3& v, __m128 x) { _mm_storeu_ps(v.m_floats, x); }

/// x·y of the first three lanes as Bullet sums them: (x0 y0 + x1 y1) + x2 y2.
float dot3(__m128 x, __m128 y) {
    const __m128 p = _mm_mul_ps(x, y);
    const __m128 p1 = _mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 1, 1, 1));
    const __m128 p2 = _mm_shuffle_ps(p, p, _MM_SHUFFLE(2, 2, 2, 2));
    return _mm_cvtss_f32(_mm_add_ss(_mm_add_ss(p, p1), p2));
}

/// The row's impulse change before its limits, from the two bodies' velocity changes so far,
/// as Bullet adds it up.
float rowDelta(const btSolverConstraint& c, __m128 linearA, __m128 angularA, __m128 linearB, __m128 angularB) {
    const float va = dot3(load(c.m_contactNormal1), linearA) + dot3(load(c.m_relpos1CrossNormal), angularA);
    const float vb = dot3(load(c.m_contactNormal2), linearB) + dot3(load(c.m_relpos2CrossNormal), angularB);
    float delta = c.m_rhs - c.m_appliedImpulse * c.m_cfm;
    delta -= va * c.m_jacDiagABInv;
    delta -= vb * c.m_jacDiagABInv;
    return delta;
}

/// The change of the two bodies' speeds along the row, as Bullet adds it up.
float rowVelocity(const btSolverBody& a, const btSolverBody& b, const btSolverConstraint& c) {
    return rowDelta(c, load(a.m_deltaLinearVelocity), load(a.m_deltaAngularVelocity), load(b.m_deltaLinearVelocity),
                    load(b.m_deltaAngularVelocity));
}

/// btSolverBody::internalApplyImpulse with the row's normal scaled by the body's inverse mass.
void apply(btSolverBody& body, const btVector3& normal, const btVector3& angular, float impulse) {
    if (!body.m_originalBody) return;
    const __m128 m = _mm_set1_ps(impulse);
    const __m128 linear = _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(load(normal), load(body.m_invMass)), m),
                                     load(body.m_linearFactor));
    store(body.m_deltaLinearVelocity, _mm_add_ps(load(body.m_deltaLinearVelocity), linear));
    const __m128 turn = _mm_mul_ps(load(angular), _mm_mul_ps(m, load(body.m_angularFactor)));
    store(body.m_deltaAngularVelocity, _mm_add_ps(load(body.m_deltaAngularVelocity), turn));
}

/// A body's velocity changes held in registers over a run of rows (apply's arithmetic).
struct Carried {
    __m128 linear, angular;
    const __m128 invMass, linearFactor, angularFactor;
    const bool moves;
    /// Both factors 1 in every lane that counts (the usual body): a product by them is the
    /// value itself, so it is left out, which shortens the chain from one row to the next.
    const bool unitFactors;
    explicit Carried(const btSolverBody& body)
        : linear(load(body.m_deltaLinearVelocity)),
          angular(load(body.m_deltaAngularVelocity)),
          invMass(load(body.m_invMass)),
          linearFactor(load(body.m_linearFactor)),
          angularFactor(load(body.m_angularFactor)),
          moves(body.m_originalBody != nullptr),
          unitFactors(isOne(body.m_linearFactor) && isOne(body.m_angularFactor)) {}
    void apply(const btVector3& normal, const btVector3& turn, float impulse) {
        if (!moves) return;
        const __m128 m = _mm_set1_ps(impulse);
        if (unitFactors) {
            linear = _mm_add_ps(linear, _mm_mul_ps(_mm_mul_ps(load(normal), invMass), m));
            angular = _mm_add_ps(angular, _mm_mul_ps(load(turn), m));
            return;
        }
        linear = _mm_add_ps(linear, _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(load(normal), invMass), m), linearFactor));
        angular = _mm_add_ps(angular, _mm_mul_ps(load(turn), _mm_mul_ps(m, angularFactor)));
    }
    void storeTo(btSolverBody& body) const {
        if (!moves) return;
        store(body.m_deltaLinearVelocity, linear);
        store(body.m_deltaAngularVelocity, angular);
    }
    static bool isOne(const btVector3& v) { return v.x() == 1.0f && v.y() == 1.0f && v.z() == 1.0f; }
};
#endif

#if !TD_SOLVER_ROWS_SSE
/// The change of the two bodies' speeds along the row, as Bullet adds it up.
btScalar rowVelocity(const btSolverBody& a, const btSolverBody& b, const btSolverConstraint& c) {
    const btScalar va = c.m_contactNormal1.dot(a.m_deltaLinearVelocity) +
                        c.m_relpos1CrossNormal.dot(a.m_deltaAngularVelocity);
    const btScalar vb = c.m_contactNormal2.dot(b.m_deltaLinearVelocity) +
                        c.m_relpos2CrossNormal.dot(b.m_deltaAngularVelocity);
    btScalar delta = c.m_rhs - c.m_appliedImpulse * c.m_cfm;
    delta -= va * c.m_jacDiagABInv;
    delta -= vb * c.m_jacDiagABInv;
    return delta;
}

/// btSolverBody::internalApplyImpulse with the row's normal scaled by the body's inverse mass.
void apply(btSolverBody& body, const btVector3& normal, const btVector3& angular, btScalar impulse) {
    if (!body.m_originalBody) return;
    body.m_deltaLinearVelocity += normal * body.m_invMass * impulse * body.m_linearFactor;
    body.m_deltaAngularVelocity += angular * (impulse * body.m_angularFactor);
}
#endif

/// What the row adds to the pass's residual (squared by the caller), as Bullet works it out.
btScalar residualOf(const btSolverConstraint& c, float delta) {
    return static_cast<btScalar>(delta * (1. / c.m_jacDiagABInv));
}

/// The row's impulse kept within its limits; delta becomes the change actually applied.
void clampToLimits(const btSolverConstraint& c, float& delta) {
    const float sum = c.m_appliedImpulse + delta;
    if (sum < c.m_lowerLimit) {
        delta = c.m_lowerLimit - c.m_appliedImpulse;
        c.m_appliedImpulse = c.m_lowerLimit;
    } else if (sum > c.m_upperLimit) {
        delta = c.m_upperLimit - c.m_appliedImpulse;
        c.m_appliedImpulse = c.m_upperLimit;
    } else {
        c.m_appliedImpulse = sum;
    }
}

btScalar finish(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c, float delta) {
    apply(a, c.m_contactNormal1, c.m_angularComponentA, delta);
    apply(b, c.m_contactNormal2, c.m_angularComponentB, delta);
    return residualOf(c, delta);
}

}  // namespace

btScalar solveRowWithLimits(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    float delta = rowVelocity(a, b, c);
    clampToLimits(c, delta);
    return finish(a, b, c, delta);
}

btScalar solveRowWithLowerLimit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    float delta = rowVelocity(a, b, c);
    const float sum = c.m_appliedImpulse + delta;
    if (sum < c.m_lowerLimit) {
        delta = c.m_lowerLimit - c.m_appliedImpulse;
        c.m_appliedImpulse = c.m_lowerLimit;
    } else {
        c.m_appliedImpulse = sum;
    }
    return finish(a, b, c, delta);
}

bool RowSolver::sameBodies(const btSolverConstraint& x, const btSolverConstraint& y) {
    return x.m_solverBodyIdA == y.m_solverBodyIdA && x.m_solverBodyIdB == y.m_solverBodyIdB;
}

void RowSolver::solveRun(int iteration, int begin, int end, btScalar& residualOut) {
    btScalar residual = residualOut;  // in a register for the run, not through the reference
    const btSolverConstraint& first = m_tmpSolverNonContactConstraintPool[m_orderNonContactConstraintPool[begin]];
    btSolverBody& a = m_tmpSolverBodyPool[first.m_solverBodyIdA];
    btSolverBody& b = m_tmpSolverBodyPool[first.m_solverBodyIdB];
#if TD_SOLVER_ROWS_SSE
    // The rows' arithmetic as solveRowWithLimits has it, with the two bodies' velocity changes
    // kept in registers from one row to the next instead of stored and loaded again.
    Carried ca(a), cb(b);
    for (int k = begin; k < end; ++k) {
        btSolverConstraint& c = m_tmpSolverNonContactConstraintPool[m_orderNonContactConstraintPool[k]];
        if (iteration >= c.m_overrideNumSolverIterations) continue;
        float delta = rowDelta(c, ca.linear, ca.angular, cb.linear, cb.angular);
        clampToLimits(c, delta);
        ca.apply(c.m_contactNormal1, c.m_angularComponentA, delta);
        cb.apply(c.m_contactNormal2, c.m_angularComponentB, delta);
        const btScalar r = residualOf(c, delta);
        residual = btMax(residual, r * r);
    }
    ca.storeTo(a);
    cb.storeTo(b);
#else
    for (int k = begin; k < end; ++k) {
        btSolverConstraint& c = m_tmpSolverNonContactConstraintPool[m_orderNonContactConstraintPool[k]];
        if (iteration < c.m_overrideNumSolverIterations) {
            const btScalar r = solveRowWithLimits(a, b, c);
            residual = btMax(residual, r * r);
        }
    }
#endif
    residualOut = residual;
}

btScalar RowSolver::solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                                 btPersistentManifold** manifolds, int numManifolds,
                                                 btTypedConstraint** constraints, int numConstraints,
                                                 const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    const btScalar r = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
    m_resolveSingleConstraintRowGeneric = &solveRowWithLimits;
    m_resolveSingleConstraintRowLowerLimit = &solveRowWithLowerLimit;
    if (info.m_solverMode & SOLVER_USE_WARMSTARTING) warmStartJoints(info.m_warmstartingFactor);
    return r;
}

btScalar RowSolver::solveGroupCacheFriendlyFinish(btCollisionObject** bodies, int numBodies,
                                                  const btContactSolverInfo& info) {
    keepJointImpulses();
    return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlyFinish(bodies, numBodies, info);
}

namespace {

JointConstraint::KeptRow describe(const btSolverConstraint& c) {
    JointConstraint::KeptRow row;
    // A position row pulls along its axis; an angle row has no linear part and turns about it.
    // The joints' axes are unit vectors already (the frames' own axes).
    row.linear = c.m_contactNormal1.length2() > 0 || c.m_contactNormal2.length2() > 0;
    row.axis = row.linear ? (c.m_contactNormal1.length2() > 0 ? c.m_contactNormal1 : -c.m_contactNormal2)
                          : c.m_relpos1CrossNormal;
    row.pushesDown = c.m_lowerLimit < 0;
    row.pushesUp = c.m_upperLimit > 0;
    return row;
}

bool sameRow(const JointConstraint::KeptRow& x, const JointConstraint::KeptRow& y) {
    constexpr btScalar kSameAxis = btScalar(0.99);  // the joint turns a little in a step
    return x.linear == y.linear && x.pushesDown == y.pushesDown && x.pushesUp == y.pushesUp &&
           x.axis.dot(y.axis) > kSameAxis;
}

/// One of this module's joints, or null for any other constraint.
JointConstraint* ownJoint(const btSolverConstraint& row) {
    auto* constraint = static_cast<btTypedConstraint*>(row.m_originalContactPoint);
    if (!constraint || constraint->getConstraintType() != D6_SPRING_2_CONSTRAINT_TYPE) return nullptr;
    return dynamic_cast<JointConstraint*>(constraint);
}

}  // namespace

void RowSolver::warmStartJoints(btScalar factor) {
    const int rows = m_tmpSolverNonContactConstraintPool.size();
    for (int j = 0; j < rows;) {
        const void* owner = m_tmpSolverNonContactConstraintPool[j].m_originalContactPoint;
        int end = j + 1;
        while (end < rows && m_tmpSolverNonContactConstraintPool[end].m_originalContactPoint == owner) ++end;
        if (JointConstraint* joint = ownJoint(m_tmpSolverNonContactConstraintPool[j])) {
            // Each kept row warms at most one row of this step: an angle limit's two rows share
            // their axis and differ by the way they push.
            std::array<bool, JointConstraint::kMaxKeptRows> used{};
            for (int k = j; k < end; ++k) {
                btSolverConstraint& c = m_tmpSolverNonContactConstraintPool[k];
                const JointConstraint::KeptRow now = describe(c);
                auto warmFrom = [&](int i) {
                    const JointConstraint::KeptRow& before = joint->kept[static_cast<std::size_t>(i)];
                    if (used[static_cast<std::size_t>(i)] || !sameRow(now, before)) return false;
                    used[static_cast<std::size_t>(i)] = true;
                    const btScalar impulse = btMax(c.m_lowerLimit, btMin(c.m_upperLimit, before.impulse * factor));
                    c.m_appliedImpulse = impulse;
                    apply(m_tmpSolverBodyPool[c.m_solverBodyIdA], c.m_contactNormal1, c.m_angularComponentA, impulse);
                    apply(m_tmpSolverBodyPool[c.m_solverBodyIdB], c.m_contactNormal2, c.m_angularComponentB, impulse);
                    return true;
                };
                // Mostly the joint has the same rows as last step, in the same places.
                const int same = k - j;
                if (same < joint->keptRows && warmFrom(same)) continue;
                for (int i = 0; i < joint->keptRows; ++i)
                    if (i != same && warmFrom(i)) break;
            }
        }
        j = end;
    }
}

void RowSolver::keepJointImpulses() {
    const int rows = m_tmpSolverNonContactConstraintPool.size();
    JointConstraint* joint = nullptr;
    const void* owner = nullptr;
    for (int j = 0; j < rows; ++j) {
        const btSolverConstraint& c = m_tmpSolverNonContactConstraintPool[j];
        if (j == 0 || c.m_originalContactPoint != owner) {
            owner = c.m_originalContactPoint;
            joint = ownJoint(c);
            if (joint) joint->keptRows = 0;
        }
        if (!joint || joint->keptRows == JointConstraint::kMaxKeptRows) continue;
        JointConstraint::KeptRow row = describe(c);
        row.impulse = c.m_appliedImpulse;
        joint->kept[static_cast<std::size_t>(joint->keptRows++)] = row;
    }
}

btScalar RowSolver::solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                         btPersistentManifold** manifolds, int numManifolds,
                                         btTypedConstraint** constraints, int numConstraints,
                                         const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    // Bullet's own pass where it would shuffle rows, interleave friction, or meet a joint kind
    // whose obsolete hook might do something.
    bool plain = !(info.m_solverMode & (SOLVER_RANDMIZE_ORDER | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS));
    for (int j = 0; j < numConstraints && plain; ++j)
        if (constraints[j]->getConstraintType() != D6_SPRING_2_CONSTRAINT_TYPE) plain = false;
    if (!plain)
        return btSequentialImpulseConstraintSolver::solveSingleIteration(
            iteration, bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);

    btScalar residual = 0;
    auto keep = [&residual](btScalar r) { residual = btMax(residual, r * r); };
    const int jointRows = m_tmpSolverNonContactConstraintPool.size();
    for (int j = 0; j < jointRows;) {
        btSolverConstraint& c = m_tmpSolverNonContactConstraintPool[m_orderNonContactConstraintPool[j]];
        // A joint's rows come one after another and act on the same two bodies.
        int end = j + 1;
        while (end < jointRows &&
               sameBodies(m_tmpSolverNonContactConstraintPool[m_orderNonContactConstraintPool[end]], c))
            ++end;
        if (end - j > 1 && c.m_solverBodyIdA != c.m_solverBodyIdB) {
            solveRun(iteration, j, end, residual);
        } else {
            for (int k = j; k < end; ++k) {
                btSolverConstraint& r = m_tmpSolverNonContactConstraintPool[m_orderNonContactConstraintPool[k]];
                if (iteration < r.m_overrideNumSolverIterations)
                    keep(solveRowWithLimits(m_tmpSolverBodyPool[r.m_solverBodyIdA],
                                            m_tmpSolverBodyPool[r.m_solverBodyIdB], r));
            }
        }
        j = end;
    }
    if (iteration >= info.m_numIterations) return residual;
    for (int j = 0; j < m_tmpSolverContactConstraintPool.size(); ++j) {
        const btSolverConstraint& c = m_tmpSolverContactConstraintPool[m_orderTmpConstraintPool[j]];
        keep(solveRowWithLowerLimit(m_tmpSolverBodyPool[c.m_solverBodyIdA], m_tmpSolverBodyPool[c.m_solverBodyIdB], c));
    }
    for (int j = 0; j < m_tmpSolverContactFrictionConstraintPool.size(); ++j) {
        btSolverConstraint& c = m_tmpSolverContactFrictionConstraintPool[m_orderFrictionConstraintPool[j]];
        const btScalar total = m_tmpSolverContactConstraintPool[c.m_frictionIndex].m_appliedImpulse;
        if (total > btScalar(0)) {
            c.m_lowerLimit = -(c.m_friction * total);
            c.m_upperLimit = c.m_friction * total;
            keep(solveRowWithLimits(m_tmpSolverBodyPool[c.m_solverBodyIdA], m_tmpSolverBodyPool[c.m_solverBodyIdB], c));
        }
    }
    for (int j = 0; j < m_tmpSolverContactRollingFrictionConstraintPool.size(); ++j) {
        btSolverConstraint& c = m_tmpSolverContactRollingFrictionConstraintPool[j];
        const btScalar total = m_tmpSolverContactConstraintPool[c.m_frictionIndex].m_appliedImpulse;
        if (total > btScalar(0)) {
            btScalar magnitude = c.m_friction * total;
            if (magnitude > c.m_friction) magnitude = c.m_friction;
            c.m_lowerLimit = -magnitude;
            c.m_upperLimit = magnitude;
            keep(solveRowWithLimits(m_tmpSolverBodyPool[c.m_solverBodyIdA], m_tmpSolverBodyPool[c.m_solverBodyIdB], c));
        }
    }
    return residual;
}

}  // namespace engine::physics
