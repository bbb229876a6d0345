// Bodies under gravity, forces and the object's lifecycle, checked against what physics predicts.
#include "PhysicsTestContext.h"

#include "engine/core/Time.h"
#include "engine/physics/MeshCollider.h"

#include <functional>

#include <gtest/gtest.h>

using namespace physicstest;

// Runs small scenes headless, one physics step of 0.02 s per frame, and compares the outcome with
// formulas worked out by hand. The first tests cover motion, the next how bodies follow their
// objects through switching off, destroying and building, and the later ones repeatability,
// interpolation, collider shapes and friction. Scenes are built through PhysicsTestContext, except
// for interpolation, which needs frames shorter than a step. Tolerances leave room for stepping
// and contact errors, while the repeatability tests compare exactly.
TEST(RigidBodyMotion, FallsFreelyThenRestsOnABox) {
    PhysicsTestContext ctx;
    ctx.staticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    RigidBody& box = ctx.dynamicBox("Box", {0, 5, 0});

    ctx.simulate(0.5);  // still in the air: y = 5 - g t² / 2
    const float t = 0.5f;
    // Gives about 3.77, with the box still well clear of the ground. Moving in steps of 0.02 s
    // instead of continuously can shift the height by about g·t·step/2 = 0.05 m, hence the wide
    // tolerance.
    EXPECT_NEAR(box.gameObject().transform().position().y, 5.0f - 0.5f * 9.81f * t * t, 0.1f);
    EXPECT_NEAR(box.velocity().y, -9.81f * t, 0.05f);

    ctx.simulate(3.0);
    const glm::vec3 p = box.gameObject().transform().position();
    EXPECT_NEAR(p.y, 0.5f, 0.03f);  // half its height above the ground's top
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(box.velocity()), 0.0f, 0.05f);
}

TEST(RigidBodyMotion, EachForceModeChangesVelocityByItsOwnRule) {
    struct Case {
        ForceMode mode;
        float expectedDv;  // for a push of 10 on a 2 kg body over one 0.02 s step
    };
    // Force and Impulse are divided by the mass, Force and Acceleration are multiplied by the
    // step. For 10 on 2 kg this gives 0.1, 0.2, 5 and 10 m/s.
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        // A new world for each mode, so every body starts from rest.
        PhysicsTestContext ctx;
        RigidBody& b = ctx.dynamicBox("B", {0, 0, 0}, glm::vec3(1.0f), 2.0f);
        b.setUseGravity(false);
        b.addForce({10, 0, 0}, c.mode);
        ctx.step();
        EXPECT_NEAR(b.velocity().x, c.expectedDv, 1e-4f) << static_cast<int>(c.mode);
        ctx.step();  // forces last one step only
        EXPECT_NEAR(b.velocity().x, c.expectedDv, 1e-4f) << static_cast<int>(c.mode);
    }
}

TEST(RigidBodyMotion, AngularAccelerationIgnoresMassAndAngularVelocityCanBeCleared) {
    for (float mass : {1.0f, 1500.0f}) {
        PhysicsTestContext ctx;
        RigidBody& b = ctx.dynamicBox("Car", {0, 0, 0}, {2, 1, 4}, mass);
        b.setUseGravity(false);
        // Without this, drag could take a part of the small spin that is about to be measured.
        b.setAngularDrag(0.0f);
        b.addTorque({1, 0, 0}, ForceMode::Acceleration);  // 1 rad/s² for one step
        ctx.step();
        // 1 rad/s² over 0.02 s is 0.02 rad/s for 1 kg and for 1500 kg alike, because this mode
        // leaves out mass and inertia.
        EXPECT_NEAR(b.angularVelocity().x, 0.02f, 1e-4f) << mass;
        b.setAngularVelocity(glm::vec3(0.0f));
        ctx.step();
        // Compared exactly: a cleared spin has to stay zero through a step, with no rest of the
        // earlier torque.
        EXPECT_EQ(b.angularVelocity(), glm::vec3(0.0f));
    }
}

