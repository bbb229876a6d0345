// The chain watcher and the small rules of the level's components: mid-air righting, the race
// tracker's glows and speeds, the camera button and the touch orbit's pitch limits.
#include "LevelFixture.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tandem/game/CameraTouchMovementControl.h"
#include "tandem/game/PlayerManager.h"
#include "tandem/game/RaceTracker.h"
#include "tandem/game/VantorCameraView.h"

using namespace tandem;
using leveltest::LevelTest;

namespace {

// Small scenes are put together in code, stepped for a chosen stretch of simulated time, and
// judged by the flags, texts, sliders and transforms of the level's components. A broken chain and
// a landing on the ground follow one path: a static flag goes up at once, and the GameManager's
// isLevelFail follows two seconds later. The tests therefore stop just short of that delay, look,
// and step past it. Where isLevelComplete is set first, neither flag may go up. The pointers
// handed round, such as a chain's joints, belong to the test's world and are only borrowed.
struct ChainScene {
    engine::GameObject* chain = nullptr;
    std::vector<engine::physics::CharacterJoint*> joints;
};

// Builds a parent with `links` children, each carrying a joint. With lastWithoutJoint the last
// child exists but has none, so 4 links give only 3 entries in `joints`.
ChainScene makeChain(engine::World& w, int links, bool lastWithoutJoint = false) {
    ChainScene s;
    w.beginBuild();
    engine::GameObject& chain = w.createObject("chain");
    for (int i = 0; i < links; ++i) {
        engine::GameObject& link = w.createObject("link" + std::to_string(i), &chain.transform());
        if (lastWithoutJoint && i == links - 1) continue;
        s.joints.push_back(&link.addComponent<engine::physics::CharacterJoint>());
    }
    // Added after the links and inside the same build block, so the children and their joints are
    // all there when the watcher starts.
    chain.addComponent<ChainLink>();
    w.endBuild();
    s.chain = &chain;
    return s;
}

}  // namespace

// Suites are named after what they test.
using ChainWatcher = LevelTest;
using RaceTrackerPanel = LevelTest;
using CameraViews = LevelTest;
using GroundContact = LevelTest;

TEST_F(ChainWatcher, AWholeChainNeverFailsAndABrokenOneFailsTwoSecondsLaterOnce) {
    GameManager& gm = makeController();
    ChainScene s = makeChain(t.world(), 6);
    t.runFor(10.0);
    EXPECT_FALSE(gm.isLevelFail);
    EXPECT_FALSE(ChainLink::isLevelFail);
    // Two links go in the same step: one failure.
    t.world().destroy(*s.joints[2]);
    t.world().destroy(*s.joints[3]);
    t.frames(2);
    EXPECT_TRUE(ChainLink::isLevelFail);
    // Together with the 0.2 below this brackets the delay: not failed at about 1.9 seconds after
    // the break, failed by about 2.1.
    t.runFor(1.9);
    EXPECT_FALSE(gm.isLevelFail);
    t.runFor(0.2);
    EXPECT_TRUE(gm.isLevelFail);
}

TEST_F(ChainWatcher, ABreakAfterCompletionDoesNotFail) {
    GameManager& gm = makeController();
    ChainScene s = makeChain(t.world(), 4);
    // Gives the watcher time to arm before the joint goes. Otherwise the missing failure could
    // simply mean that it wasn't watching yet.
    t.runFor(1.0);
    gm.isLevelComplete = true;
    t.world().destroy(*s.joints[0]);
    // Longer than the two-second delay, so a failure scheduled by mistake would have shown.
    t.runFor(3.0);
    EXPECT_FALSE(gm.isLevelFail);
    EXPECT_FALSE(ChainLink::isLevelFail);
}

TEST_F(ChainWatcher, ALinkThatNeverHadAJointCountsAsBrokenOnceArmed) {
    GameManager& gm = makeController();
    makeChain(t.world(), 4, true);
    // The watcher isn't armed yet at 0.4 seconds and is by 0.6, so a link that lacks its joint
    // from the start is noticed only then.
    t.runFor(0.4);
    EXPECT_FALSE(ChainLink::isLevelFail);
    t.runFor(0.2);
    EXPECT_TRUE(ChainLink::isLevelFail);
    t.runFor(2.1);
    EXPECT_TRUE(gm.isLevelFail);
}

