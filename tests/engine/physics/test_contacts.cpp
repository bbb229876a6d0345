// Trigger and collision hooks fire once per contact change; the layer matrix switches pairs off.
#include "PhysicsTestContext.h"

#include <gtest/gtest.h>

using namespace physicstest;

namespace {
// Tagged trigger box at the origin. Sizes are full extents, so it spans x from -1 to 1 and y from
// -2 to 2, and the tests place their cars by those bounds.
engine::GameObject& finishVolume(PhysicsTestContext& ctx) {
    engine::GameObject& lc = ctx.staticBox("Finish", {0, 0, 0}, {2, 4, 2});
    lc.setTag("LC");
    lc.getComponent<BoxCollider>()->setTrigger(true);
    return lc;
}
}  // namespace

TEST(TriggerContacts, EnterAndExitFireOncePerPassOnBothSides) {
    PhysicsTestContext ctx;
    engine::GameObject& lc = finishVolume(ctx);
    ContactRecorder& volume = lc.addComponent<ContactRecorder>();
    RigidBody& car = ctx.dynamicBox("Car", {-5, 0, 0});
    // With gravity on, the car would drop about 4.9 m in the first second, well below the volume's
    // bottom at y = -2, so the path must stay level.
    car.setUseGravity(false);
    ContactRecorder& driver = car.gameObject().addComponent<ContactRecorder>();
    car.setVelocity({5, 0, 0});
    // From x = -5 at 5 m/s, one second puts the car at x = 0, the middle of the volume, so the
    // enter has happened and the exit has not.
    ctx.simulate(1.0);  // inside
    EXPECT_EQ(driver.triggerEnters, 1);
    EXPECT_EQ(driver.triggerExits, 0);
    // An enter is logged as the other object's tag, then its name.
    EXPECT_EQ(driver.log.front(), "tenter:LC:Finish");
    EXPECT_EQ(car.velocity().x, 5.0f);  // a trigger does not push
    ctx.simulate(1.5);                  // through and out
    EXPECT_EQ(driver.triggerEnters, 1);
    EXPECT_EQ(driver.triggerExits, 1);
    EXPECT_EQ(volume.triggerEnters, 1);
    EXPECT_EQ(volume.triggerExits, 1);
    EXPECT_EQ(driver.collisionEnters, 0);

    car.setVelocity({-5, 0, 0});  // and back again
    // The car was at x = 7.5 after 2.5 s in all. The same time at -5 m/s brings it back to x = -5,
    // clear of the volume again, so this pass adds one enter and one exit.
    ctx.simulate(2.5);
    EXPECT_EQ(driver.triggerEnters, 2);
    EXPECT_EQ(driver.triggerExits, 2);
}

TEST(TriggerContacts, SwitchingABodyOffInsideAVolumeExitsOnceAndOnAgainEntersOnce) {
    PhysicsTestContext ctx;
    engine::GameObject& lc = finishVolume(ctx);
    ContactRecorder& volume = lc.addComponent<ContactRecorder>();
    RigidBody& car = ctx.dynamicBox("Car", {0, 0, 0});
    car.setUseGravity(false);
    ctx.simulate(0.2);
    EXPECT_EQ(volume.triggerEnters, 1);
    car.gameObject().setActive(false);
    // The car has not moved, so the exit can come only from its being switched off. The count is
    // read after further steps to catch a second exit.
    ctx.simulate(0.2);
    EXPECT_EQ(volume.triggerExits, 1);
    EXPECT_EQ(volume.log.back(), "texit:Car");
    car.gameObject().setActive(true);
    ctx.simulate(0.2);
    EXPECT_EQ(volume.triggerEnters, 2);
    // Still one: coming back counts as a fresh enter and must not repeat the earlier exit.
    EXPECT_EQ(volume.triggerExits, 1);
}

TEST(TriggerContacts, TriggerOnAMovingBodyMeetsStaticTriggersAndObjectNames) {
    // A kinematic car with a trigger child driving into a named static volume.
    PhysicsTestContext ctx;
    engine::GameObject& spawner = ctx.staticBox("ThemeTwoSpawner", {5, 0, 0}, {1, 4, 4});
    spawner.getComponent<BoxCollider>()->setTrigger(true);
    engine::GameObject& car = ctx.world().createObject("MenuCar");
    RigidBody& body = car.addComponent<RigidBody>();
    body.setKinematic(true);
    engine::GameObject& sensor = ctx.world().createObject("Sensor", &car.transform());
    BoxCollider& box = sensor.addComponent<BoxCollider>();
    box.setTrigger(true);
    ContactRecorder& rec = car.addComponent<ContactRecorder>();  // hears its child's trigger through the body
    // Moves 0.1 m per step, from x = 0 to 9.9. The volume is 1 m thick (x from 4.5 to 5.5), so the
    // sensor overlaps it for several steps instead of jumping across, and ends well past it.
    for (int i = 0; i < 100; ++i) {
        car.transform().setPosition({0.1f * static_cast<float>(i), 0, 0});
        ctx.step();
    }
    EXPECT_EQ(rec.triggerEnters, 1);
    EXPECT_EQ(rec.triggerExits, 1);
    EXPECT_EQ(rec.log.front(), "tenter:Untagged:ThemeTwoSpawner");
    // The collider sits on the child, yet it belongs to the body on the parent, which is how the
    // parent's recorder gets the event.
    EXPECT_EQ(box.attachedRigidBody(), &body);
}