TEST(RigidBodyMotion, DragSlowsByItsRatePerSecond) {
    PhysicsTestContext ctx;
    RigidBody& b = ctx.dynamicSphere("S", {0, 0, 0});
    b.setUseGravity(false);
    b.setDrag(1.0f);
    b.setVelocity({10, 0, 0});
    ctx.step(10);
    // Each step takes away drag × step = 2% of the speed, so ten steps leave 10 · 0.98^10, about
    // 8.17 m/s. An exponential decay would come out slightly higher.
    EXPECT_NEAR(b.velocity().x, 10.0f * std::pow(1.0f - 0.02f, 10.0f), 1e-3f);
}

TEST(RigidBodyMotion, ExplosionPushesAwayFromItsCentreWithinItsRadius) {
    PhysicsTestContext ctx;
    RigidBody& near = ctx.dynamicSphere("Near", {3, 0, 0});
    RigidBody& far = ctx.dynamicSphere("Far", {-30, 0, 0});
    RigidBody& lifted = ctx.dynamicSphere("Lifted", {0, 0, 6});
    for (RigidBody* b : {&near, &far, &lifted}) b->setUseGravity(false);
    ctx.step();
    // The surface of this sphere is 3 - 0.5 = 2.5 from the centre, which leaves 75% of the push:
    // 750 on 1 kg over one step gives 15 m/s.
    near.addExplosionForce(1000.0f, {0, 0, 0}, 10.0f);
    far.addExplosionForce(1000.0f, {0, 0, 0}, 10.0f);
    // The last argument is the upward modifier. Without it this body, level with the centre, would
    // be pushed along z alone.
    lifted.addExplosionForce(1000.0f, {0, 0, 0}, 10.0f, 5.0f);
    ctx.step();
    EXPECT_GT(near.velocity().x, 0.0f);
    EXPECT_NEAR(near.velocity().y, 0.0f, 1e-4f);
    EXPECT_NEAR(near.velocity().z, 0.0f, 1e-4f);
    EXPECT_EQ(far.velocity(), glm::vec3(0.0f));  // outside the radius
    EXPECT_GT(lifted.velocity().z, 0.0f);
    EXPECT_GT(lifted.velocity().y, 0.0f);  // the upward modifier lowers the apparent centre
    // Linear fall-off: the nearest point of "Near" is 2.5 from the centre.
    EXPECT_NEAR(near.velocity().x, 1000.0f * (1.0f - 2.5f / 10.0f) * 0.02f, 0.05f);
}

TEST(RigidBodyMotion, TimeScaleZeroFreezesBodiesAndSlowMotionStepsLess) {
    PhysicsTestContext ctx;
    RigidBody& b = ctx.dynamicSphere("S", {0, 10, 0});
    ctx.simulate(0.2);
    engine::Time::setTimeScale(0.0);
    const glm::vec3 frozen = b.gameObject().transform().position();
    const auto steps = ctx.physics.stepCount();
    // Still runs 50 frames, but no game time passes in them, so neither the step count nor the
    // position may change.
    ctx.simulate(1.0);
    EXPECT_EQ(ctx.physics.stepCount(), steps);
    EXPECT_EQ(b.gameObject().transform().position(), frozen);

    engine::Time::setTimeScale(0.3);
    ctx.simulate(1.0);  // 50 frames of 0.02 s real time = 15 steps of game time
    // One step of slack, because game time left over from earlier frames can tip the count either
    // way.
    EXPECT_NEAR(static_cast<double>(ctx.physics.stepCount() - steps), 15.0, 1.0);
    // The time scale is set through a static call and not on ctx, so it is put back before the
    // test ends.
    engine::Time::setTimeScale(1.0);
}

