// Character joints hold within their limits and break above them.
#include "PhysicsTestContext.h"

#include <btBulletDynamicsCommon.h>

#include <gtest/gtest.h>

using namespace physicstest;

namespace {
// A 2 kg bob hanging 1 m below a fixed point; it carries its weight, about 19.6 N.
struct Pendulum {
    explicit Pendulum(PhysicsTestContext& ctx, float breakForce, float breakTorque = INFINITY)
        : bob(ctx.dynamicSphere("Bob", {0, 4, 0}, 0.25f, 2.0f)),
          joint(bob.gameObject().addComponent<CharacterJoint>()),
          rec(bob.gameObject().addComponent<ContactRecorder>()) {
        joint.setAnchor({0, 1, 0});
        joint.setBreakForce(breakForce);
        joint.setBreakTorque(breakTorque);
    }
    RigidBody& bob;
    CharacterJoint& joint;
    ContactRecorder& rec;
};

// `count` links of 1 kg and 1 m, one under the other, hung from a fixed holder at 10 m.
std::vector<RigidBody*> hangLinks(PhysicsTestContext& ctx, int count) {
    engine::GameObject& holder = ctx.world().createObject("Holder");
    holder.transform().setPosition({0, 10, 0});
    RigidBody& top = holder.addComponent<RigidBody>();
    top.setKinematic(true);
    std::vector<RigidBody*> links;
    RigidBody* previous = &top;
    for (int i = 0; i < count; ++i) {
        RigidBody& l = ctx.dynamicBox("Link", {0, 9.5f - static_cast<float>(i), 0}, {0.2f, 1, 0.2f}, 1.0f);
        CharacterJoint& j = l.gameObject().addComponent<CharacterJoint>();
        j.setAnchor({0, 0.5f, 0});
        j.setConnectedBody(previous);
        links.push_back(&l);
        previous = &l;
    }
    return links;
}
}  // namespace

TEST(CharacterJointBreaking, BreaksAboveItsForceLimitAndHoldsBelowIt) {
    struct Case {
        float breakForce;
        bool breaks;
    };
    for (const Case c : {Case{40.0f, false}, Case{10.0f, true}}) {
        PhysicsTestContext ctx;
        Pendulum p(ctx, c.breakForce);
        ctx.simulate(2.0);
        engine::GameObject& bob = p.bob.gameObject();
        EXPECT_EQ(p.rec.jointBreaks, c.breaks ? 1 : 0) << c.breakForce;
        EXPECT_EQ(bob.getComponent<CharacterJoint>() == nullptr, c.breaks) << c.breakForce;
        if (c.breaks) {
            EXPECT_GT(p.rec.breakForce, c.breakForce);
            EXPECT_LT(bob.transform().position().y, 0.0f);  // fell away
        } else {
            EXPECT_NEAR(bob.transform().position().y, 4.0f, 0.02f);
            EXPECT_NEAR(p.joint.currentForce(), 2.0f * 9.81f, 0.5f);
        }
    }
}

TEST(CharacterJointBreaking, BreaksWhenItsTorqueLimitIsExceeded) {
    // A bar held at its end with the swing locked must carry the bar's moment, m g L/2 ≈ 9.8 N·m.
    struct Case {
        float breakTorque;
        bool breaks;
    };
    for (const Case c : {Case{30.0f, false}, Case{3.0f, true}}) {
        PhysicsTestContext ctx;
        RigidBody& bar = ctx.dynamicBox("Bar", {1, 4, 0}, {2, 0.1f, 0.1f}, 1.0f);
        CharacterJoint& j = bar.gameObject().addComponent<CharacterJoint>();
        j.setAnchor({-1, 0, 0});
        j.setTwistLimits(0, 0);
        j.setSwingLimits(0, 0);
        j.setBreakTorque(c.breakTorque);
        ContactRecorder& rec = bar.gameObject().addComponent<ContactRecorder>();
        ctx.simulate(1.0);
        EXPECT_EQ(rec.jointBreaks, c.breaks ? 1 : 0) << c.breakTorque;
        if (!c.breaks) {
            EXPECT_NEAR(j.currentTorque(), 9.81f, 1.0f);
        }
    }
}

