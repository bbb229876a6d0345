// The solver's row step: the same numbers as Bullet's own, bit for bit, for rows that stay within
// their limits, hit the lower or the upper one, and act between a moving and a fixed body.
#include "engine/physics/SolverRows.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::physics::solveRowWithLimits;
using engine::physics::solveRowWithLowerLimit;

btVector3 randomVector(std::mt19937& rng, float scale) {
    std::uniform_real_distribution<float> d(-scale, scale);
    btVector3 v(d(rng), d(rng), d(rng));
    v.m_floats[3] = d(rng);  // the unused lane holds whatever it holds
    return v;
}

btSolverBody randomBody(std::mt19937& rng, btRigidBody* original) {
    btSolverBody b;
    std::memset(static_cast<void*>(&b), 0, sizeof b);
    b.m_deltaLinearVelocity = randomVector(rng, 3.0f);
    b.m_deltaAngularVelocity = randomVector(rng, 2.0f);
    b.m_angularFactor = btVector3(1, 1, 1);
    b.m_linearFactor = btVector3(1, 1, 1);
    b.m_invMass = btVector3(1, 1, 1) * (original ? 0.25f : 0.0f);
    b.m_originalBody = original;
    return b;
}

bool same(const btVector3& a, const btVector3& b) { return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(float)) == 0; }

TEST(SolverRows, MatchBulletsOwnRowsBitForBit) {
    btSphereShape shape(0.5f);
    btRigidBody body(1.0f, nullptr, &shape);
    btSequentialImpulseConstraintSolver bullet;
    const btSingleConstraintRowSolver theirs[] = {bullet.getScalarConstraintRowSolverGeneric(),
                                                  bullet.getScalarConstraintRowSolverLowerLimit()};
    const btSingleConstraintRowSolver ours[] = {&solveRowWithLimits, &solveRowWithLowerLimit};
    struct Case {
        std::string what;
        float lower, upper;  // around an applied impulse of about 0
        bool fixedB;
    };
    const std::vector<Case> cases = {
        {"free row", -1e9f, 1e9f, false},     {"pushed to its lower limit", 5.0f, 1e9f, false},
        {"pulled to its upper limit", -1e9f, -5.0f, false}, {"narrow limits", -0.01f, 0.01f, false},
        {"against a fixed body", -2.0f, 2.0f, true},
    };
    std::mt19937 rng(7);
    for (const Case& c : cases)
        for (int kind = 0; kind < 2; ++kind)
            for (int trial = 0; trial < 50; ++trial) {
                btSolverConstraint row;
                std::memset(static_cast<void*>(&row), 0, sizeof row);
                row.m_contactNormal1 = randomVector(rng, 1.0f);
                row.m_contactNormal2 = -row.m_contactNormal1;
                row.m_relpos1CrossNormal = randomVector(rng, 1.5f);
                row.m_relpos2CrossNormal = randomVector(rng, 1.5f);
                row.m_angularComponentA = randomVector(rng, 0.7f);
                row.m_angularComponentB = randomVector(rng, 0.7f);
                row.m_appliedImpulse = std::uniform_real_distribution<float>(-1.0f, 1.0f)(rng);
                row.m_rhs = std::uniform_real_distribution<float>(-20.0f, 20.0f)(rng);
                row.m_cfm = 0.01f;
                row.m_jacDiagABInv = std::uniform_real_distribution<float>(0.05f, 2.0f)(rng);
                row.m_lowerLimit = c.lower;
                row.m_upperLimit = c.upper;
                const btSolverBody a = randomBody(rng, &body), b = randomBody(rng, c.fixedB ? nullptr : &body);
                btSolverBody a1 = a, b1 = b, a2 = a, b2 = b;
                btSolverConstraint r1 = row, r2 = row;
                const btScalar want = theirs[kind](a1, b1, r1);
                const btScalar got = ours[kind](a2, b2, r2);
                const std::string at = c.what + (kind ? ", lower limit only" : "") + ", trial " + std::to_string(trial);
                ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << at;
                ASSERT_EQ(std::memcmp(&r2.m_appliedImpulse, &r1.m_appliedImpulse, sizeof(btScalar)), 0) << at;
                ASSERT_TRUE(same(a2.m_deltaLinearVelocity, a1.m_deltaLinearVelocity)) << at;
                ASSERT_TRUE(same(a2.m_deltaAngularVelocity, a1.m_deltaAngularVelocity)) << at;
                ASSERT_TRUE(same(b2.m_deltaLinearVelocity, b1.m_deltaLinearVelocity)) << at;
                ASSERT_TRUE(same(b2.m_deltaAngularVelocity, b1.m_deltaAngularVelocity)) << at;
            }
}

}  // namespace
