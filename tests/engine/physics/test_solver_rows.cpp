// The solver's row step: the same numbers as Bullet's own, bit for bit, for rows that stay within
// their limits, hit the lower or the upper one, and act between a moving and a fixed body.
#include "engine/physics/SolverRows.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::physics::solveRowWithLimits;
using engine::physics::solveRowWithLowerLimit;

// Two levels of agreement are tested: the arithmetic of one solver row, and whole passes over many
// rows. For a single row, random bodies and a random row are copied, one copy goes to Bullet's
// function and one to the engine's, and the results are compared as raw bytes. For the passes, two
// identical scenes are stepped side by side, one with RowSolver and the other with a Bullet solver
// whose row functions are replaced by the engine's. The row arithmetic is thus shared in the
// scenes, and a difference there points at how the passes are run.
btVector3 randomVector(std::mt19937& rng, float scale) {
    std::uniform_real_distribution<float> d(-scale, scale);
    // The compiler may draw these three arguments in any order, so the same seed can give other
    // vectors elsewhere. That does no harm, as both sides work on copies of one vector.
    btVector3 v(d(rng), d(rng), d(rng));
    v.m_floats[3] = d(rng);  // the unused lane holds whatever it holds
    return v;
}

// A null original makes a fixed body with inverse mass 0. Its delta velocities are random all the
// same.
btSolverBody randomBody(std::mt19937& rng, btRigidBody* original) {
    btSolverBody b;
    // Zeroes the fields not set below, so no row result can hang on leftover stack contents. The
    // cast keeps compilers from warning about memset on a class with constructors.
    std::memset(static_cast<void*>(&b), 0, sizeof b);
    b.m_deltaLinearVelocity = randomVector(rng, 3.0f);
    b.m_deltaAngularVelocity = randomVector(rng, 2.0f);
    b.m_angularFactor = btVector3(1, 1, 1);
    b.m_linearFactor = btVector3(1, 1, 1);
    // Set by hand and not read from the rigid body, whose mass of 1 would give 1 and not 0.25.
    b.m_invMass = btVector3(1, 1, 1) * (original ? 0.25f : 0.0f);
    b.m_originalBody = original;
    return b;
}

// Compares bits, not values: 0.0f and -0.0f are equal under == but differ here. The fourth lane is
// left out, since randomVector fills it with noise.
bool same(const btVector3& a, const btVector3& b) { return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(float)) == 0; }

