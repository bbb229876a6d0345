// The joint's own rows against Bullet's six-axis joint set up the same way: the same rows
// (jacobians, right-hand sides, softness, impulse bounds) in poses inside, near and beyond each
// limit, and the same motion when two bodies swing into their limits for a few hundred steps.
#include "engine/physics/JointNative.h"
#include "engine/physics/JointRows.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::physics::JointConstraint;

constexpr float kDeg = SIMD_PI / 180.0f;

/// Bullet's own joint with the engine's leaving out of far limits: the rows the joint had
/// before it made its own.
class BulletJoint final : public btGeneric6DofSpring2Constraint {
public:
    using btGeneric6DofSpring2Constraint::btGeneric6DofSpring2Constraint;
    void getInfo1(btConstraintInfo1* info) override {
        btGeneric6DofSpring2Constraint::getInfo1(info);
        engine::physics::leaveOutFarLimits(*this, *info);
    }
};

struct Limits {
    float lowTwist, highTwist, swing1, swing2;  // degrees
};

/// The engine's set-up (PhysicsWorld's): anchors locked together, the angles in their ranges.
void setUp(btGeneric6DofSpring2Constraint& c, const Limits& l) {
    c.setLinearLowerLimit(btVector3(0, 0, 0));
    c.setLinearUpperLimit(btVector3(0, 0, 0));
    c.setAngularLowerLimit(btVector3(l.lowTwist, -l.swing1, -l.swing2) * kDeg);
    c.setAngularUpperLimit(btVector3(l.highTwist, l.swing1, l.swing2) * kDeg);
}

btMatrix3x3 turnXYZ(const btVector3& deg) {
    return btMatrix3x3(btQuaternion(btVector3(1, 0, 0), deg.x() * kDeg)) *
           btMatrix3x3(btQuaternion(btVector3(0, 1, 0), deg.y() * kDeg)) *
           btMatrix3x3(btQuaternion(btVector3(0, 0, 1), deg.z() * kDeg));
}

struct Body {
    btBoxShape shape;
    std::unique_ptr<btRigidBody> body;
    Body(float mass, const btVector3& half) : shape(half) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape.calculateLocalInertia(mass, inertia);
        body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, &shape, inertia));
    }
};

/// Two links and the joint's frames in each: A's anchor at its top end, B's at its bottom end.
struct Pair {
    Body a{2.0f, btVector3(0.15f, 0.5f, 0.15f)};
    Body b{3.0f, btVector3(0.2f, 0.6f, 0.2f)};
    const btTransform frameInA{turnXYZ(btVector3(10, -20, 30)), btVector3(0.05f, 0.5f, -0.02f)};
    const btTransform frameInB{turnXYZ(btVector3(-15, 5, 40)), btVector3(0.0f, -0.6f, 0.03f)};
    const btTransform placeA{turnXYZ(btVector3(25, 60, -10)), btVector3(1, 2, 3)};

    /// Puts B so that the joint measures `deg` (A's frame turned from B's) with the anchors
    /// `gap` apart, A turning `spin` (radians per second about each angle's axis) faster than B.
    void pose(const btVector3& deg, const btVector3& gap, const btVector3& spin,
              btGeneric6DofSpring2Constraint& measurer) {
        a.body->setCenterOfMassTransform(placeA);
        const btTransform frameA = placeA * frameInA;
        const btTransform frameB(frameA.getBasis() * turnXYZ(deg).transpose(), frameA.getOrigin() + gap);
        b.body->setCenterOfMassTransform(frameB * frameInB.inverse());
        measurer.calculateTransforms();
        const btVector3 base(0.3f, -0.2f, 0.5f);
        b.body->setAngularVelocity(base);
        a.body->setAngularVelocity(base + measurer.getAxis(0) * spin.x() + measurer.getAxis(1) * spin.y() +
                                   measurer.getAxis(2) * spin.z());
        a.body->setLinearVelocity(btVector3(0.4f, -1.0f, 0.2f));
        b.body->setLinearVelocity(btVector3(-0.3f, 0.5f, 1.1f));
    }
};

