#include "engine/physics/SolverRows.h"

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

/// The change of the two bodies' speeds along the row, as Bullet adds it up.
float rowVelocity(const btSolverBody& a, const btSolverBody& b, const btSolverConstraint& c) {
    const float va = dot3(load(c.m_contactNormal1), load(a.m_deltaLinearVelocity)) +
                     dot3(load(c.m_relpos1CrossNormal), load(a.m_deltaAngularVelocity));
    const float vb = dot3(load(c.m_contactNormal2), load(b.m_deltaLinearVelocity)) +
                     dot3(load(c.m_relpos2CrossNormal), load(b.m_deltaAngularVelocity));
    float delta = c.m_rhs - c.m_appliedImpulse * c.m_cfm;
    delta -= va * c.m_jacDiagABInv;
    delta -= vb * c.m_jacDiagABInv;
    return delta;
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

btScalar finish(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c, float delta) {
    apply(a, c.m_contactNormal1, c.m_angularComponentA, delta);
    apply(b, c.m_contactNormal2, c.m_angularComponentB, delta);
    return static_cast<btScalar>(delta * (1. / c.m_jacDiagABInv));
}

}  // namespace

btScalar solveRowWithLimits(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    float delta = rowVelocity(a, b, c);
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

btScalar RowSolver::solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                                 btPersistentManifold** manifolds, int numManifolds,
                                                 btTypedConstraint** constraints, int numConstraints,
                                                 const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    const btScalar r = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
    m_resolveSingleConstraintRowGeneric = &solveRowWithLimits;
    m_resolveSingleConstraintRowLowerLimit = &solveRowWithLowerLimit;
    return r;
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
    for (int j = 0; j < m_tmpSolverNonContactConstraintPool.size(); ++j) {
        btSolverConstraint& c = m_tmpSolverNonContactConstraintPool[m_orderNonContactConstraintPool[j]];
        if (iteration < c.m_overrideNumSolverIterations)
            keep(solveRowWithLimits(m_tmpSolverBodyPool[c.m_solverBodyIdA], m_tmpSolverBodyPool[c.m_solverBodyIdB], c));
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
