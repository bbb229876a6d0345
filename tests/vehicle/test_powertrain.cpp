// Engine and gearbox: the tuning values each change what the driven wheels get.
#include "vehicle/Powertrain.h"

#include <gtest/gtest.h>

using vehicle::EngineTuning;
using vehicle::Powertrain;

namespace {
// Steps a Powertrain by hand, fifty steps to the second, with speed and throttle chosen by the
// test. No car is simulated: speed is an input, so the torque returned never changes it. Gear,
// engine speed and nitrous carry over from step to step, so the order and length of the runs
// matter, and engines to be compared are made separately and driven alike. Most tests change one
// tuning value and look at its effect on torque, gear or rpm.
constexpr float dt = 0.02f;

// The tuning goes in before the reset, so the engine starts afresh under the values it will run
// with.
Powertrain make(const EngineTuning& t = {}) {
    Powertrain p;
    p.setTuning(t);
    p.reset();
    return p;
}

// Runs `seconds` at a fixed speed and throttle; returns the last torque.
float hold(Powertrain& p, float seconds, float speed, float throttle, bool boost = false) {
    float torque = 0.0f;
    // Continues from the engine's present state, so calls can be chained. One second is about 50
    // steps; with zero seconds nothing is stepped and the result is 0.
    for (float t = 0.0f; t < seconds; t += dt) torque = p.step(dt, speed, throttle, boost);
    return torque;
}
}  // namespace

TEST(Powertrain, TorqueCurveRisesToAPeakAndStaysInRange) {
    float prev = 0.0f, peak = 0.0f, peakRpm = 0.0f;
    for (float rpm = 1000.0f; rpm <= 7000.0f; rpm += 100.0f) {
        const float c = Powertrain::torqueCurve(rpm, 1000.0f, 7000.0f);
        EXPECT_GE(c, 0.5f);
        EXPECT_LE(c, 1.0f);
        // The rise is required only up to 5000 rpm, because the peak may lie anywhere from 4900 to
        // 5500 and the curve may fall after it.
        if (rpm <= 5000.0f) {
            EXPECT_GE(c, prev) << rpm;
        }
        if (c > peak) peak = c, peakRpm = rpm;
        prev = c;
    }
    EXPECT_NEAR(peakRpm, 5200.0f, 300.0f);
}

TEST(Powertrain, ShiftsUpThroughTheGearsWithADelayWithoutDrive) {
    EngineTuning t;
    t.gearShiftingDelay = 0.5f;
    Powertrain p = make(t);
    int lastGear = 0;
    int shifts = 0;
    float shiftingFor = 0.0f;
    // Speed climbs 0.2 a step, or 10 a second, so a half-second gear change spans only about 5
    // units of speed.
    for (float speed = 0.0f; speed < t.topSpeed; speed += 0.2f) {
        const float torque = p.step(dt, speed, 1.0f, false);
        if (p.shifting()) {
            EXPECT_EQ(torque, 0.0f) << "no drive while the gear changes";
            shiftingFor += dt;
        }
        ASSERT_LE(p.gear(), lastGear + 1) << "one gear at a time";
        if (p.gear() != lastGear) {
            ++shifts;
            // The time is added up before the gear number moves, so the number must change at the
            // end of the delay and not at its start. Half a second is 25 steps, give or take two.
            EXPECT_NEAR(shiftingFor, 0.5f, 2 * dt);
            shiftingFor = 0.0f;
        }
        lastGear = p.gear();
        EXPECT_LE(p.rpm(), t.maxEngineRPM);
        EXPECT_GE(p.rpm(), t.minEngineRPM);
    }
    EXPECT_EQ(p.gear(), t.gears - 1);
    // The count equals the number of gears above the first, so no gear was dropped and taken again
    // on the way up.
    EXPECT_EQ(shifts, t.gears - 1);
}

TEST(Powertrain, ShiftThresholdSetsTheUpShiftRpm) {
    for (float threshold : {0.6f, 0.9f}) {
        EngineTuning t;
        t.gearShiftingThreshold = threshold;
        t.gearShiftingDelay = 0.0f;
        Powertrain p = make(t);
        float rpmAtShift = 0.0f;
        for (float speed = 0.0f; speed < 100.0f && p.gear() == 0; speed += 0.05f) {
            // Read before the step, because the step may change gear; when the loop ends this is
            // the last engine speed seen in first gear.
            rpmAtShift = p.rpm();
            p.step(dt, speed, 1.0f, false);
        }
        // The threshold is a fraction of the rev range: from 1000 to 7000 rpm, 0.6 gives 4600 and
        // 0.9 gives 6400.
        EXPECT_NEAR(rpmAtShift, t.minEngineRPM + threshold * (t.maxEngineRPM - t.minEngineRPM), 400.0f) << threshold;
    }
}

TEST(Powertrain, ShiftsDownWhenSlowing) {
    Powertrain p = make();
    for (float speed = 0.0f; speed < 150.0f; speed += 0.3f) p.step(dt, speed, 1.0f, false);
    const int high = p.gear();
    ASSERT_GE(high, 3);
    // Three seconds off the throttle leave time for several down-shifts in a row, as at least two
    // gears must go.
    hold(p, 3.0f, 20.0f, 0.0f);
    EXPECT_LE(p.gear(), 1);
}