TEST(PlayerRighting, TorqueAndClearingByPitch) {
    enginetest::TestEngine t(0.02);
    t.engine.addSubsystem<engine::physics::PhysicsWorld>();
    // No gravity, so the body stays where it is and nothing but the righting acts on it.
    engine::physics::PhysicsWorld::get()->setGravity(glm::vec3(0.0f));
    engine::GameObject& o = t.world().createObject("body");
    auto& body = o.addComponent<engine::physics::RigidBody>();
    t.frames(1);
    // The spin about x after one physics step of righting, starting from 0.5 rad/s: near level
    // it is cleared; otherwise the step's torque (1 rad/s² for 0.02 s) turns the nose back
    // towards level (a positive turn about x is nose down).
    struct Case {
        float p, lo, hi;
    };
    // The bands are 0.01 either side of the expected spin: 0.5 - 1 * 0.02 = 0.48 for pitches 10
    // and 170, and 0.5 + 0.02 = 0.52 for 350. At 2, 3 and 358 degrees the spin must be gone.
    for (const Case c : {Case{2.0f, -1e-4f, 1e-4f}, Case{3.0f, -1e-4f, 1e-4f}, Case{358.0f, -1e-4f, 1e-4f},
                         Case{10.0f, 0.47f, 0.49f}, Case{170.0f, 0.47f, 0.49f}, Case{350.0f, 0.51f, 0.53f}}) {
        // One body serves all the cases, so the spin is set again each time.
        body.setAngularVelocity(glm::vec3(0.5f, 0.0f, 0.0f));
        PlayerManager::RightInAir(body, c.p);
        // Two frames run for a single call of RightInAir. The torque must act in one step only:
        // two steps would give 0.46, below the band.
        t.engine.frame();
        t.engine.frame();
        const float wx = body.angularVelocity().x;
        EXPECT_GE(wx, c.lo) << "p = " << c.p;
        EXPECT_LE(wx, c.hi) << "p = " << c.p;
    }
}

TEST_F(RaceTrackerPanel, RaceTrackerGlowsForTheNearerAndKeepsSpeedsBelowTheTop) {
    engine::GameObject& o = object("raceTracker", true);
    auto& rt = o.addComponent<RaceTracker>();
    rt.playerGlowImg = &object("playerGlowImg", true);
    rt.aiGlowImg = &object("aiGlowImg", true);
    rt.yourSpeedTxt = &text("yourSpeedTxt");
    rt.rivalSpeedTxt = &text("rivalSpeedTxt");
    t.frames(1);
    // Both objects were made active, so this shows that the tracker itself turns the glows off
    // when it starts.
    EXPECT_FALSE(rt.playerGlowImg->activeSelf());
    EXPECT_FALSE(rt.aiGlowImg->activeSelf());
    // The arguments are distances, player first. The smaller one wins the glow, and a tie lights
    // neither.
    rt.Compare(10.0f, 20.0f);
    EXPECT_TRUE(rt.playerGlowImg->activeSelf());
    EXPECT_FALSE(rt.aiGlowImg->activeSelf());
    rt.Compare(30.0f, 20.0f);
    EXPECT_FALSE(rt.playerGlowImg->activeSelf());
    EXPECT_TRUE(rt.aiGlowImg->activeSelf());
    rt.Compare(20.0f, 20.0f);
    EXPECT_FALSE(rt.playerGlowImg->activeSelf());
    EXPECT_FALSE(rt.aiGlowImg->activeSelf());
    rt.setPlayerCurrentSpeed(81.6f);
    // 81.6 becomes 82 and 40.4 becomes 40, so the speed is rounded to the nearest whole number and
    // not cut off.
    EXPECT_EQ(rt.yourSpeedTxt->text(), "82");
    rt.setAiCurrentSpeed(40.4f);
    EXPECT_EQ(rt.rivalSpeedTxt->text(), "40");
}

TEST_F(CameraViews, CameraButtonAlternatesLongAndDefaultViews) {
    engine::GameObject& rig = object("rig", true);
    auto& view = rig.addComponent<VantorCameraView>();
    t.frames(1);
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        view.CameraChange();
        seen.push_back(view.camIndex);
    }
    // The third press shows the cycle going back to 1: the button moves between views 1 and 2.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 1}));
}

TEST_F(CameraViews, RaceDefaultViewGlidesToItsPoseOverThreeSeconds) {
    GameManager::playWithoutChain = true;
    engine::GameObject& rig = object("rig", true);
    auto& view = rig.addComponent<VantorCameraView>();
    t.frames(1);
    view.DefaultCamera();
    t.runFor(1.5);
    // Half way through the glide z must still be short of its end value; a jump straight to the
    // pose would fail here.
    EXPECT_GT(rig.transform().localPosition().z, -6.0f);
    t.runFor(1.6);
    const glm::vec3 p = rig.transform().localPosition();
    EXPECT_NEAR(p.x, -2.0f, 1e-3f);
    EXPECT_NEAR(p.y, -1.0f, 1e-3f);
    EXPECT_NEAR(p.z, -6.0f, 1e-3f);
    // 351 is a tilt of -9 degrees as the Euler angles report it.
    EXPECT_NEAR(rig.transform().localEulerAngles().x, 351.0f, 1e-2f);
}