TEST(SolverRows, MatchBulletsOwnRowsBitForBit) {
    btSphereShape shape(0.5f);
    btRigidBody body(1.0f, nullptr, &shape);
    btSequentialImpulseConstraintSolver bullet;
    // Index 0 is the row with both limits, index 1 the one with a lower limit; the array of engine
    // functions below must keep this order, as one index picks from both.
    const btSingleConstraintRowSolver theirs[] = {bullet.getScalarConstraintRowSolverGeneric(),
                                                  bullet.getScalarConstraintRowSolverLowerLimit()};
    const btSingleConstraintRowSolver ours[] = {&solveRowWithLimits, &solveRowWithLowerLimit};
    struct Case {
        std::string what;
        float lower, upper;  // around an applied impulse of about 0
        bool fixedB;
    };
    // The applied impulse starts between -1 and 1. With a lower limit of 5, a row starting at 0.3
    // whose sum falls short of 5 is given a change of 4.7; with an upper limit of -5, a sum above
    // it gives -5.3. The lower-limit function ignores the upper limit, so there the third case
    // acts as a free row.
    const std::vector<Case> cases = {
        {"free row", -1e9f, 1e9f, false},     {"pushed to its lower limit", 5.0f, 1e9f, false},
        {"pulled to its upper limit", -1e9f, -5.0f, false}, {"narrow limits", -0.01f, 0.01f, false},
        {"against a fixed body", -2.0f, 2.0f, true},
    };
    // One generator runs through all the cases, so an added case or draw changes the rows of every
    // later trial.
    std::mt19937 rng(7);
    for (const Case& c : cases)
        for (int kind = 0; kind < 2; ++kind)
            for (int trial = 0; trial < 50; ++trial) {
                btSolverConstraint row;
                std::memset(static_cast<void*>(&row), 0, sizeof row);
                row.m_contactNormal1 = randomVector(rng, 1.0f);
                // Equal and opposite directions, as in a contact: one impulse pushes the two
                // bodies opposite ways.
                row.m_contactNormal2 = -row.m_contactNormal1;
                row.m_relpos1CrossNormal = randomVector(rng, 1.5f);
                row.m_relpos2CrossNormal = randomVector(rng, 1.5f);
                row.m_angularComponentA = randomVector(rng, 0.7f);
                row.m_angularComponentB = randomVector(rng, 0.7f);
                row.m_appliedImpulse = std::uniform_real_distribution<float>(-1.0f, 1.0f)(rng);
                row.m_rhs = std::uniform_real_distribution<float>(-20.0f, 20.0f)(rng);
                // Softens the row: an applied impulse of 0.5 takes 0.5 * 0.01 = 0.005 off the
                // change.
                row.m_cfm = 0.01f;
                row.m_jacDiagABInv = std::uniform_real_distribution<float>(0.05f, 2.0f)(rng);
                row.m_lowerLimit = c.lower;
                row.m_upperLimit = c.upper;
                const btSolverBody a = randomBody(rng, &body), b = randomBody(rng, c.fixedB ? nullptr : &body);
                // The row functions write velocities and the applied impulse in place, so each
                // side needs its own untouched copies.
                btSolverBody a1 = a, b1 = b, a2 = a, b2 = b;
                btSolverConstraint r1 = row, r2 = row;
                const btScalar want = theirs[kind](a1, b1, r1);
                const btScalar got = ours[kind](a2, b2, r2);
                const std::string at = c.what + (kind ? ", lower limit only" : "") + ", trial " + std::to_string(trial);
                // Stops at the first mismatch, and the label names the case, the function and the
                // trial.
                ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << at;
                ASSERT_EQ(std::memcmp(&r2.m_appliedImpulse, &r1.m_appliedImpulse, sizeof(btScalar)), 0) << at;
                ASSERT_TRUE(same(a2.m_deltaLinearVelocity, a1.m_deltaLinearVelocity)) << at;
                ASSERT_TRUE(same(a2.m_deltaAngularVelocity, a1.m_deltaAngularVelocity)) << at;
                ASSERT_TRUE(same(b2.m_deltaLinearVelocity, b1.m_deltaLinearVelocity)) << at;
                ASSERT_TRUE(same(b2.m_deltaAngularVelocity, b1.m_deltaAngularVelocity)) << at;
            }
}

}  // namespace

namespace {

// Bullet's own passes over the same rows, to hold the solver's passes against.
class BulletPasses final : public btSequentialImpulseConstraintSolver {
protected:
    btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                          int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                          const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override {
        const btScalar r = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
            bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
        // Set after the base setup, which may choose row functions itself when the solver mode
        // changes and would overwrite an earlier choice.
        m_resolveSingleConstraintRowGeneric = &solveRowWithLimits;
        m_resolveSingleConstraintRowLowerLimit = &solveRowWithLowerLimit;
        return r;
    }
};

// Three boxes joined in a row, a box hung from the world (turning less about one axis) and a
// rolling ball dropped on a floor: joint rows with more passes than the contacts (joints sharing a
// body, a joint on a fixed body), contacts, friction and rolling friction.
struct Scene {
    // Declaration order matters: the dispatcher takes the configuration's address, and the world
    // those of the dispatcher, broadphase and solver, so each must be built before and destroyed
    // after its user.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    std::unique_ptr<btConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    btBoxShape floorShape{btVector3(20, 0.5f, 20)};
    btBoxShape boxShape{btVector3(0.5f, 0.25f, 0.25f)};
    btSphereShape ballShape{0.4f};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btGeneric6DofSpring2Constraint>> joints;