TEST(CollisionContacts, LandingEntersOnceAndLeavingExitsOnce) {
    PhysicsTestContext ctx;
    engine::GameObject& ground = ctx.staticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    ground.setTag("Ground");
    RigidBody& car = ctx.dynamicBox("Car", {0, 2, 0}, {2, 1, 4});
    ContactRecorder& rec = car.gameObject().addComponent<ContactRecorder>();
    ContactRecorder& groundRec = ground.addComponent<ContactRecorder>();
    ctx.simulate(2.0);  // lands and rests, several contact points
    EXPECT_EQ(rec.collisionEnters, 1);
    EXPECT_EQ(rec.collisionExits, 0);
    EXPECT_EQ(groundRec.collisionEnters, 1);
    EXPECT_EQ(rec.lastEnter.otherObject, &ground);
    EXPECT_NEAR(rec.lastEnter.normal.y, 1.0f, 1e-3f);   // points towards the receiver
    EXPECT_GT(rec.lastEnter.relativeVelocity.y, 3.0f);  // the ground rises to meet the falling car
    EXPECT_NEAR(groundRec.lastEnter.normal.y, -1.0f, 1e-3f);

    // At 8 m/s upwards the car is about 2 m off the ground after 0.3 s, enough to end the contact.
    // The whole flight takes about 1.6 s, so the 3 s that follow hold exactly one more landing.
    car.setVelocity({0, 8, 0});
    ctx.simulate(0.3);
    EXPECT_EQ(rec.collisionExits, 1);
    EXPECT_EQ(groundRec.collisionExits, 1);
    ctx.simulate(3.0);
    EXPECT_EQ(rec.collisionEnters, 2);
}

TEST(CollisionContacts, CompoundBodyReportsTheChildColliderThatTouched) {
    PhysicsTestContext ctx;
    ctx.staticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    engine::GameObject& car = ctx.world().createObject("Car");
    car.transform().setPosition({0, 3, 0});
    RigidBody& body = car.addComponent<RigidBody>();
    engine::GameObject& hull = ctx.world().createObject("Hull", &car.transform());
    hull.addComponent<BoxCollider>().setSize({2, 1, 4});
    engine::GameObject& bumper = ctx.world().createObject("Bumper", &car.transform());
    // The bumper's underside lies 1.0 below the car's origin (0.75 + 0.25) and the hull's only
    // 0.5, so the bumper meets the ground while the hull is still half a metre up.
    bumper.transform().setLocalPosition({0, -0.75f, 2});
    BoxCollider& bumperBox = bumper.addComponent<BoxCollider>();
    bumperBox.setSize({2, 0.5f, 0.5f});
    ContactRecorder& rec = car.addComponent<ContactRecorder>();
    // The bumper is 2 m ahead of the origin, so a free body would tip over it and bring the hull
    // down as well.
    body.setFreezeRotation(true);  // lands on the bumper only
    ctx.simulate(2.0);
    ASSERT_EQ(rec.collisionEnters, 1);
    EXPECT_EQ(rec.lastEnter.ownCollider, &bumperBox);
    EXPECT_EQ(bumperBox.attachedRigidBody(), &body);
}

TEST(CollisionContacts, ContactHookMayDestroyOrSwitchOffObjects) {
    struct Breaker : engine::Component {
        // Switches off the other party and destroys its own object from inside the hook, while the
        // contact is still being reported.
        void onCollisionEnter(const engine::Contact& c) override {
            c.otherObject->setActive(false);
            world().destroy(gameObject());
        }
    };
    PhysicsTestContext ctx;
    ctx.staticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    RigidBody& a = ctx.dynamicBox("A", {0, 1, 0});
    // Same height as A, so both land in the same step, and 3 m away, so they do not touch each
    // other.
    RigidBody& b = ctx.dynamicBox("B", {3, 1, 0});
    a.gameObject().addComponent<Breaker>();
    b.gameObject().addComponent<Breaker>();
    ctx.simulate(2.0);
    // Zero means both hooks ran. Had the ground's switching off by one hook swallowed the other
    // body's enter, that body would have fallen on and still be counted.
    EXPECT_EQ(ctx.physics.bodyCount(), 0u);
    EXPECT_EQ(ctx.world().find("Ground"), nullptr);  // switched off by the first hook
}