TEST_F(CameraViews, TouchOrbitNeverPitchesOutsideItsLimits) {
    engine::GameObject& o = object("orbit", true);
    // Starts between the limits of 10 and 80, so that both ends are reached by turning.
    o.transform().setLocalEulerAngles({30.0f, 0.0f, 0.0f});
    auto& orbit = o.addComponent<CameraTouchMovementControl>();
    t.frames(1);
    // A negative y raises the pitch. Fifty large turns in a row press on long after the limit is
    // reached, which shows that it holds and isn't overshot bit by bit.
    for (int i = 0; i < 50; ++i) orbit.TurnBy(0.0f, -400.0f);  // drag down hard
    EXPECT_NEAR(o.transform().localEulerAngles().x, 80.0f, 1e-3f);
    for (int i = 0; i < 50; ++i) orbit.TurnBy(0.0f, 400.0f);
    EXPECT_NEAR(o.transform().localEulerAngles().x, 10.0f, 1e-3f);
}

TEST_F(GroundContact, TouchingTheGroundFailsTwoSecondsLaterAndOnlyOnce) {
    t.engine.addSubsystem<engine::physics::PhysicsWorld>();
    GameManager& gm = makeController();
    engine::World& w = t.world();
    engine::GameObject& ground = w.createObject("Ground");
    ground.setTag("Ground");
    ground.addComponent<engine::physics::BoxCollider>().setSize({50.0f, 1.0f, 50.0f});
    // The box is 1 high, so its top face lies at y = 0 and the body, 1 high at y = 3, starts with
    // 2.5 units to fall.
    ground.transform().setPosition({0.0f, -0.5f, 0.0f});
    engine::GameObject& body = w.createObject("Body");
    body.transform().setPosition({0.0f, 3.0f, 0.0f});
    body.addComponent<engine::physics::BoxCollider>().setSize({1.0f, 1.0f, 2.0f});
    auto& rb = body.addComponent<engine::physics::RigidBody>();
    rb.setMass(1000.0f);
    body.addComponent<PlayerManager>();
    t.frames(1);
    double landedAt = -1.0;
    // Steps one frame at a time to catch the moment of landing. -1 means not landed yet, and 400
    // frames bound the wait.
    for (int i = 0; i < 400 && landedAt < 0.0; ++i) {
        t.engine.frame();
        if (PlayerManager::isCollided) landedAt = t.engine.time().time;
    }
    ASSERT_GT(landedAt, 0.0);
    // Bounce it off the ground and back: no second failure is scheduled.
    rb.setVelocity({0.0f, 6.0f, 0.0f});
    // Takes off the time already gone since landing, so the check falls 1.9 seconds after the
    // contact itself.
    t.runFor(1.9 - (t.engine.time().time - landedAt));
    EXPECT_FALSE(gm.isLevelFail);
    t.runFor(0.2);
    EXPECT_TRUE(gm.isLevelFail);
    gm.isLevelFail = false;  // a second scheduled failure would set it again
    // Long enough for a second failure to come due, even one scheduled by the later landing.
    t.runFor(4.0);
    EXPECT_FALSE(gm.isLevelFail);
}

TEST_F(GroundContact, GroundAfterCompletionDoesNothing) {
    t.engine.addSubsystem<engine::physics::PhysicsWorld>();
    GameManager& gm = makeController();
    gm.isLevelComplete = true;
    engine::World& w = t.world();
    engine::GameObject& ground = w.createObject("Ground");
    ground.setTag("Ground");
    ground.addComponent<engine::physics::BoxCollider>().setSize({50.0f, 1.0f, 50.0f});
    engine::GameObject& body = w.createObject("Body");
    body.transform().setPosition({0.0f, 2.0f, 0.0f});
    body.addComponent<engine::physics::BoxCollider>();
    body.addComponent<engine::physics::RigidBody>();
    auto& pm = body.addComponent<PlayerManager>();
    t.runFor(3.0);
    // Proves that the body did reach the ground. Without this the two flags below would also be
    // false for a body that never landed.
    EXPECT_TRUE(pm.collidedToGround);
    EXPECT_FALSE(PlayerManager::isCollided);
    EXPECT_FALSE(gm.isLevelFail);
}