/// The rows a constraint gives the solver, laid out and filled in as Bullet's solver does it.
std::vector<btSolverConstraint> rowsOf(btTypedConstraint& c, float fps, float erp, float globalCfm) {
    btTypedConstraint::btConstraintInfo1 info1;
    c.getInfo1(&info1);
    std::vector<btSolverConstraint> rows(static_cast<std::size_t>(info1.m_numConstraintRows));
    for (btSolverConstraint& r : rows) {
        std::memset(static_cast<void*>(&r), 0, sizeof r);
        r.m_lowerLimit = -SIMD_INFINITY;
        r.m_upperLimit = SIMD_INFINITY;
        r.m_cfm = globalCfm;
    }
    if (rows.empty()) return rows;
    btTypedConstraint::btConstraintInfo2 info2;
    info2.fps = fps;
    info2.erp = erp;
    info2.m_J1linearAxis = rows[0].m_contactNormal1.m_floats;
    info2.m_J1angularAxis = rows[0].m_relpos1CrossNormal.m_floats;
    info2.m_J2linearAxis = rows[0].m_contactNormal2.m_floats;
    info2.m_J2angularAxis = rows[0].m_relpos2CrossNormal.m_floats;
    info2.rowskip = sizeof(btSolverConstraint) / sizeof(btScalar);
    info2.m_constraintError = &rows[0].m_rhs;
    info2.cfm = &rows[0].m_cfm;
    info2.m_lowerLimit = &rows[0].m_lowerLimit;
    info2.m_upperLimit = &rows[0].m_upperLimit;
    info2.m_numIterations = 10;
    info2.m_damping = 1;
    c.getInfo2(&info2);
    return rows;
}

void expectNear(const btVector3& want, const btVector3& got, float tolerance, const std::string& what) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], tolerance) << what << " [" << k << "]";
}

void expectSameRows(const std::vector<btSolverConstraint>& want, const std::vector<btSolverConstraint>& got,
                    const std::string& at) {
    ASSERT_EQ(got.size(), want.size()) << at;
    for (std::size_t i = 0; i < want.size(); ++i) {
        const btSolverConstraint &w = want[i], &g = got[i];
        const std::string row = at + ", row " + std::to_string(i);
        expectNear(w.m_contactNormal1, g.m_contactNormal1, 1e-6f, row + " linear A");
        expectNear(w.m_contactNormal2, g.m_contactNormal2, 1e-6f, row + " linear B");
        expectNear(w.m_relpos1CrossNormal, g.m_relpos1CrossNormal, 1e-6f, row + " angular A");
        expectNear(w.m_relpos2CrossNormal, g.m_relpos2CrossNormal, 1e-6f, row + " angular B");
        EXPECT_NEAR(g.m_rhs, w.m_rhs, 1e-6f * (1.0f + std::abs(w.m_rhs))) << row << " rhs";
        EXPECT_EQ(g.m_cfm, w.m_cfm) << row << " cfm";
        EXPECT_EQ(g.m_lowerLimit, w.m_lowerLimit) << row << " lower";
        EXPECT_EQ(g.m_upperLimit, w.m_upperLimit) << row << " upper";
    }
}

struct Pose {
    std::string what;
    btVector3 deg;   // twist, swing1, swing2 as the joint measures them
    btVector3 spin;  // rad/s about each angle's axis
    btVector3 gap;   // between the anchors, metres
};