TEST(LayerMatrix, BodiesOfAnIgnoredLayerPairPassThroughEachOther) {
    struct Case {
        bool ignore;
        bool passes;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        PhysicsTestContext ctx;
        ctx.physics.ignoreLayerCollision(8, 8, c.ignore);
        RigidBody& left = ctx.dynamicSphere("Left", {-2, 0, 0});
        RigidBody& right = ctx.dynamicSphere("Right", {2, 0, 0});
        ContactRecorder& rec = left.gameObject().addComponent<ContactRecorder>();
        for (RigidBody* b : {&left, &right}) {
            b->gameObject().setLayer(8);
            b->setUseGravity(false);
        }
        left.setVelocity({4, 0, 0});
        right.setVelocity({-4, 0, 0});
        // Unhindered, the spheres swap sides in this time: left goes from -2 to 4, right from 2 to
        // -4. If they collide, they meet after about 0.4 s and left stays on the left.
        ctx.simulate(1.5);
        const bool passed = left.gameObject().transform().position().x > right.gameObject().transform().position().x;
        EXPECT_EQ(passed, c.passes);
        EXPECT_EQ(rec.collisionEnters, c.passes ? 0 : 1);
        EXPECT_EQ(ctx.physics.getIgnoreLayerCollision(8, 8), c.ignore);
    }
}

TEST(LayerMatrix, SwitchingAPairOffSeparatesBodiesAlreadyTouchingAndOnAgainRestoresIt) {
    PhysicsTestContext ctx;
    engine::GameObject& floor = ctx.staticBox("Floor", {0, -0.5f, 0}, {20, 1, 20});
    floor.setLayer(8);
    RigidBody& box = ctx.dynamicBox("Box", {0, 0.5f, 0});
    box.gameObject().setLayer(9);
    ContactRecorder& rec = box.gameObject().addComponent<ContactRecorder>();
    ctx.simulate(0.5);
    EXPECT_EQ(rec.collisionEnters, 1);
    ctx.physics.ignoreLayerCollision(9, 8);  // order does not matter
    // Half a second of free fall is about 1.2 m, which takes the box from y = 0.5 to roughly -0.7.
    ctx.simulate(0.5);
    EXPECT_EQ(rec.collisionExits, 1);
    EXPECT_LT(box.gameObject().transform().position().y, 0.0f);  // falls through
    ctx.physics.ignoreLayerCollision(8, 9, false);
    // The box still overlaps the floor here, so it has to be lifted out before the next step, or
    // the restored pair would meet inside the floor and spoil the enter count.
    box.setPosition({0, 2, 0});
    // Clears the speed gained while falling through.
    box.setVelocity(glm::vec3(0.0f));
    ctx.simulate(2.0);
    EXPECT_NEAR(box.gameObject().transform().position().y, 0.5f, 0.03f);
    EXPECT_EQ(rec.collisionEnters, 2);
}

TEST(CollisionContacts, ABodysOnlyColliderIsItsShapeUntilItGoesAndAnotherComes) {
    // A lone collider centred on its body is the body's shape itself: contacts name it, and
    // taking it away leaves nothing behind for the next step to touch.
    PhysicsTestContext ctx;
    ctx.staticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    RigidBody& ball = ctx.dynamicSphere("Ball", {0, 2, 0});
    ContactRecorder& rec = ball.gameObject().addComponent<ContactRecorder>();
    ctx.simulate(2.0);
    // Stops the test here if nothing landed, since the last recorded enter would then mean
    // nothing.
    ASSERT_EQ(rec.collisionEnters, 1);
    EXPECT_EQ(rec.lastEnter.ownCollider, ball.gameObject().getComponent<SphereCollider>());
    EXPECT_NEAR(ball.position().y, 0.5f, 0.02f);

    ctx.world().destroy(*ball.gameObject().getComponent<SphereCollider>());
    ctx.simulate(0.5);  // no shape: it falls through the ground
    EXPECT_LT(ball.position().y, 0.0f);

    ball.setVelocity({0, 0, 0});
    // Placed through the transform this time, so the body has to take up the new position from its
    // object.
    ball.gameObject().transform().setPosition({0, 2, 0});
    // A unit box has the same half height as the ball's radius, 0.5, so the expected resting
    // height is unchanged.
    ball.gameObject().addComponent<BoxCollider>().setSize({1, 1, 1});
    ctx.simulate(2.0);
    EXPECT_NEAR(ball.position().y, 0.5f, 0.02f);
    // The recorder outlived the first collider, so this shows that the new landing names the box
    // and not the destroyed sphere.
    EXPECT_EQ(rec.lastEnter.ownCollider, ball.gameObject().getComponent<BoxCollider>());
}