TEST(RigidBodyMotion, KinematicBodyFollowsItsTransformAndPushesOthers) {
    PhysicsTestContext ctx;
    engine::GameObject& pusher = ctx.world().createObject("Pusher");
    pusher.addComponent<BoxCollider>().setSize({1, 1, 1});
    RigidBody& k = pusher.addComponent<RigidBody>();
    // A kinematic body is moved by its transform, and forces do not move it. The physics has to
    // work out its speed from the change in position, or the ball would be touched without being
    // pushed along.
    k.setKinematic(true);
    RigidBody& ball = ctx.dynamicSphere("Ball", {1.2f, 0, 0});
    ball.setUseGravity(false);
    for (int i = 0; i < 25; ++i) {
        // 0.04 m per step of 0.02 s. The faces start 0.2 m apart (0.5 against 1.2 - 0.5), so the
        // pusher reaches the ball after five moves and has about twenty left to push it.
        pusher.transform().setPosition({0.04f * static_cast<float>(i), 0, 0});  // 2 m/s
        ctx.step();
    }
    // The last i is 24, and 24 · 0.04 = 0.96.
    EXPECT_NEAR(k.position().x, 0.96f, 1e-5f);
    EXPECT_GT(ball.velocity().x, 1.0f);  // swept into at 2 m/s
    EXPECT_GT(ball.gameObject().transform().position().x, 1.5f);
}