TEST(CharacterJointChain, LinksHangTogetherAndEachBreakIsReportedOnItsOwnLink) {
    PhysicsTestContext ctx;
    const std::vector<RigidBody*> links = hangLinks(ctx, 6);
    for (int i = 0; i < 6; ++i) {
        engine::GameObject& o = links[static_cast<std::size_t>(i)]->gameObject();
        // Link 3 carries three links' weight, about 29 N.
        o.getComponent<CharacterJoint>()->setBreakForce(i == 3 ? 25.0f : 1000.0f);
        o.addComponent<ContactRecorder>();
    }
    ctx.simulate(2.0);
    for (int i = 0; i < 6; ++i) {
        engine::GameObject& o = links[static_cast<std::size_t>(i)]->gameObject();
        EXPECT_EQ(o.getComponent<ContactRecorder>()->jointBreaks, i == 3 ? 1 : 0) << i;
        EXPECT_EQ(o.getComponent<CharacterJoint>() == nullptr, i == 3) << i;
    }
    // The upper links still hang; the lower part has fallen away.
    EXPECT_NEAR(links[0]->gameObject().transform().position().y, 9.5f, 0.05f);
    EXPECT_NEAR(links[2]->gameObject().transform().position().y, 7.5f, 0.1f);
    EXPECT_LT(links[4]->gameObject().transform().position().y, 3.0f);
}

TEST(CharacterJointLifecycle, SwitchingTheConnectedObjectOffReleasesAndOnAgainRejoins) {
    PhysicsTestContext ctx;
    engine::GameObject& holder = ctx.world().createObject("Holder");
    holder.transform().setPosition({0, 10, 0});
    RigidBody& anchor = holder.addComponent<RigidBody>();
    anchor.setKinematic(true);
    RigidBody& bob = ctx.dynamicSphere("Bob", {0, 9, 0});
    CharacterJoint& j = bob.gameObject().addComponent<CharacterJoint>();
    j.setAnchor({0, 1, 0});
    j.setConnectedBody(&anchor);
    ctx.simulate(0.5);
    EXPECT_NEAR(bob.gameObject().transform().position().y, 9.0f, 0.02f);
    holder.setActive(false);
    ctx.simulate(0.3);
    EXPECT_LT(bob.gameObject().transform().position().y, 8.7f);  // free fall
    EXPECT_EQ(j.native(), nullptr);
    bob.setPosition({0, 9, 0});
    bob.setVelocity(glm::vec3(0.0f));
    holder.setActive(true);
    ctx.simulate(0.5);
    EXPECT_NE(j.native(), nullptr);
    EXPECT_NEAR(bob.gameObject().transform().position().y, 9.0f, 0.02f);
}

// Light links carrying a body hundreds of times heavier stretch their joints: the solver's passes
// run out before the pull has travelled up the chain. Starting each step from the impulses the
// joints finished the last one with carries the pull over, so the same passes hold it far
// closer to its length. The same chain solved cold (warm starting off) is the measure.
TEST(CharacterJointChain, AHeavyWeightOnLightLinksStretchesThemFarLessWhenJointsStartWarm) {
    auto stretchAfterTwoSeconds = [](bool warm) {
        PhysicsTestContext ctx;
        ctx.physics.setSolverIterations(10);
        btContactSolverInfo& info = ctx.physics.native().getSolverInfo();
        if (!warm) info.m_solverMode &= ~SOLVER_USE_WARMSTARTING;
        const std::vector<RigidBody*> links = hangLinks(ctx, 4);
        RigidBody& weight = ctx.dynamicBox("Weight", {0, 5.5f, 0}, {1, 1, 1}, 400.0f);
        CharacterJoint& j = weight.gameObject().addComponent<CharacterJoint>();
        j.setAnchor({0, 0.5f, 0});
        j.setConnectedBody(links.back());
        ctx.simulate(2.0);
        return 5.5f - weight.gameObject().transform().position().y;
    };
    const float cold = stretchAfterTwoSeconds(false), warm = stretchAfterTwoSeconds(true);
    EXPECT_GT(cold, 0.05f) << "the case stretches a cold chain";
    EXPECT_LT(warm, cold * 0.5f) << "cold " << cold << " m, warm " << warm << " m";
}
