// The track's hazards and props: the barrel that throws a car, the crate that bursts, the slow
// motion moment, the filling bar, the traffic shuttle and the police lights.
#include "LevelContentFixture.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shapes.h"
#include "engine/ui/Image.h"
#include "tandem/game/level/AmbulanceLight.h"
#include "tandem/game/level/BeamNG.h"
#include "tandem/game/level/ParkingFiller.h"
#include "tandem/game/level/RotateObject.h"
#include "tandem/game/level/Traffic.h"
#include "tandem/game/level/WoodenBox.h"
#include "vehicle/drive/CarController.h"

using namespace tandem;
using leveltest::LevelContentTest;

namespace {

// Tries the track's props one at a time in an otherwise empty world. The barrel tests let real
// bodies collide through the physics, while the other trigger props get a made-up contact passed
// to onTriggerEnter. After that the tests only let time run and compare object states just before
// and just after each expected change. Objects are put together between beginBuild and endBuild,
// so a component's references are set before it wakes. BlastBarrel reports through static flags,
// which the base fixture clears for each test.
class TrackPropsTest : public LevelContentTest {
protected:
    // There is no floor in these scenes. Without gravity the bodies keep their height and speed,
    // so a change of velocity can only come from a collision or the barrel's push.
    TrackPropsTest() { physics->setGravity(glm::vec3(0.0f)); }

    struct Barrel {
        BlastBarrel* barrel;
        engine::render::MeshRenderer* mesh;
        engine::GameObject* effect;
    };
    // Puts the barrel together with its mesh, a box collider and a switched-off effect as its
    // child, and returns pointers to the parts a test watches. The world owns them all.
    Barrel makeBarrel(const glm::vec3& at) {
        engine::World& w = t.world();
        w.beginBuild();
        engine::GameObject& o = w.createObject("barrel");
        o.transform().setPosition(at);
        auto& mesh = o.addComponent<engine::render::MeshRenderer>(
            engine::render::share(engine::render::shapes::cylinder(0.45f, 1.1f)),
            engine::render::makeMaterial(glm::vec4(1.0f)));
        o.addComponent<engine::physics::BoxCollider>().setSize({0.9f, 1.1f, 0.9f});
        auto& b = o.addComponent<BlastBarrel>();
        engine::GameObject& fx = w.createObject("Explosion", &o.transform());
        fx.setActive(false);
        b.explosionEffect = &fx;
        w.endBuild();
        return {&b, &mesh, &fx};
    }
    /// A 1000 kg box rolling along +x at 10 m/s, with or without a car controller.
    engine::physics::RigidBody& makeMover(const glm::vec3& at, bool car) {
        engine::World& w = t.world();
        w.beginBuild();
        engine::GameObject& o = w.createObject(car ? "car" : "crate");
        o.transform().setPosition(at);
        o.addComponent<engine::physics::BoxCollider>().setSize({1.8f, 1.2f, 1.8f});
        auto& body = o.addComponent<engine::physics::RigidBody>();
        body.setMass(1000.0f);
        if (car) o.addComponent<vehicle::CarController>();
        w.endBuild();
        // Set after endBuild, once the body has been fully built. Without gravity it keeps this
        // speed until it hits something.
        body.setVelocity({10.0f, 0.0f, 0.0f});
        return body;
    }
};

}  // namespace

// Measures from the frame in which the hit is seen. The push ends between 0.45 s and 0.55 s, and
// the suspended righting between 10.4 s and 10.6 s.
TEST_F(TrackPropsTest, ABarrelThrowsACarForHalfASecondAndSuspendsRightingForTenAndAHalf) {
    Barrel b = makeBarrel({0.0f, 0.0f, 0.0f});
    engine::physics::RigidBody& car = makeMover({-6.0f, 0.0f, 0.0f}, true);
    double hitAt = -1.0;
    // The car has 4.65 m to go before the boxes touch (6 - 0.9 - 0.45), about half a second at 10
    // m/s. The frame limit ends the loop if they never meet, and hitAt then stays negative.
    for (int i = 0; i < 200 && hitAt < 0.0; ++i) {
        t.frames(1);
        if (BlastBarrel::explodeNow) hitAt = engine::Time::time();
    }
    ASSERT_GE(hitAt, 0.0) << "the car reached the barrel";
    EXPECT_TRUE(BlastBarrel::resetGroundCollision);
    EXPECT_TRUE(b.effect->activeSelf());
    EXPECT_FALSE(b.mesh->enabled());
    EXPECT_EQ(b.barrel->explodeObj.get(), &car.gameObject());
    // Taken after the collision, so the gain measured below is the push and not the speed lost in
    // the impact.
    const glm::vec3 atHit = car.velocity();

    t.runFor(0.45);
    EXPECT_TRUE(BlastBarrel::explodeNow);
    t.runFor(0.1);
    EXPECT_FALSE(BlastBarrel::explodeNow);
    const glm::vec3 afterPush = car.velocity();
    // 30000 N on 1000 kg for 0.5 s: about 15 m/s gained, most of it upwards.
    EXPECT_GT(glm::length(afterPush - atHit), 8.0f);
    EXPECT_GT(afterPush.y, 5.0f);
    t.runFor(1.0);
    EXPECT_NEAR(glm::length(car.velocity() - afterPush), 0.0f, 0.5f) << "no push after 0.5 s";

    // 0.45 + 0.1 + 1.0 = 1.55 s have been run since the hit, so this stops at 10.4 s, just before
    // the flag is cleared.
    t.runFor(10.4 - 1.55);
    EXPECT_TRUE(BlastBarrel::resetGroundCollision);
    t.runFor(0.2);
    EXPECT_FALSE(BlastBarrel::resetGroundCollision);
}

