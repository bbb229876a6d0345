// The AI driver and the player's autopilot on closed and open routes, and the script actions.
#include "drive/DriveFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Script.h"
#include "engine/physics/RigidBody.h"
#include "vehicle/drive/AICarController.h"
#include "vehicle/drive/Autopilot.h"
#include "vehicle/drive/CarController.h"
#include "vehicle/drive/DriveActions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using namespace vehicletest;

TEST(AICarController, HoldsStillUntilReleased) {
    DriveWorld w;
    w.ground();
    auto ai = w.spawnAi(0, {0, 0.1f, 0}, stadium(150.0f, 40.0f), 70.0f);
    w.simulate(5.0);
    // The distance includes height, so the small drop from the 0.1 m spawn height uses up part of
    // the 0.3 m allowed.
    EXPECT_LT(glm::length(ai.rigidBody->position() - glm::vec3(0, 0, 0)), 0.3f);
    ai.ai->release();
    w.simulate(5.0);
    EXPECT_GT(ai.car->speed(), 40.0f);
}

TEST(AICarController, LapsAClosedRouteWithoutLeavingIt) {
    DriveWorld w;
    w.ground();
    // One lap is 2 x 150 m of straights plus a full circle of radius 35, about 520 m. Three laps
    // in 110 s need an average near 51 km/h, which leaves room for slowing in the bends below the
    // 90 km/h maximum.
    const vehicle::Route route = stadium(150.0f, 35.0f);
    auto ai = w.spawnAi(2, {0, 0.1f, 0}, route, 90.0f);
    ai.ai->release();
    float worst = 0.0f, fastest = 0.0f;
    double t = 0.0;
    w.simulate(110.0, [&] {
        t += DriveWorld::kStep;
        // The first three seconds are left out so that settling and setting off do not count.
        // lateral is signed, hence the absolute value.
        if (t > 3.0) worst = std::max(worst, std::abs(route.project(ai.rigidBody->position()).lateral));
        fastest = std::max(fastest, ai.car->speed());
    });
    EXPECT_GE(ai.ai->follower().laps(), 3) << "three laps in 110 s";
    EXPECT_LT(worst, 2.5f) << "stays on its line";
    EXPECT_LE(fastest, 90.5f) << "never above its maximum speed";
    EXPECT_GT(fastest, 80.0f) << "uses its speed on the straights";
}

TEST(AICarController, RecoversAfterBeingPushedOffItsLine) {
    DriveWorld w;
    w.ground();
    // An open straight along +z, so the lateral offset is simply the distance in x. At 80 km/h the
    // 22 s of driving cover less than 500 m, far from the end of the route.
    const vehicle::Route route({{0, 0, 0}, {0, 0, 2000}}, false);
    auto ai = w.spawnAi(0, {0, 0.1f, 0}, route, 80.0f);
    ai.ai->release();
    w.simulate(10.0);
    // VelocityChange ignores mass, so this adds 9 m/s sideways whatever the vehicle weighs.
    ai.rigidBody->addForce({9.0f, 0.0f, 0.0f}, engine::physics::ForceMode::VelocityChange);  // a shove sideways
    float pushed = 0.0f;
    w.simulate(2.0, [&] { pushed = std::max(pushed, std::abs(route.project(ai.rigidBody->position()).lateral)); });
    // Proves that the shove really took the car off its line; otherwise the recovery check below
    // could pass without any recovery.
    EXPECT_GT(pushed, 2.0f);
    w.simulate(10.0);
    EXPECT_LT(std::abs(route.project(ai.rigidBody->position()).lateral), 1.0f) << "back on its line";
    EXPECT_GT(ai.car->speed(), 60.0f);
}