TEST_F(RaceTrackerPanel, RaceTrackerFollowsTheDistancesAndFreezesWhenTheLevelEnds) {
    // These statics are set before the controller is made, so that it starts as a race entered
    // from the menu.
    MenuShared::playWithoutChain = true;
    GameManager::cameFromMenu = true;
    LevelSelectionShared::LevelNumber = 1;
    GameManager& gm = makeController(true);
    auto& rt = gm.raceTracker->addComponent<RaceTracker>();
    rt.playerSlider = &object("playerSlider", true).addComponent<engine::ui::Slider>();
    rt.aiSlider = &object("aiSlider", true).addComponent<engine::ui::Slider>();
    rt.playerGlowImg = &object("playerGlowImg", true);
    rt.aiGlowImg = &object("aiGlowImg", true);
    // Brackets the tracker's start: not initialised at 1.9 seconds, initialised by 2.1.
    t.runFor(1.9);
    EXPECT_FALSE(rt.isInitialised);
    EXPECT_FALSE(rt.playerGlowImg->activeSelf());
    t.runFor(0.2);
    ASSERT_TRUE(rt.isInitialised);
    EXPECT_NEAR(rt.playerSlider->maxValue(), rt.finalDistance, 1e-3f);
    // The player's body moves 50 m towards the finish: its strip and glow follow.
    engine::GameObject* body = gm.PlayerBody();
    const glm::vec3 finish = rt.finishObj->transform().position();
    const glm::vec3 start = body->transform().position();
    // The slider holds the distance still to go, so 50 units straight towards the finish must
    // bring it to finalDistance - 50.
    body->transform().setPosition(start + glm::normalize(finish - start) * 50.0f);
    t.runFor(0.1);
    EXPECT_NEAR(rt.playerSlider->value(), rt.finalDistance - 50.0f, 1.0f);
    EXPECT_TRUE(rt.playerGlowImg->activeSelf());
    gm.isLevelComplete = true;
    const float frozen = rt.playerSlider->value();
    // Puts the body back where it started. If the tracker still followed it, the slider would go
    // up again by about 50.
    body->transform().setPosition(start);
    t.runFor(0.5);
    EXPECT_EQ(rt.playerSlider->value(), frozen);
    EXPECT_TRUE(rt.playerGlowImg->activeSelf());
}

// The ground test on a car whose origin sits on the road, as the vehicle kit builds them: the
// deck counts as ground on the flat and on a slope, and a car in the air is in the air.
TEST(PlayerGroundTest, FindsTheDeckOnTheFlatAndOnASlopeAndNotInTheAir) {
    struct Case {
        const char* where;
        float roadPitch, heightAboveRoad;
        bool grounded;
    };
    for (const Case c : {Case{"flat road", 0.0f, 0.0f, true}, Case{"flat road, springs compressed", 0.0f, -0.05f, true},
                         Case{"12 degree slope", 12.0f, 0.0f, true}, Case{"in the air", 0.0f, 3.0f, false}}) {
        SCOPED_TRACE(c.where);
        // A new engine and world for each case, so no road or car is left over from the one
        // before.
        enginetest::TestEngine t(0.02);
        t.engine.addSubsystem<engine::physics::PhysicsWorld>();
        engine::physics::PhysicsWorld::get()->setGravity(glm::vec3(0.0f));
        engine::World& w = t.world();
        engine::GameObject& road = w.createObject("road");
        road.transform().setEulerAngles({c.roadPitch, 0.0f, 0.0f});
        auto& deck = road.addComponent<engine::physics::BoxCollider>();
        deck.setSize({10.0f, 1.0f, 30.0f});
        deck.setCenter({0.0f, -0.5f, 0.0f});  // the deck's top face passes through the road's origin
        engine::GameObject& car = w.createObject("Body");
        car.transform().setEulerAngles({c.roadPitch, 0.0f, 0.0f});
        // Measured along the road's own up direction, so on the 12 degree slope the height is
        // still the distance from the deck's surface.
        car.transform().setPosition(road.transform().up() * c.heightAboveRoad);
        auto& box = car.addComponent<engine::physics::BoxCollider>();
        box.setSize({1.8f, 0.8f, 4.0f});
        // The box's underside is 0.75 - 0.4 = 0.35 above the car's origin, and still 0.30 above
        // the deck with the springs compressed. The colliders never touch, so the car can't be
        // found grounded through contact.
        box.setCenter({0.0f, 0.75f, 0.0f});  // the chassis rides above the wheels' contact
        // Kinematic, so physics leaves the car in the exact pose the case asks for.
        car.addComponent<engine::physics::RigidBody>().setKinematic(true);
        auto& pm = car.addComponent<PlayerManager>();
        t.frames(3);
        EXPECT_EQ(pm.isGrounded, c.grounded);
        // isRotate must be the opposite of isGrounded in each case.
        EXPECT_EQ(pm.isRotate, !c.grounded);
    }
}