// The ranges are twist [-30°, 40°], swing1 ±25°, swing2 ±35°.
const std::vector<Pose>& poses() {
    static const std::vector<Pose> list = {
        {"at rest in the middle", {5, -3, 8}, {0, 0, 0}, {0, 0, 0}},
        {"turning slowly inside, anchors apart", {0, 0, 0}, {0.05f, -0.05f, 0.05f}, {0.01f, -0.02f, 0.005f}},
        {"turning fast towards the low twist", {-10, 0, 0}, {-3, 0, 0}, {0, 0, 0}},
        {"passing the high twist within the step", {38, 0, 0}, {5, 0, 0}, {0, 0.01f, 0}},
        {"still near the low twist", {-28, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {"passing the low twist within the step", {-28, 1, 0}, {-5, 0, 0}, {0, 0, 0}},
        {"beyond the low twist, coming back", {-36, 2, -3}, {0.5f, 0, 0}, {0, 0, 0}},
        {"beyond the high twist, going on", {45, 0, 0}, {1, 0, 0}, {0.02f, 0, 0}},
        {"twisted half round, nearer the high end", {170, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {"twisted half round the other way", {-170, 0, 0}, {0.2f, 0, 0}, {0, 0, 0}},
        {"twisted nearly half round", {-178, 3, 0}, {0, 0, 0}, {0, 0, 0}},
        {"near the high swing1", {0, 23, 0}, {0, 0.2f, 0}, {0, 0, 0}},
        {"beyond the low swing1", {0, -27, 0}, {0, -1, 0}, {0, 0, 0.01f}},
        {"passing the low swing1 within the step", {0, -23, 0}, {0, -3, 0}, {0, 0, 0}},
        {"swing1 near a right angle", {10, 80, 20}, {0, 0, 0}, {0, 0, 0}},
        {"passing the high swing2 within the step", {0, 0, 33}, {0, 0, 2}, {0, 0, 0}},
        {"beyond the low swing2", {0, 0, -40}, {0, 0, -1}, {0, 0, 0}},
        {"twisted and swung beyond all three", {-35, 28, -38}, {1, -1, 2}, {0.01f, 0.01f, -0.01f}},
        {"twisted and swung near all three", {39, -24, 34}, {0.5f, 0.5f, -0.5f}, {0, 0, 0}},
        {"turning fast everywhere", {12, -8, 20}, {6, -6, 6}, {-0.03f, 0, 0.02f}},
    };
    return list;
}

struct Setting {
    std::string what;
    Limits limits;
    /// Changes the joint further (the cases its own rows do not cover).
    void (*change)(btGeneric6DofSpring2Constraint&);
    bool fixedA;  // body A cannot move
};

const std::vector<Setting>& settings() {
    static const std::vector<Setting> list = {
        {"the engine's joint", {-30, 40, 25, 35}, nullptr, false},
        {"angles locked", {0, 0, 0, 0}, nullptr, false},
        {"twist locked, swings free to a quarter turn", {10, 10, 85, 90}, nullptr, false},
        {"a twist range off to one side", {-120, -20, 25, 35}, nullptr, false},
        {"a motor on the twist (left to Bullet)",
         {-30, 40, 25, 35},
         [](btGeneric6DofSpring2Constraint& c) {
             c.enableMotor(3, true);
             c.setTargetVelocity(3, 1.0f);
             c.setMaxMotorForce(3, 5.0f);
         },
         false},
        {"a spring on swing2 (left to Bullet)",
         {-30, 40, 25, 35},
         [](btGeneric6DofSpring2Constraint& c) {
             c.enableSpring(5, true);
             c.setStiffness(5, 40.0f);
         },
         false},
        {"a bouncing swing1 (left to Bullet)",
         {-30, 40, 25, 35},
         [](btGeneric6DofSpring2Constraint& c) { c.setBounce(4, 0.5f); },
         false},
        {"a sliding anchor (left to Bullet)",
         {-30, 40, 25, 35},
         [](btGeneric6DofSpring2Constraint& c) { c.setLimit(1, -0.05f, 0.05f); },
         false},
        {"another rotation order (left to Bullet)",
         {-30, 40, 25, 35},
         [](btGeneric6DofSpring2Constraint& c) { c.setRotationOrder(RO_ZYX); },
         false},
        {"a stop ERP and CFM of their own",
         {-30, 40, 25, 35},
         [](btGeneric6DofSpring2Constraint& c) {
             c.setParam(BT_CONSTRAINT_STOP_ERP, 0.5f, 4);
             c.setParam(BT_CONSTRAINT_STOP_CFM, 0.2f, 3);
             c.setParam(BT_CONSTRAINT_STOP_ERP, 0.6f, 1);
         },
         false},
        {"held by a body that cannot move (left to Bullet)", {-30, 40, 25, 35}, nullptr, true},
    };
    return list;
}

TEST(JointRows, MatchBulletsSixAxisJointInsideNearAndBeyondEveryLimit) {
    for (const Setting& s : settings())
        for (const Pose& p : poses()) {
            Pair pair;
            if (s.fixedA) pair.a.body->setMassProps(0, btVector3(0, 0, 0));
            BulletJoint bullet(*pair.a.body, *pair.b.body, pair.frameInA, pair.frameInB, RO_XYZ);
            JointConstraint ours(*pair.a.body, *pair.b.body, pair.frameInA, pair.frameInB, RO_XYZ);
            for (btGeneric6DofSpring2Constraint* c : {static_cast<btGeneric6DofSpring2Constraint*>(&bullet),
                                                      static_cast<btGeneric6DofSpring2Constraint*>(&ours)}) {
                setUp(*c, s.limits);
                if (s.change) s.change(*c);
            }
            pair.pose(p.deg, p.gap, p.spin, bullet);
            const std::string at = s.what + ", " + p.what;
            // The pose is the one meant (the half turns and the right angle aside, where the
            // measure's ranges or its other decomposition take over).
            if (std::abs(p.deg.x()) < 90 && std::abs(p.deg.y()) < 60 && s.change == nullptr)
                expectNear(p.deg * kDeg, btVector3(bullet.getAngle(0), bullet.getAngle(1), bullet.getAngle(2)), 1e-4f,
                           at + " angles");
            // Error correction and softness other than the solver's defaults show where each comes from.
            const auto want = rowsOf(bullet, 50.0f, 0.35f, 0.01f);
            const auto got = rowsOf(ours, 50.0f, 0.35f, 0.01f);
            expectSameRows(want, got, at);
            // What the rest of the module reads of the joint after its rows are made.
            for (int i = 0; i < 3; ++i) {
                expectNear(bullet.getAxis(i), ours.getAxis(i), 1e-5f, at + " axis " + std::to_string(i));
                EXPECT_NEAR(ours.getAngle(i), bullet.getAngle(i), 1e-5f) << at << " angle " << i;
            }
            expectNear(bullet.getCalculatedTransformA().getOrigin(), ours.getCalculatedTransformA().getOrigin(), 1e-5f,
                       at + " anchor A");
            expectNear(bullet.getCalculatedTransformB().getOrigin(), ours.getCalculatedTransformB().getOrigin(), 1e-5f,
                       at + " anchor B");
        }
}

// With swing1 at a right angle twist and swing2 turn about the same line, and the measure puts
// all of that turn in the twist; the exact right angles are where its general formula fails.
TEST(JointRows, AtARightAngleOfSwing1TheTurnIsMeasuredAsBulletsJointDoes) {
    const btMatrix3x3 turns[] = {
        btMatrix3x3(0, 0, -1, 0, 1, 0, 1, 0, 0),  btMatrix3x3(0, 1, 0, 0, 0, 1, 1, 0, 0),
        btMatrix3x3(0, 0, 1, 0, 1, 0, -1, 0, 0),  btMatrix3x3(0, 1, 0, 0, 0, -1, -1, 0, 0),
        btMatrix3x3(0, -1, 0, 0, 0, -1, 1, 0, 0),
    };
    Pair pair;
    btTransform same;
    same.setIdentity();
    btGeneric6DofSpring2Constraint bullet(*pair.a.body, *pair.b.body, same, same, RO_XYZ);
    for (const btMatrix3x3& m : turns) {
        pair.a.body->setCenterOfMassTransform(same);
        pair.b.body->setCenterOfMassTransform(btTransform(m));
        bullet.calculateTransforms();
        const btMatrix3x3& frameA = bullet.getCalculatedTransformA().getBasis();
        const engine::physics::JointTurn t =
            engine::physics::measureTurn(frameA, frameA.inverse(), bullet.getCalculatedTransformB().getBasis());
        expectNear(btVector3(bullet.getAngle(0), bullet.getAngle(1), bullet.getAngle(2)), t.angle, 1e-6f, "angles");
    }
}

/// Two links in a world of their own, B spun against A into its limits; the trace of B's pose
/// relative to A over the steps.
template <class Joint>
std::vector<btTransform> swingIntoLimits(const Limits& limits, int steps) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    Pair pair;
    Joint joint(*pair.a.body, *pair.b.body, pair.frameInA, pair.frameInB, RO_XYZ);
    setUp(joint, limits);
    pair.pose(btVector3(5, -5, 10), btVector3(0, 0, 0), btVector3(0, 0, 0), joint);
    pair.a.body->setAngularVelocity(btVector3(4, -3, 5));
    pair.b.body->setAngularVelocity(btVector3(-6, 2, -1));
    for (Body* b : {&pair.a, &pair.b}) {
        b->body->setSleepingThresholds(0, 0);
        world.addRigidBody(b->body.get());
    }
    world.addConstraint(&joint, true);
    std::vector<btTransform> trace;
    for (int i = 0; i < steps; ++i) {
        world.stepSimulation(0.02f, 0, 0.02f);
        trace.push_back(pair.a.body->getCenterOfMassTransform().inverseTimes(pair.b.body->getCenterOfMassTransform()));
    }
    world.removeConstraint(&joint);
    for (Body* b : {&pair.a, &pair.b}) world.removeRigidBody(b->body.get());
    return trace;
}

TEST(JointRows, TwoLinksSwingIntoTheirLimitsAsWithBulletsJoint) {
    for (const Limits& limits : {Limits{-30, 40, 25, 35}, Limits{-5, 5, 10, 60}}) {
        const auto want = swingIntoLimits<BulletJoint>(limits, 300);
        const auto got = swingIntoLimits<JointConstraint>(limits, 300);
        for (std::size_t i = 0; i < want.size(); ++i) {
            const std::string at = "twist " + std::to_string(limits.highTwist) + ", step " + std::to_string(i);
            expectNear(want[i].getOrigin(), got[i].getOrigin(), 1e-5f, at + " position");
            EXPECT_NEAR(want[i].getRotation().angleShortestPath(got[i].getRotation()), 0.0f, 1e-4f) << at;
            if (HasFailure()) return;
        }
    }
}

}  // namespace
