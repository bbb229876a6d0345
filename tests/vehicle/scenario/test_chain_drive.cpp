// The chained drive: the player's car on autopilot beside the AI car, joined by the chain, on a
// straight and a curved track; the chain hangs still, holds for a minute, and breaks when the
// cars pull apart.
#include "drive/DriveFixture.h"
#include "vehicle/Units.h"

#include "engine/core/GameObject.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/RigidBody.h"
#include "vehicle/drive/AICarController.h"
#include "vehicle/drive/Autopilot.h"
#include "vehicle/drive/CarController.h"
#include "vehicle/drive/Chain.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace vehicletest;

namespace {

constexpr int kVehicleLayer = 8;
constexpr float kGap = 4.5f;  // metres between the two cars' centres

struct ChainedPair {
    /// partnered: the AI drives with the player as the game sets it up (eases off when ahead,
    /// starts up a gentle ramp).
    explicit ChainedPair(DriveWorld& w, const vehicle::Route& route, float aiSpeed, bool partnered = false) {
        w.ground();
        w.physics.ignoreLayerCollision(kVehicleLayer, kVehicleLayer);
        vehicle::VehicleOptions onLayer;
        onLayer.layer = kVehicleLayer;
        const glm::vec3 start = route.pointAt(0.0f);
        const glm::vec3 dir = route.directionAt(0.0f);
        const glm::vec3 right(dir.z, 0.0f, -dir.x);
        const float yaw = glm::degrees(std::atan2(dir.x, dir.z));
        ai = w.spawnAi(0, start + glm::vec3(0, 0.1f, 0), route, aiSpeed, yaw, onLayer);
        player = w.spawnPlayer(0, start - right * kGap + glm::vec3(0, 0.1f, 0), yaw, onLayer);
        player.autopilot->setReference(ai.ai);
        if (partnered) {
            ai.ai->setPartner(player.rigidBody);
            ai.ai->launchRamp = 25.0f;
        }
        w.simulate(0.5);  // settle on the springs before the chain is hung
        const auto layout = player.layout;
        chain = &vehicle::Chain::build(w.world(), w.kit.chain, *player.rigidBody, layout.hookRight, *ai.rigidBody,
                                       ai.layout.hookLeft, kVehicleLayer);
        monitor = chain->getComponent<vehicle::ChainMonitor>();
    }
    void go() {
        player.autopilot->engage();
        ai.ai->release();
    }
    bool intact() const { return monitor->intactLinks() == monitor->linkCount(); }

    vehicle::VehicleParts ai, player;
    engine::GameObject* chain = nullptr;
    vehicle::ChainMonitor* monitor = nullptr;
};

// A lap with long straights and 120 m curves, like the levels' bends.
vehicle::Route curvedTrack() { return stadium(250.0f, 120.0f); }

}  // namespace

TEST(ChainedDrive, HangsStillBetweenParkedCars) {
    DriveWorld w;
    ChainedPair pair(w, vehicle::Route({{0, 0, 0}, {0, 0, 3000}}, false), 70.0f);
    w.simulate(4.0);
    float fastestLink = 0.0f, force = 0.0f;
    w.simulate(3.0, [&] {
        for (engine::Transform* t : pair.chain->transform().children())
            fastestLink = std::max(fastestLink,
                                   glm::length(t->gameObject().getComponent<engine::physics::RigidBody>()->velocity()));
        force = std::max(force, pair.monitor->maxJointForce());
    });
    EXPECT_TRUE(pair.intact());
    EXPECT_LT(fastestLink, 0.05f) << "no jitter";
    EXPECT_LT(force, 0.1f * w.kit.chain.breakForce);
    // It sags below the hooks.
    float lowest = 1e9f;
    for (engine::Transform* t : pair.chain->transform().children()) lowest = std::min(lowest, t->position().y);
    EXPECT_LT(lowest, pair.player.rigidBody->position().y + pair.player.layout.hookRight.y - 0.3f);
}

TEST(ChainedDrive, HoldsForAMinuteBesideTheAIOnStraightAndCurvedTracks) {
    struct Track {
        const char* name;
        vehicle::Route route;
        float speed;
    };
    const Track tracks[] = {
        {"straight", vehicle::Route({{0, 0, 0}, {0, 0, 4000}}, false), 85.0f},
        {"curved", curvedTrack(), 70.0f},
    };
    for (const Track& track : tracks)
        for (bool partnered : {false, true}) {
            DriveWorld w;
            ChainedPair pair(w, track.route, track.speed, partnered);
            pair.go();
            float peak = 0.0f;
            double brokeAt = -1.0, t = 0.0;
            w.simulate(60.0, [&] {
                t += DriveWorld::kStep;
                peak = std::max(peak, pair.monitor->maxJointForce());
                if (brokeAt < 0.0 && !pair.intact()) brokeAt = t;
            });
            EXPECT_LT(brokeAt, 0.0) << track.name << ": broke at " << brokeAt << " s";
            EXPECT_GT(pair.ai.car->speed(), track.speed * 0.7f) << track.name;
            EXPECT_GT(pair.ai.ai->follower().progress(), 60.0f * vehicle::toMps(track.speed) * 0.75f)
                << track.name << " drove on";
            std::printf("[ chain ] %s track at %.0f km/h%s: peak joint force %.0f N (breaks at %.0f N)\n", track.name,
                        track.speed, partnered ? ", partnered AI" : "", peak, w.kit.chain.breakForce);
        }
}

