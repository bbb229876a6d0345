// The chain watcher and the small rules of the level's components: mid-air righting, the race
// tracker's glows and speeds, the camera button and the touch orbit's pitch limits.
#include "LevelFixture.h"

#include "engine/physics/CharacterJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Text.h"
#include "tandem/game/CameraTouchMovementControl.h"
#include "tandem/game/PlayerManager.h"
#include "tandem/game/RaceTracker.h"
#include "tandem/game/VantorCameraView.h"

using namespace tandem;
using leveltest::LevelTest;

namespace {

struct ChainScene {
    engine::GameObject* chain = nullptr;
    std::vector<engine::physics::CharacterJoint*> joints;
};

ChainScene makeChain(engine::World& w, int links, bool lastWithoutJoint = false) {
    ChainScene s;
    w.beginBuild();
    engine::GameObject& chain = w.createObject("chain");
    for (int i = 0; i < links; ++i) {
        engine::GameObject& link = w.createObject("link" + std::to_string(i), &chain.transform());
        if (lastWithoutJoint && i == links - 1) continue;
        s.joints.push_back(&link.addComponent<engine::physics::CharacterJoint>());
    }
    chain.addComponent<ChainLink>();
    w.endBuild();
    s.chain = &chain;
    return s;
}

} // namespace

TEST_F(LevelTest, AWholeChainNeverFailsAndABrokenOneFailsTwoSecondsLaterOnce) {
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
    t.runFor(1.9);
    EXPECT_FALSE(gm.isLevelFail);
    t.runFor(0.2);
    EXPECT_TRUE(gm.isLevelFail);
}

TEST_F(LevelTest, ABreakAfterCompletionDoesNotFail) {
    GameManager& gm = makeController();
    ChainScene s = makeChain(t.world(), 4);
    t.runFor(1.0);
    gm.isLevelComplete = true;
    t.world().destroy(*s.joints[0]);
    t.runFor(3.0);
    EXPECT_FALSE(gm.isLevelFail);
    EXPECT_FALSE(ChainLink::isLevelFail);
}

TEST_F(LevelTest, ALinkThatNeverHadAJointCountsAsBrokenOnceArmed) {
    GameManager& gm = makeController();
    makeChain(t.world(), 4, true);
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
    engine::physics::PhysicsWorld::get()->setGravity(glm::vec3(0.0f));
    engine::GameObject& o = t.world().createObject("body");
    auto& body = o.addComponent<engine::physics::RigidBody>();
    t.frames(1);
    // The spin about x after one physics step of righting, starting from 0.5 rad/s: cleared
    // spin still takes the step's torque (1 rad/s² for 0.02 s).
    struct Case {
        float p, lo, hi;
    };
    for (const Case c : {Case{2.0f, -0.021f, -0.019f}, Case{3.0f, -1e-4f, 1e-4f}, Case{10.0f, 0.51f, 0.53f},
                         Case{350.0f, 0.51f, 0.53f}}) {
        body.setAngularVelocity(glm::vec3(0.5f, 0.0f, 0.0f));
        PlayerManager::RightInAir(body, c.p);
        t.engine.frame();
        t.engine.frame();
        const float wx = body.angularVelocity().x;
        EXPECT_GE(wx, c.lo) << "p = " << c.p;
        EXPECT_LE(wx, c.hi) << "p = " << c.p;
    }
}

TEST_F(LevelTest, RaceTrackerGlowsForTheNearerAndKeepsSpeedsBelowTheTop) {
    engine::GameObject& o = object("raceTracker", true);
    auto& rt = o.addComponent<RaceTracker>();
    rt.playerGlowImg = &object("playerGlowImg", true);
    rt.aiGlowImg = &object("aiGlowImg", true);
    rt.yourSpeedTxt = &text("yourSpeedTxt");
    rt.rivalSpeedTxt = &text("rivalSpeedTxt");
    t.frames(1);
    EXPECT_FALSE(rt.playerGlowImg->activeSelf());
    EXPECT_FALSE(rt.aiGlowImg->activeSelf());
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
    EXPECT_EQ(rt.yourSpeedTxt->text(), "82");
    rt.setAiCurrentSpeed(40.4f);
    EXPECT_EQ(rt.rivalSpeedTxt->text(), "40");
}

TEST_F(LevelTest, CameraButtonAlternatesLongAndDefaultViews) {
    engine::GameObject& rig = object("rig", true);
    auto& view = rig.addComponent<VantorCameraView>();
    t.frames(1);
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        view.CameraChange();
        seen.push_back(view.camIndex);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 1}));
}

TEST_F(LevelTest, RaceDefaultViewGlidesToItsPoseOverThreeSeconds) {
    GameManager::playWithoutChain = true;
    engine::GameObject& rig = object("rig", true);
    auto& view = rig.addComponent<VantorCameraView>();
    t.frames(1);
    view.DefaultCamera();
    t.runFor(1.5);
    EXPECT_GT(rig.transform().localPosition().z, -6.0f);
    t.runFor(1.6);
    const glm::vec3 p = rig.transform().localPosition();
    EXPECT_NEAR(p.x, -2.0f, 1e-3f);
    EXPECT_NEAR(p.y, -1.0f, 1e-3f);
    EXPECT_NEAR(p.z, -6.0f, 1e-3f);
    EXPECT_NEAR(rig.transform().localEulerAngles().x, 351.0f, 1e-2f);
}

TEST_F(LevelTest, TouchOrbitNeverPitchesOutsideItsLimits) {
    engine::GameObject& o = object("orbit", true);
    o.transform().setLocalEulerAngles({30.0f, 0.0f, 0.0f});
    auto& orbit = o.addComponent<CameraTouchMovementControl>();
    t.frames(1);
    for (int i = 0; i < 50; ++i) orbit.TurnBy(0.0f, -400.0f);  // drag down hard
    EXPECT_NEAR(o.transform().localEulerAngles().x, 80.0f, 1e-3f);
    for (int i = 0; i < 50; ++i) orbit.TurnBy(0.0f, 400.0f);
    EXPECT_NEAR(o.transform().localEulerAngles().x, 10.0f, 1e-3f);
}