// The barrel stays solid for such a body. The crate comes to rest at about x = -1.35, where the
// boxes touch; unhindered it would be at x = 9 after 1.5 s.
TEST_F(TrackPropsTest, ABodyWithoutACarControllerDoesNotSetABarrelOff) {
    Barrel b = makeBarrel({0.0f, 0.0f, 0.0f});
    engine::physics::RigidBody& crate = makeMover({-6.0f, 0.0f, 0.0f}, false);
    t.runFor(1.5);
    EXPECT_LT(crate.transform().position().x, -1.0f) << "the crate was stopped by the barrel";
    EXPECT_FALSE(BlastBarrel::explodeNow);
    EXPECT_FALSE(BlastBarrel::resetGroundCollision);
    EXPECT_TRUE(b.mesh->enabled());
    EXPECT_FALSE(b.effect->activeSelf());
}

TEST_F(TrackPropsTest, AWoodenBoxBurstsOnlyForThePlayerAndItsEffectStays) {
    engine::World& w = t.world();
    w.beginBuild();
    engine::GameObject& o = w.createObject("woodenBox");
    auto& mesh = o.addComponent<engine::render::MeshRenderer>(engine::render::share(engine::render::shapes::box()),
                                                              engine::render::makeMaterial(glm::vec4(1.0f)));
    auto& col = o.addComponent<engine::physics::BoxCollider>();
    col.setTrigger(true);
    auto& box = o.addComponent<WoodenBox>();
    box.woodMesh = {&mesh};
    engine::GameObject& fx = object("Splinters");
    box.blastEffect = &fx;
    w.endBuild();
    t.frames(1);
    // The lower-case "player" is among the refused tags because the comparison has to respect
    // case.
    for (const char* tag : {"Untagged", "AI", "player"}) box.onTriggerEnter(contactWith(tagged(tag, tag)));
    EXPECT_TRUE(col.enabled());
    EXPECT_TRUE(mesh.enabled());
    EXPECT_FALSE(fx.activeSelf());
    box.onTriggerEnter(contactWith(tagged("car", "Player")));
    EXPECT_FALSE(col.enabled());
    EXPECT_FALSE(mesh.enabled());
    EXPECT_TRUE(fx.activeSelf());
    // The effect must not be switched off again by a timer, so the check is repeated long after
    // the burst.
    t.runFor(10.0);
    EXPECT_TRUE(fx.activeSelf());
}

// A contact with an AI car must change nothing; the player's swaps the two cameras and sets the
// time scale to 0.3 until one game second has passed.
TEST_F(TrackPropsTest, SlowMotionCutsToTheEffectCameraAndRestoresTimeScaleOne) {
    engine::World& w = t.world();
    w.beginBuild();
    engine::GameObject& mainCam = w.createObject("MainCamera");
    mainCam.addComponent<engine::render::Camera>();
    engine::GameObject& effectCam = w.createObject("effectCam");
    effectCam.addComponent<engine::render::Camera>();
    effectCam.setActive(false);
    engine::GameObject& o = w.createObject("slowMotion");
    auto& fx = o.addComponent<BeamNG>();
    fx.effectCam = &effectCam;
    fx.mainCamera = &mainCam;
    w.endBuild();
    t.frames(1);
    // A value other than 1, so the end of the test shows that the scale is set to 1 and not put
    // back to what it was.
    engine::Time::setTimeScale(0.7);  // whatever it was before
    fx.onTriggerEnter(contactWith(tagged("ai", "AI")));
    EXPECT_TRUE(mainCam.activeSelf());
    fx.onTriggerEnter(contactWith(tagged("car", "Player")));
    EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 0.3);
    EXPECT_FALSE(mainCam.activeSelf());
    EXPECT_TRUE(effectCam.activeSelf());
    // At 0.3 this is 0.96 s of game time, just short of the end; the next 0.2 s bring it to 1.02
    // s.
    t.runFor(3.2);  // 1 s of game time is about 3.3 s of real time
    EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 0.3);
    t.runFor(0.2);
    EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 1.0);
    EXPECT_TRUE(mainCam.activeSelf());
    EXPECT_FALSE(effectCam.activeSelf());
}