TEST(ChainedDrive, HoldsWhileNearlyAbreastAndBreaksWhenTooFarAhead) {
    // The chain is slack*span long across a span between the hooks, so it allows a car to run
    // span*sqrt(slack² - 1) ahead of the other before it pulls tight; it stretches a little
    // more (so a jolt on a bump does not snap it), and a car's length ahead breaks it.
    struct Case {
        float lead;
        bool holds;
    };
    for (const Case& c : {Case{0.8f, true}, Case{-0.8f, true}, Case{4.5f, false}}) {
        DriveWorld w;
        ChainedPair pair(w, vehicle::Route({{0, 0, 0}, {0, 0, 4000}}, false), 70.0f);
        pair.player.autopilot->lead = c.lead;
        pair.go();
        w.simulate(25.0);
        EXPECT_EQ(pair.intact(), c.holds) << "running " << c.lead << " m ahead";
    }
}

TEST(ChainedDrive, BreaksWithinTwoSecondsOfHardBraking) {
    for (bool partnered : {false, true}) {
        DriveWorld w;
        ChainedPair pair(w, vehicle::Route({{0, 0, 0}, {0, 0, 4000}}, false), 70.0f, partnered);
        pair.go();
        w.simulate(15.0);
        ASSERT_TRUE(pair.intact());
        pair.player.autopilot->disengage();
        pair.player.car->holdInput(0.0f, 0.0f, 1.0f);
        double t = 0.0, brokeAt = -1.0;
        w.simulate(2.0, [&] {
            t += DriveWorld::kStep;
            if (brokeAt < 0.0 && !pair.intact()) brokeAt = t;
        });
        EXPECT_GT(brokeAt, 0.0) << "the chain broke" << (partnered ? " (partnered AI)" : "");
        std::printf("[ chain ] hard braking at 70 km/h%s broke the chain after %.2f s\n",
                    partnered ? ", partnered AI" : "", brokeAt);
    }
}

TEST(ChainedDrive, PartneredAIWaitsForALaggingPlayerButNotForOneThatStops) {
    // The player drives 20 km/h under the AI's speed: an AI without its partner pulls away and
    // breaks the chain; one that eases off stays beside. Stopping still breaks it.
    for (bool partnered : {false, true}) {
        DriveWorld w;
        ChainedPair pair(w, vehicle::Route({{0, 0, 0}, {0, 0, 4000}}, false), 80.0f, partnered);
        pair.ai.ai->release();
        pair.player.autopilot->engage(60.0f);
        w.simulate(30.0);
        EXPECT_EQ(pair.intact(), partnered) << (partnered ? "partnered: holds" : "alone: pulls away");
        if (!partnered) continue;
        pair.player.autopilot->disengage();
        pair.player.car->holdInput(0.0f, 0.0f, 1.0f);
        w.simulate(4.0);
        EXPECT_FALSE(pair.intact()) << "a stopped player still breaks the chain";
    }
}

TEST(ChainedDrive, BreaksWhenTheCarsSteerApart) {
    DriveWorld w;
    ChainedPair pair(w, vehicle::Route({{0, 0, 0}, {0, 0, 4000}}, false), 60.0f);
    pair.go();
    w.simulate(10.0);
    pair.player.autopilot->disengage();
    pair.player.car->holdInput(0.6f, -0.5f, 0.0f);  // veer left, away from the AI
    bool notified = false;
    pair.monitor->onBroken.subscribe([&] { notified = true; });
    w.simulate(4.0);
    EXPECT_FALSE(pair.intact());
    EXPECT_TRUE(notified);
    // Every link that lost one joint has lost all of them (the watcher counts links with none).
    for (engine::Transform* link : pair.chain->transform().children()) {
        const bool any = vehicle::Chain::linkHasJoint(link->gameObject());
        const bool broken = link->gameObject().getComponent<vehicle::ChainLinkBody>()->broken();
        EXPECT_FALSE(any && broken) << link->gameObject().name();
    }
}

TEST(ChainedDrive, PartneredAIWaitsForAPartnerThatStartsUpToASecondLate) {
    // A person starts a little after the AI is released: the AI's launch and its easing off
    // absorb the delay. One who never starts is still dragged until the chain breaks.
    for (double late : {0.1, 0.5, 1.0}) {
        DriveWorld w;
        ChainedPair pair(w, vehicle::Route({{0, 0, 0}, {0, 0, 4000}}, false), 80.0f, true);
        pair.ai.ai->release();
        w.simulate(late);
        pair.player.autopilot->engage();
        w.simulate(20.0);
        EXPECT_TRUE(pair.intact()) << "started " << late << " s late";
        EXPECT_GT(pair.ai.car->speed(), 70.0f) << "and both drove on";
    }
    DriveWorld w;
    ChainedPair pair(w, vehicle::Route({{0, 0, 0}, {0, 0, 4000}}, false), 80.0f, true);
    pair.ai.ai->release();
    w.simulate(15.0);
    EXPECT_FALSE(pair.intact()) << "a player who never starts";
}

TEST(ChainedDrive, PartneredAIDoesNotDragAWeakCarThatLaunchesFlatOut) {
    // On a fast level a weak car at full throttle gains speed more slowly than the AI's launch
    // ramp. The AI must wait for it rather than pull it along at the ramp's pace.
    DriveWorld w;
    ChainedPair pair(w, vehicle::Route({{0, 0, 0}, {0, 0, 4000}}, false), 150.0f, true);
    pair.player.car->power = 0.35f;
    pair.go();
    float peak = 0.0f;
    w.simulate(20.0, [&] { peak = std::max(peak, pair.monitor->tension()); });
    EXPECT_TRUE(pair.intact());
    EXPECT_LT(peak, 0.5f) << "the chain's pull at its worst";
    EXPECT_GT(pair.player.car->speed(), 70.0f) << "both drove on";
}