    explicit Scene(std::unique_ptr<btConstraintSolver> s) : solver(std::move(s)) {
        world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, solver.get(), &config);
        // Contacts and the hung box's joint get these 10 passes, while the joints of the row ask
        // for 25 below and go on alone from the 11th.
        world->getSolverInfo().m_numIterations = 10;
        // Half a unit thick each way and centred at -0.5, so the floor's top lies at y = 0. It
        // becomes bodies[0], the row bodies[1] to [3].
        add(0.0f, floorShape, btVector3(0, -0.5f, 0));
        for (int i = 0; i < 3; ++i) add(2.0f, boxShape, btVector3(1.1f * static_cast<float>(i), 1.5f, 0));
        add(1.0f, ballShape, btVector3(3.0f, 3.0f, 0.3f)).setRollingFriction(0.2f);
        for (int i = 1; i < 3; ++i) {
            btTransform a = btTransform::getIdentity(), b = btTransform::getIdentity();
            // Box centres are 1.1 apart, so 0.55 from each side meets at the same point, in the
            // middle of the 0.1 gap between the boxes.
            a.setOrigin(btVector3(0.55f, 0, 0));
            b.setOrigin(btVector3(-0.55f, 0, 0));
            auto j = std::make_unique<btGeneric6DofSpring2Constraint>(*bodies[static_cast<std::size_t>(i)],
                                                                      *bodies[static_cast<std::size_t>(i) + 1], a, b);
            j->setAngularLowerLimit(btVector3(-0.3f, -0.8f, -0.8f));
            j->setAngularUpperLimit(btVector3(0.3f, 0.8f, 0.8f));
            j->setOverrideNumSolverIterations(25);
            world->addConstraint(j.get(), true);
            joints.push_back(std::move(j));
        }
        // A box hung from a fixed point in the world, swinging: rows against the fixed body.
        btRigidBody& hung = add(2.0f, boxShape, btVector3(-3.0f, 2.0f, 0));
        btTransform pivot = btTransform::getIdentity();
        // With the box at x = -3 the fixed point is at x = -3.55, level with its centre, so the
        // box starts out sideways and swings down.
        pivot.setOrigin(btVector3(-0.55f, 0, 0));
        auto j = std::make_unique<btGeneric6DofSpring2Constraint>(hung, pivot);
        j->setAngularLowerLimit(btVector3(-0.3f, -0.8f, -0.8f));
        j->setAngularUpperLimit(btVector3(0.3f, 0.8f, 0.8f));
        world->addConstraint(j.get(), true);
        joints.push_back(std::move(j));
        hung.setLinearVelocity(btVector3(0, 0, 2));
        hung.setAngularFactor(btVector3(1, 0.5f, 1));  // a body that turns less about one axis
        bodies[1]->setLinearVelocity(btVector3(3, 0, 1));
    }
    // The world holds plain pointers, and the bodies and joints would be destroyed before it.
    // Joints go first because they refer to the bodies.
    ~Scene() {
        for (auto& j : joints) world->removeConstraint(j.get());
        for (auto& b : bodies) world->removeRigidBody(b.get());
    }
    btRigidBody& add(float mass, btCollisionShape& shape, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        // Mass 0 keeps the inertia at zero, which Bullet takes as a static body.
        if (mass > 0) shape.calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        info.m_startWorldTransform.setIdentity();
        info.m_startWorldTransform.setOrigin(at);
        info.m_friction = 0.8f;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        // Sleeping bodies would drop out of the solver once at rest, and the later steps would
        // compare nothing.
        bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        world->addRigidBody(bodies.back().get());
        // The reference stays good when the vector grows, because the vector holds pointers; the
        // constructor relies on this for the hung box.
        return *bodies.back();
    }
};

TEST(SolverPasses, MatchBulletsOwnPassesBitForBit) {
    Scene ours(std::make_unique<engine::physics::RowSolver>());
    Scene theirs(std::make_unique<BulletPasses>());
    for (int step = 0; step < 150; ++step) {  // falling, landing, the row sliding and rolling
        // With 0 substeps Bullet takes one step of exactly the time given, without interpolation:
        // 150 steps are 3 seconds, and the row needs about half a second to fall.
        ours.world->stepSimulation(0.02f, 0, 0.02f);
        theirs.world->stepSimulation(0.02f, 0, 0.02f);
        for (std::size_t i = 0; i < ours.bodies.size(); ++i) {
            const btTransform& a = ours.bodies[i]->getWorldTransform();
            const btTransform& b = theirs.bodies[i]->getWorldTransform();
            // Checked after every step, so a failure names the step where the scenes first part
            // and not a later consequence.
            ASSERT_TRUE(same(a.getOrigin(), b.getOrigin())) << "body " << i << ", step " << step;
            ASSERT_TRUE(same(ours.bodies[i]->getAngularVelocity(), theirs.bodies[i]->getAngularVelocity()))
                << "body " << i << ", step " << step;
        }
    }
    // The scene did what it is for: the row rests on the floor.
    EXPECT_NEAR(ours.bodies[2]->getWorldTransform().getOrigin().y(), 0.25f, 0.05f);
    EXPECT_GT(ours.dispatcher.getNumManifolds(), 0);
}

}  // namespace