TEST(RigidBodyLifecycle, SwitchingAnObjectOffTakesItsBodyOutAndBackIn) {
    PhysicsTestContext ctx;
    ctx.staticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    RigidBody& b = ctx.dynamicBox("Box", {0, 5, 0});
    ctx.simulate(0.2);
    // The ground has a collider but no RigidBody and is not counted.
    EXPECT_EQ(ctx.physics.bodyCount(), 1u);
    engine::GameObject& o = b.gameObject();
    o.setActive(false);
    // Read after switching off, as the height the object must keep while it is out of the
    // simulation.
    const float y = o.transform().position().y;
    ctx.simulate(0.5);
    EXPECT_EQ(ctx.physics.bodyCount(), 0u);
    EXPECT_EQ(o.transform().position().y, y);
    RaycastHit hit;
    // The ray goes straight down through the place of the box, so it reaches the ground only if
    // the box's collider has gone as well as its body.
    ASSERT_TRUE(ctx.physics.raycast({0, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(hit.gameObject()->name(), "Ground");  // the box no longer blocks rays

    o.setActive(true);
    ctx.simulate(0.1);
    EXPECT_EQ(ctx.physics.bodyCount(), 1u);
    EXPECT_LT(o.transform().position().y, y);  // falls again
    ctx.simulate(3.0);
    EXPECT_NEAR(o.transform().position().y, 0.5f, 0.03f);
}

TEST(RigidBodyLifecycle, DestroyingRemovesTheBodyAndItsChildColliders) {
    PhysicsTestContext ctx;
    RigidBody& car = ctx.dynamicBox("Car", {0, 0, 0}, {2, 1, 4});
    car.setUseGravity(false);
    // The roof is a child with a collider and no body of its own, so its shape belongs to the
    // car's body.
    engine::GameObject& roof = ctx.world().createObject("Roof", &car.gameObject().transform());
    roof.transform().setLocalPosition({0, 1, 0});
    roof.addComponent<BoxCollider>().setSize({1.5f, 0.5f, 2});
    ctx.step();
    RaycastHit hit;
    // The roof's top is at 1.25 and the car's at 0.5, so the ray meets the roof first. The hit
    // names the roof as the object but the car as the body.
    ASSERT_TRUE(ctx.physics.raycast({0, 5, 0}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.gameObject()->name(), "Roof");
    EXPECT_EQ(hit.rigidBody, &car);
    ctx.world().destroy(car.gameObject());
    ctx.step();
    EXPECT_EQ(ctx.physics.bodyCount(), 0u);
    // The roof has to go with its parent: a collider left behind would still stop this ray.
    EXPECT_FALSE(ctx.physics.raycast({0, 5, 0}, {0, -1, 0}, 10, hit));
}

TEST(RigidBodyLifecycle, DefaultCentreOfMassIsTheMiddleOfItsColliders) {
    PhysicsTestContext ctx;
    engine::GameObject& o = ctx.world().createObject("Dumbbell");
    for (float x : {-1.0f, 3.0f}) {
        engine::GameObject& end = ctx.world().createObject("End", &o.transform());
        end.transform().setLocalPosition({x, 0, 0});
        end.addComponent<SphereCollider>();
    }
    RigidBody& b = o.addComponent<RigidBody>();
    // Two equal spheres at -1 and 3 have their middle at 1. No step has run since the body was
    // added, so it takes in the child colliders at once.
    EXPECT_NEAR(b.centerOfMass().x, 1.0f, 1e-5f);
    // Replaces the computed centre as a whole: x returns to 0 instead of staying at 1.
    b.setCenterOfMass({0, -0.5f, 0});
    EXPECT_NEAR(b.worldCenterOfMass().y, -0.5f, 1e-5f);
    EXPECT_NEAR(b.worldCenterOfMass().x, 0.0f, 1e-5f);
}

namespace {
// A small scene with stacking, tumbling and a joint: enough for contact order to matter.
std::vector<glm::vec3> runScene(PhysicsTestContext& ctx, int steps) {
    ctx.staticBox("Ground", {0, -0.5f, 0}, {40, 1, 40});
    std::vector<RigidBody*> bodies;
    // Boxes 1 m high and 1.05 m apart start with gaps of 5 cm, each shifted 0.1 m in x and 0.05 m
    // in z from the one below. The stack therefore lands hard and unevenly, with many contacts at
    // once.
    for (int i = 0; i < 6; ++i) bodies.push_back(&ctx.dynamicBox("Box", {0.1f * i, 0.5f + 1.05f * i, 0.05f * i}));
    bodies.push_back(&ctx.dynamicSphere("Ball", {-3, 2, 0}));
    RigidBody& link = ctx.dynamicBox("Link", {3, 4, 0}, {0.2f, 1, 0.2f});
    link.gameObject().addComponent<CharacterJoint>().setAnchor({0, 0.5f, 0});
    bodies.push_back(&link);
    std::vector<glm::vec3> out;
    for (int s = 0; s < steps; ++s) {
        // Index 6 is the ball, after the six boxes. Changing the number of boxes moves it.
        bodies[6]->addForce({30, 0, 0});
        link.addTorque({0, 0, 0.5f});
        ctx.step();
        // Eight positions per step, in the order of bodies. expectSame relies on that number to
        // name the step and the body.
        for (RigidBody* b : bodies) out.push_back(b->gameObject().transform().position());
    }
    return out;
}

void expectSame(const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b) {
    ASSERT_EQ(a.size(), b.size());
    // Compares exactly and stops at the first difference, since later ones would follow from it.
    // Index 17, for example, is step 2, body 1.
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "step " << i / 8 << " body " << i % 8;
}
}  // namespace

TEST(RigidBodyDeterminism, TwoRunsGiveIdenticalPositionsStepForStep) {
    auto run = [] {
        PhysicsTestContext ctx;  // one engine at a time: components join the running engine's world
        return runScene(ctx, 150);
    };
    // Each call builds its world and tears it down before returning, so the two never exist
    // together, whichever is evaluated first.
    expectSame(run(), run());
}

TEST(RigidBodyDeterminism, ReplayingASceneInTheSameWorldRepeatsItExactly) {
    PhysicsTestContext ctx;
    const auto a = runScene(ctx, 150);
    for (engine::GameObject* root : ctx.world().roots()) ctx.world().destroyImmediate(*root);  // a scene change
    ctx.step();
    // The second run starts later in the life of the same world, after other bodies have come and
    // gone. Its result must not depend on that.
    expectSame(a, runScene(ctx, 150));
}

TEST(RigidBodyInterpolation, DrawnPoseMovesSmoothlyBetweenSteps) {
    // Frames of 0.01 s: a physics step every other frame.
    enginetest::TestEngine test(0.01);
    test.engine.addSubsystem<PhysicsWorld>();
    test.engine.frame();
    struct Body {
        RigidBody* rb;
        std::vector<float> xs;
    };
    std::vector<Body> bodies;
    for (Interpolation mode : {Interpolation::None, Interpolation::Interpolate}) {
        engine::GameObject& o = test.world().createObject("Ball");
        // Sets the second ball 5 m aside in z, so the two never touch and differ in their
        // interpolation mode alone.
        o.transform().setPosition({0, 0, 5.0f * static_cast<float>(bodies.size())});
        o.addComponent<SphereCollider>();
        RigidBody& rb = o.addComponent<RigidBody>();
        rb.setUseGravity(false);
        rb.setInterpolation(mode);
        rb.setVelocity({1, 0, 0});
        bodies.push_back({&rb, {}});
    }
    for (int f = 0; f < 12; ++f) {
        test.engine.frame();
        for (Body& b : bodies) b.xs.push_back(b.rb->gameObject().transform().position().x);
    }
    // Counts how often the value changes from one frame to the next, plus one for the first.
    auto distinct = [](const std::vector<float>& xs) {
        int n = 1;
        for (std::size_t i = 1; i < xs.size(); ++i) n += xs[i] != xs[i - 1];
        return n;
    };
    // Twelve frames of 0.01 s hold six steps, so a pose that is not interpolated shows at most
    // seven different positions.
    EXPECT_LE(distinct(bodies[0].xs), 7);   // jumps once per step
    // Of twelve samples one may repeat its neighbour.
    EXPECT_GE(distinct(bodies[1].xs), 11);  // moves every frame
    // Smooth also means never backwards: a drawn pose that overshot and was then corrected would
    // fail here.
    for (std::size_t i = 1; i < bodies[1].xs.size(); ++i) EXPECT_GE(bodies[1].xs[i], bodies[1].xs[i - 1]);
    // Interpolation only changes the drawn pose: the simulated one is the same.
    EXPECT_NEAR(bodies[0].rb->position().x, bodies[1].rb->position().x, 1e-5f);
}

TEST(RigidBodyLifecycle, BodiesAddedInAnyOrderWithCollidersOnChildrenBuildTheSameShape) {
    PhysicsTestContext ctx;
    ctx.staticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    auto build = [&](bool bodyFirst, float x) -> RigidBody& {
        ctx.world().beginBuild();
        engine::GameObject& o = ctx.world().createObject("Car");
        o.transform().setPosition({x, 3, 0});
        // The body is added either before the child collider exists or after it, and both ways
        // must give the same shape.
        RigidBody* b = bodyFirst ? &o.addComponent<RigidBody>() : nullptr;
        engine::GameObject& child = ctx.world().createObject("Hull", &o.transform());
        child.transform().setLocalPosition({0, -0.5f, 0});
        child.addComponent<BoxCollider>().setSize({2, 1, 4});
        if (!b) b = &o.addComponent<RigidBody>();
        ctx.world().endBuild();
        return *b;
    };
    RigidBody& a = build(true, -5);
    RigidBody& b = build(false, 5);
    ctx.simulate(2.0);
    // Both rest with the hull's bottom on the ground: the origin sits 1 m up.
    EXPECT_NEAR(a.gameObject().transform().position().y, 1.0f, 0.03f);
    EXPECT_NEAR(b.gameObject().transform().position().y, 1.0f, 0.03f);
}

TEST(ColliderShapes, EachShapeRestsOnTheGroundAtItsOwnHalfHeight) {
    auto cube = std::make_shared<MeshShapeData>();
    // The three low bits of i choose the sign of x, y and z. For i = 5, binary 101, the corner is
    // (0.5, -0.5, 0.5), and the eight values give the corners of a cube with side 1.
    for (int i = 0; i < 8; ++i)
        cube->vertices.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    struct Case {
        const char* name;
        std::function<void(engine::GameObject&)> add;
        float restHeight;
        float tolerance;
    };
    const Case cases[] = {
        {"box",
         [](engine::GameObject& o) {
             o.addComponent<BoxCollider>().setSize({1, 0.4f, 1});
         },
         0.2f, 0.02f},
        {"scaled box",
         [](engine::GameObject& o) {
             // The collider keeps its default size and the object's scale stretches it to a height
             // of 3, so it rests at 1.5.
             o.transform().setLocalScale({1, 3, 1});
             o.addComponent<BoxCollider>();
         },
         1.5f, 0.02f},
        {"sphere", [](engine::GameObject& o) { o.addComponent<SphereCollider>().setRadius(0.3f); }, 0.3f, 0.02f},
        {"upright capsule", [](engine::GameObject& o) { o.addComponent<CapsuleCollider>(); }, 1.0f, 0.02f},
        {"lying capsule",
         [](engine::GameObject& o) {
             CapsuleCollider& c = o.addComponent<CapsuleCollider>();
             // Lying along x, the capsule rests at its radius and not at half its length.
             c.setDirection(CapsuleCollider::Axis::X);
             c.setRadius(0.25f);
         },
         0.25f, 0.02f},
        {"convex mesh",
         [&cube](engine::GameObject& o) {
             MeshCollider& m = o.addComponent<MeshCollider>();
             m.setMesh(cube);
             m.setConvex(true);
         },
         0.5f, 0.03f},
    };
    for (const Case& c : cases) {
        PhysicsTestContext ctx;
        ctx.staticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
        engine::GameObject& o = ctx.world().createObject(c.name);
        o.transform().setPosition({0, 3, 0});
        // The collider is added before the body, so the body finds its shape ready.
        c.add(o);
        RigidBody& b = o.addComponent<RigidBody>();
        b.setFreezeRotation(true);  // the capsule would roll away
        ctx.simulate(3.0);
        EXPECT_NEAR(o.transform().position().y, c.restHeight, c.tolerance) << c.name;
        EXPECT_NEAR(glm::length(b.velocity()), 0.0f, 0.05f) << c.name;
    }
}

TEST(ColliderMaterials, ASlidingBoxStopsWhereTheAverageFrictionSays) {
    struct Case {
        float groundFriction, boxFriction;
    };
    // Equal values alone could not tell an average from a minimum or a maximum. With 0.2 and 0.6
    // the average is 0.4, while the other two rules would give 0.2 or 0.6.
    for (const Case c : {Case{0.6f, 0.6f}, Case{0.2f, 0.6f}}) {
        PhysicsTestContext ctx;
        ctx.staticBox("Ground", {0, -0.5f, 0}, {100, 1, 100})
            .getComponent<BoxCollider>()
            ->setFriction(c.groundFriction);
        RigidBody& box = ctx.dynamicBox("Box", {0, 0.5f, 0});
        box.gameObject().getComponent<BoxCollider>()->setFriction(c.boxFriction);
        // Keeps the box flat on its face, so that it slides and does not tip over its front edge.
        box.setFreezeRotation(true);
        ctx.simulate(0.2);  // settle
        box.setVelocity({5, 0, 0});
        // Long enough to stop: at a friction of 0.4 the box needs 5 / (0.4 · 9.81), about 1.3 s.
        ctx.simulate(3.0);
        const float mu = (c.groundFriction + c.boxFriction) * 0.5f;
        // About 2.12 m for a friction of 0.6 and 3.19 m for 0.4. The tolerance of 8% keeps these
        // two results clearly apart.
        const float expected = 25.0f / (2.0f * mu * 9.81f);  // v² / 2μg
        EXPECT_NEAR(box.gameObject().transform().position().x, expected, expected * 0.08f) << mu;
        EXPECT_NEAR(box.velocity().x, 0.0f, 0.01f);
    }
}