TEST(Powertrain, EngineTorqueScalesTheDrive) {
    EngineTuning weak, strong;
    weak.engineTorque = 1000.0f;
    strong.engineTorque = 3000.0f;
    // With the turbo off and the same speed and throttle, engine torque is the only difference, so
    // the drive must scale as 3000 to 1000.
    weak.useTurbo = strong.useTurbo = false;
    Powertrain a = make(weak), b = make(strong);
    const float ta = hold(a, 1.0f, 20.0f, 1.0f), tb = hold(b, 1.0f, 20.0f, 1.0f);
    ASSERT_GT(ta, 0.0f);
    EXPECT_NEAR(tb / ta, 3.0f, 0.01f);
}

TEST(Powertrain, ClutchMarginRevsTheEngineUpAtLaunch) {
    EngineTuning with, without;
    without.useClutchMarginAtFirstGear = false;
    Powertrain a = make(with), b = make(without);
    // At a standstill the wheels do not turn the engine, so the extra revs come from the clutch
    // margin.
    hold(a, 1.0f, 0.0f, 1.0f);
    hold(b, 1.0f, 0.0f, 1.0f);
    EXPECT_GT(a.rpm(), b.rpm() + 1000.0f);
}

TEST(Powertrain, ClutchInertiaSetsHowFastTheEngineFollows) {
    EngineTuning quick, slow;
    quick.clutchInertia = 0.05f;
    slow.clutchInertia = 1.0f;
    Powertrain a = make(quick), b = make(slow);
    // Only about ten steps, to catch the slow engine still lagging; a long hold would let it catch
    // up.
    hold(a, 0.2f, 40.0f, 1.0f);
    hold(b, 0.2f, 40.0f, 1.0f);
    EXPECT_GT(a.rpm(), b.rpm() + 500.0f);
}

TEST(Powertrain, RevLimiterCutsTheDriveAtTheRedLine) {
    EngineTuning t;
    t.gears = 2;
    t.gearShiftingThreshold = 1.0f;  // stays in first gear up to the red line
    Powertrain limited = make(t);
    // The first engine already has its tuning, so clearing the flag here affects only the second.
    t.useRevLimiter = false;
    Powertrain free = make(t);
    const float atRedLine = limited.gearTopSpeed(0) * 0.995f;
    int cuts = 0, freeZero = 0;
    for (int i = 0; i < 100; ++i) {
        if (limited.step(dt, atRedLine, 1.0f, false) == 0.0f) ++cuts;
        if (free.step(dt, atRedLine, 1.0f, false) == 0.0f) ++freeZero;
    }
    EXPECT_GT(cuts, 10);
    EXPECT_EQ(freeZero, 0);
}

TEST(Powertrain, BoostsAndFlames) {
    struct Case {
        const char* name;
        bool turbo, nos, boost, flame;
        float minGain;  // torque ratio against a plain engine
        bool expectFlame;
    };
    const Case cases[] = {
        {"plain", false, false, false, false, 1.0f, false},
        {"turbo builds pressure", true, false, false, false, 1.05f, false},
        {"nitrous needs its input", false, true, false, false, 1.0f, false},
        {"nitrous held", false, true, true, false, 1.5f, false},
        {"nitrous held with flames", false, true, true, true, 1.5f, true},
        {"boost input without nitrous does nothing", false, false, true, true, 1.0f, false},
    };
    EngineTuning plainT;
    plainT.useTurbo = false;
    Powertrain plain = make(plainT);
    const float base = hold(plain, 2.0f, 30.0f, 1.0f);
    for (const Case& c : cases) {
        EngineTuning t;
        t.useTurbo = c.turbo;
        t.useNOS = c.nos;
        t.useExhaustFlame = c.flame;
        Powertrain p = make(t);
        const float torque = hold(p, 2.0f, 30.0f, 1.0f, c.boost);
        EXPECT_GE(torque / base, c.minGain - 1e-3f) << c.name;
        // A gain of exactly 1 means "no change", so the torque is held to the plain engine's from
        // both sides; larger gains are only lower bounds.
        if (c.minGain == 1.0f) {
            EXPECT_NEAR(torque / base, 1.0f, 1e-3f) << c.name;
        }
        EXPECT_EQ(p.exhaustFlame(), c.expectFlame) << c.name;
    }
}

TEST(Powertrain, NitrousTankRunsDry) {
    EngineTuning t;
    t.useNOS = true;
    Powertrain p = make(t);
    // Boost is asked for right to the end, so nitrous being inactive afterwards comes from the
    // empty tank and not from a released button.
    hold(p, 6.0f, 30.0f, 1.0f, true);
    EXPECT_FALSE(p.nitrousActive());
    EXPECT_LT(p.nitrous(), 0.01f);
}

TEST(Powertrain, NoDriveAtOrAboveTheTopSpeed) {
    EngineTuning t;
    t.topSpeed = 120.0f;
    Powertrain p = make(t);
    for (float speed = 0.0f; speed < 119.0f; speed += 0.2f) p.step(dt, speed, 1.0f, false);
    // Half a second lets a gear change under way finish, since torque is zero while shifting.
    // Drive is still there at 118 and gone at exactly 120.
    EXPECT_GT(hold(p, 0.5f, 118.0f, 1.0f), 0.0f);
    EXPECT_EQ(hold(p, 0.5f, 120.0f, 1.0f), 0.0f);
    EXPECT_EQ(hold(p, 0.5f, 130.0f, 1.0f), 0.0f);
}