// The bar gains 0.35 per second and is full after about 2.86 s: 0.945 at 2.7 s, and at 3.0 s the
// computed 1.05 is held at 1.
TEST_F(TrackPropsTest, TheParkingBarFillsInAboutThreeSecondsAndRestartsFromZero) {
    engine::World& w = t.world();
    w.beginBuild();
    engine::GameObject& o = w.createObject("parking");
    auto& img = o.addComponent<engine::ui::Image>();
    img.setType(engine::ui::Image::Type::Filled);
    auto& filler = o.addComponent<ParkingFiller>();
    filler.filler = &img;
    w.endBuild();
    t.runFor(2.7);
    EXPECT_TRUE(filler.enabled());
    EXPECT_NEAR(img.fillAmount(), 2.7f * 0.35f, 0.02f);
    t.runFor(0.3);
    EXPECT_FLOAT_EQ(img.fillAmount(), 1.0f);
    EXPECT_FALSE(filler.enabled()) << "full: it switches itself off";

    // Half-way through a second fill, switched off and on again: from 0.
    filler.setEnabled(true);
    t.runFor(1.0);
    // Only the game object is switched, not the component itself; that must also reset fillValue,
    // and at once, before the next frame.
    o.setActive(false);
    o.setActive(true);
    EXPECT_FLOAT_EQ(filler.fillValue, 0.0f);
    t.frames(1);
    EXPECT_LT(img.fillAmount(), 0.02f);
}

// Each leg is measured from a position read after the contact, so 1 s at speed 10 must give 10 m
// in the new direction, whatever was driven before.
TEST_F(TrackPropsTest, TrafficTurnsRoundAtItsTwoTriggersAndDrivesNoseDown) {
    engine::World& w = t.world();
    w.beginBuild();
    engine::GameObject& car = w.createObject("trafficCar");
    car.transform().setEulerAngles({-90.0f, 0.0f, 0.0f});
    auto& traffic = car.addComponent<Traffic>();
    traffic.speed = 10.0f;
    w.endBuild();
    t.frames(1);
    const glm::vec3 p0 = car.transform().position();
    t.runFor(1.0);
    const glm::vec3 d1 = car.transform().position() - p0;
    EXPECT_NEAR(d1.z, 10.0f, 0.3f) << "(-90, 0, 0) drives along +z";
    // The first trigger's tag turns the car towards -z and the second's back towards +z.
    traffic.onTriggerEnter(contactWith(tagged("end1", "TrafficTrigger1")));
    const glm::vec3 p1 = car.transform().position();
    t.runFor(1.0);
    EXPECT_NEAR((car.transform().position() - p1).z, -10.0f, 0.3f);
    traffic.onTriggerEnter(contactWith(tagged("end2", "TrafficTrigger2")));
    const glm::vec3 p2 = car.transform().position();
    t.runFor(1.0);
    EXPECT_NEAR((car.transform().position() - p2).z, 10.0f, 0.3f);
}

// The order of the list decides the order of the flashes; the test identifies lights by their
// index and tells a lit one by its intensity of 2.
TEST_F(TrackPropsTest, PoliceLightsFlashRedWhiteBlueOneAtATime) {
    engine::World& w = t.world();
    w.beginBuild();
    engine::GameObject& o = w.createObject("policeLights");
    auto& flash = o.addComponent<AmbulanceLight>();
    std::vector<engine::render::Light*> lights;
    for (int i = 0; i < 3; ++i) {
        engine::GameObject& l = w.createObject("light" + std::to_string(i), &o.transform());
        lights.push_back(&l.addComponent<engine::render::Light>(engine::render::LightType::Point));
        flash.lights.emplace_back(lights.back());
    }
    w.endBuild();
    t.frames(1);
    t.runFor(0.1);  // sample in the middle of each flash
    std::vector<int> order;
    // Seven samples 0.2 s apart cover two full rounds of three and the start of a third, so the
    // return from the last light to the first is seen twice.
    for (int k = 0; k < 7; ++k) {
        int lit = -1, on = 0;
        for (int i = 0; i < 3; ++i)
            if (lights[static_cast<std::size_t>(i)]->intensity > 0.0f) {
                ++on;
                lit = i;
                EXPECT_FLOAT_EQ(lights[static_cast<std::size_t>(i)]->intensity, 2.0f);
            }
        // Exactly one light may be lit, so no sample may fall in a dark pause or an overlap.
        EXPECT_EQ(on, 1);
        order.push_back(lit);
        t.runFor(0.2);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
}

// The speed is in degrees per frame, not per second: 10 frames at 2 give 20 degrees. Scaling it by
// the frame time would break this.
TEST_F(TrackPropsTest, RotateObjectTurnsByItsSpeedEveryFrameWhateverTheFrameTime) {
    engine::World& w = t.world();
    w.beginBuild();
    engine::GameObject& o = w.createObject("spinner");
    auto& rot = o.addComponent<RotateObject>();
    rot.axis = RotationAxis::Y;
    rot.speed = 2.0f;
    w.endBuild();
    t.frames(1);
    const float y0 = o.transform().localEulerAngles().y;
    t.frames(10);
    EXPECT_NEAR(o.transform().localEulerAngles().y - y0, 20.0f, 0.01f);
    // The angle is still compared with y0, so an unchanged 20 degrees means that the paused frames
    // added nothing.
    rot.isPause = true;
    t.frames(10);
    EXPECT_NEAR(o.transform().localEulerAngles().y - y0, 20.0f, 0.01f);
}