TEST(AICarController, EasesOffAheadOfItsPartnerAndLaunchesGently) {
    // The partner is a parked car: the AI starts up its ramp, then holds back to its floor
    // share of its speed instead of running away (or stopping, which would keep a chain slack).
    DriveWorld w;
    w.ground();
    auto parked = w.spawn(w.garage.vehicles[0], {-5, 0.1f, 0}, 0.0f);
    auto ai = w.spawnAi(0, {0, 0.1f, 0}, vehicle::Route({{0, 0, 0}, {0, 0, 3000}}, false), 80.0f);
    // The ramp is in km/h gained per second: after 1.5 s it allows 20 x 1.5 = 30 km/h, and the
    // check below adds 2 km/h of tolerance.
    ai.ai->launchRamp = 20.0f;
    ai.ai->setPartner(parked.rigidBody);
    ai.ai->release();
    float fastestEarly = 0.0f;
    double t = 0.0;
    w.simulate(1.5, [&] {
        t += DriveWorld::kStep;
        fastestEarly = std::max(fastestEarly, ai.car->speed());
    });
    EXPECT_LE(fastestEarly, 20.0f * 1.5f + 2.0f) << "up the launch ramp, not at full throttle";
    w.simulate(20.0);
    // By now the AI is far ahead of the parked car, so its target has dropped to the floor share.
    // The real speed gets a tolerance, while the target itself must match exactly.
    EXPECT_NEAR(ai.car->speed(), 80.0f * ai.ai->partnerMinShare, 4.0f) << "holds back, but keeps going";
    EXPECT_FLOAT_EQ(ai.ai->targetSpeed(), 80.0f * ai.ai->partnerMinShare);
}

TEST(AICarController, ReachesItsSpeedBesideAPartnerThatKeepsUp) {
    DriveWorld w;
    w.ground();
    auto ai = w.spawnAi(0, {4, 0.1f, 0}, vehicle::Route({{4, 0, 0}, {4, 0, 4000}}, false), 120.0f);
    ai.ai->launchRamp = 25.0f;
    // spawnPlayer looks the vehicle up in this catalogue, so the swap has to come first. The
    // standard car's top speed of 200 km/h leaves it a reserve over the AI's 120.
    w.garage.vehicles[0] = w.standardCar();  // a partner as fast as the AI
    auto player = w.spawnPlayer(0, {0, 0.1f, 0});
    ai.ai->setPartner(player.rigidBody);
    player.autopilot->setReference(ai.ai);
    player.autopilot->engage();
    // The autopilot is engaged before the AI is released, so the player's car is already following
    // when its reference starts to move.
    ai.ai->release();
    float lead = 0.0f;
    double t = 0.0;
    w.simulate(30.0, [&] {
        t += DriveWorld::kStep;
        // Both cars head along +z, so the difference in z is the AI's lead. The first two seconds,
        // when the pair is setting off, do not count.
        if (t > 2.0) lead = std::max(lead, ai.rigidBody->position().z - player.rigidBody->position().z);
    });
    EXPECT_GT(ai.car->speed(), 0.95f * 120.0f) << "the partner keeps up, so nothing holds the AI back";
    EXPECT_LT(lead, 1.5f) << "never far ahead of its partner";
    std::printf("[ ai ] beside its partner at %.0f km/h, largest lead %.2f m\n", ai.car->speed(), lead);
}

TEST(Autopilot, DrivesItsOwnLaneAtTheAIsSpeedBesideIt) {
    DriveWorld w;
    w.ground();
    // The offset of 4 m to the right puts the AI on the inside of the right-hand bends, at radius
    // 41 against 45 on the stadium line. To stay abreast there, the player's car has to run about
    // 10% faster than the AI.
    auto ai = w.spawnAi(0, {4, 0.1f, 0}, stadium(200.0f, 45.0f).offset(4.0f), 65.0f);
    auto player = w.spawnPlayer(0, {0, 0.1f, 0});
    // The player's car gets no route of its own here, just the AI as its reference; the lane
    // checked below is the autopilot's own.
    player.autopilot->setReference(ai.ai);
    player.autopilot->engage();
    ai.ai->release();
    float worstGap = 0.0f, worstSideways = 0.0f;
    double t = 0.0;
    w.simulate(60.0, [&] {
        t += DriveWorld::kStep;
        if (t < 5.0) return;
        const glm::vec3 d = ai.rigidBody->position() - player.rigidBody->position();
        // Measured on the ground plane, the gap grows both when the cars drift apart and when one
        // falls behind. Keeping 4 m sideways, a lag of about 2.65 m already gives a distance of
        // 4.8 m and reaches the limit.
        worstGap = std::max(worstGap, std::abs(glm::length(glm::vec2(d.x, d.z)) - 4.0f));
        worstSideways =
            std::max(worstSideways, std::abs(player.autopilot->lane().project(player.rigidBody->position()).lateral));
    });
    EXPECT_LT(worstGap, 0.8f) << "stays abreast of the AI, 4 m apart";
    EXPECT_LT(worstSideways, 1.0f) << "keeps to its lane";
}

TEST(Autopilot, AtFullSpeedTakesBendsFasterOnGrippierTyres) {
    // Racing, the autopilot corners at what the tyres hold: the same car with more grip laps a
    // stadium of tight bends sooner, and still keeps to its line.
    auto lapDistance = [](float grip) {
        // Each grip value gets a world of its own, so the two runs differ in nothing but the grip.
        DriveWorld w;
        w.ground();
        const vehicle::Route route = stadium(100.0f, 45.0f);
        auto player = w.spawnPlayer(0, {0, 0.1f, 0});
        // Scales the grip the car was spawned with, so a factor of 1.0 leaves it as it was.
        player.car->chassis.grip *= grip;
        player.autopilot->setLane(route);
        // With a speed given, no reference car is needed. 150 km/h is far above what a 45 m bend
        // allows: at 1 g of grip that is about 21 m/s, or 76 km/h. The bends therefore decide how
        // far the car gets.
        player.autopilot->engage(150.0f);
        float worst = 0.0f, travelled = 0.0f;
        glm::vec3 last = player.rigidBody->position();
        double t = 0.0;
        w.simulate(40.0, [&] {
            t += DriveWorld::kStep;
            const glm::vec3 now = player.rigidBody->position();
            // Both runs last 40 s, so the longer distance means the quicker laps.
            travelled += glm::length(now - last);
            last = now;
            if (t > 3.0) worst = std::max(worst, std::abs(route.project(now).lateral));
        });
        EXPECT_LT(worst, 3.0f) << "grip x" << grip << " stays near its line";
        return travelled;
    };
    EXPECT_GT(lapDistance(1.4f), lapDistance(1.0f) * 1.03f);
}

TEST(DriveActions, ScriptDrivesAndAutopilotsThePlayersCar) {
    DriveWorld w;
    w.ground();
    auto& script = w.test.engine.addSubsystem<engine::Script>();
    // Spawned without the autopilot option, so the component found further down must have been
    // added by the script action.
    auto player = w.spawn(w.garage.vehicles[0], {0, 0.1f, 0});
    vehicle::CarController* car = player.car;
    vehicle::defineDriveActions(script, [&] { return car; });
    std::string error;
    ASSERT_TRUE(
        script.parse("0 drive 1 0\n"
                     "4 drive 0 0 1\n"
                     "8 autopilot on 40\n"
                     "30 autopilot off\n"
                     "30 drive 0 0 1\n"
                     "31 drive 2 0\n"        // out of range: ignored, the brake stays held
                     "32 autopilot on x\n",  // not a speed: ignored
                     "test.script", error))
        << error;
    // The runs add up to 3.9, 7.9, 27.9 and 33.9 s, and each of the first three stops just before
    // the next script line is due. Each check thus sees the full effect of the line before it.
    w.simulate(3.9);
    EXPECT_GT(car->speed(), 30.0f) << "drive 1 0 holds the throttle";
    w.simulate(4.0);
    EXPECT_LT(car->speed(), 1.0f) << "drive 0 0 1 brakes";
    w.simulate(20.0);
    auto* ap = player.body->getComponent<vehicle::Autopilot>();
    ASSERT_NE(ap, nullptr) << "autopilot on adds one when the car has none";
    EXPECT_TRUE(ap->engaged());
    EXPECT_NEAR(car->speed(), 40.0f, 3.0f) << "at the given speed";
    w.simulate(6.0);
    EXPECT_FALSE(ap->engaged());
    // The brake has been held since 30 s. Had the bad lines at 31 and 32 s taken effect, the car
    // would be moving again.
    EXPECT_LT(car->speed(), 1.0f);
    // A missing on or off is refused while parsing, whereas the bad values in the script above
    // parse and are ignored when their time comes.
    EXPECT_FALSE(script.parse("0 autopilot\n", "bad.script", error)) << "autopilot needs on or off";
}
