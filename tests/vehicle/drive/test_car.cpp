// The car on flat ground: top speed, brakes, steering, tuning, the input switch, determinism.
#include "drive/DriveFixture.h"
#include "vehicle/Units.h"

#include "engine/core/GameObject.h"
#include "engine/physics/RigidBody.h"
#include "vehicle/drive/CarController.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vehicletest;
using vehicle::CarController;

namespace {
glm::vec3 posOf(const vehicle::VehicleParts& v) { return v.rigidBody->position(); }
}  // namespace

TEST(CarController, ReachesAndHoldsItsTopSpeedWithoutExceedingIt) {
    for (int index : {0, 13}) {  // a sports car and a heavy truck
        DriveWorld w;
        w.ground();
        const vehicle::VehicleSpec& spec = w.garage.vehicles[static_cast<std::size_t>(index)];
        // The ground reaches 4000 m either way, so starting at -3000 leaves 7000 m ahead. That is
        // enough for 90 s at up to 280 km/h.
        auto car = w.spawn(spec, {0, 0.1f, -3000});
        car.car->holdInput(1.0f, 0.0f, 0.0f);
        float top = 0.0f, lastLow = 1e9f;
        double t = 0.0;
        w.simulate(90.0, [&] {
            top = std::max(top, car.car->speed());
            // Keeps the lowest speed of the last ten seconds, so a car that touches its top speed
            // and then sags fails the check. The large starting value gives way to the first
            // sample.
            if (t > 80.0) lastLow = std::min(lastLow, car.car->speed());
            t += DriveWorld::kStep;
        });
        EXPECT_LE(top, spec.topSpeed + 0.01f) << spec.name;
        EXPECT_GE(lastLow, spec.topSpeed - 4.0f) << spec.name << " holds its top speed";
        EXPECT_GT(car.car->currentGear(), 2) << spec.name;
        EXPECT_NEAR(posOf(car).x, 0.0f, 2.0f) << spec.name << " runs straight";
    }
}

TEST(CarController, BrakesToAStopAndStays) {
    DriveWorld w;
    w.ground();
    auto car = w.spawn(w.standardCar(), {0, 0.1f, -1000});
    car.car->holdInput(1.0f, 0.0f, 0.0f);
    w.simulate(12.0);
    const float v0 = car.car->speed();
    // ASSERT, because the stopping distances worked out below mean little if the car never got up
    // to speed.
    ASSERT_GT(v0, 100.0f);
    const float z0 = posOf(car).z;
    car.car->holdInput(0.0f, 0.0f, 1.0f);
    double stoppedAfter = -1.0, t = 0.0;
    w.simulate(8.0, [&] {
        t += DriveWorld::kStep;
        // Records the first moment below 0.5 km/h; the negative value means not stopped yet, so
        // later steps do not overwrite the time.
        if (stoppedAfter < 0.0 && car.car->speed() < 0.5f) stoppedAfter = t;
    });
    ASSERT_GT(stoppedAfter, 0.0) << "stops";
    // From v0 with about 1 g of grip: roughly v²/(2·g·µ) metres, and no less than the ideal.
    const float mps = vehicle::toMps(v0);
    const float dist = posOf(car).z - z0;
    // For v0 = 100 km/h, or 27.8 m/s, the two bounds come to about 30 m with a grip of 1.3 and 79
    // m with 0.5.
    EXPECT_GT(dist, mps * mps / (2.0f * 9.81f * 1.3f));
    EXPECT_LT(dist, mps * mps / (2.0f * 9.81f * 0.5f));
    EXPECT_LT(car.car->speed(), 0.5f) << "stays stopped: the brake never reverses";
    EXPECT_FALSE(car.car->reversing());
}

TEST(CarController, ThrottleBackReversesOnceStopped) {
    DriveWorld w;
    w.ground();
    auto car = w.spawn(w.garage.vehicles[0], {0, 0.1f, 0});
    // From a standstill a negative throttle drives the car backwards. The brake input stays at 0,
    // so reverse comes from the throttle alone.
    car.car->holdInput(-1.0f, 0.0f, 0.0f);
    w.simulate(6.0);
    EXPECT_TRUE(car.car->reversing());
    EXPECT_LT(car.car->forwardSpeed(), -10.0f);
    EXPECT_GE(car.car->forwardSpeed(), -30.5f);
}

TEST(CarController, SteersAClosedCircle) {
    DriveWorld w;
    w.ground();
    auto car = w.spawn(w.garage.vehicles[0], {0, 0.1f, 0});
    std::vector<glm::vec3> path;
    double t = 0.0;
    w.simulate(40.0, [&] {
        const float v = car.car->speed();
        // A simple speed hold: half throttle below 40 km/h and none above it, with constant
        // steering, so the circle keeps nearly the same radius.
        car.car->holdInput(v < 40.0f ? 0.5f : 0.0f, 0.7f, 0.0f);
        // The first ten seconds are skipped because the radius is still changing while the car
        // gains speed.
        if (t > 10.0) path.push_back(posOf(car));
        t += DriveWorld::kStep;
    });
    glm::vec3 centre(0.0f);
    // The mean position is a fair centre only if the path goes all the way round. At 40 km/h the
    // 30 s recorded cover about 333 m, more than the 251 m round the widest circle accepted below.
    for (const auto& p : path) centre += p / static_cast<float>(path.size());
    float mean = 0.0f;
    for (const auto& p : path)
        mean += glm::distance(glm::vec2(p.x, p.z), glm::vec2(centre.x, centre.z)) / static_cast<float>(path.size());
    float worst = 0.0f;
    // The largest deviation from the mean radius shows whether the path is a circle: a spiral or a
    // slide can have a plausible mean but not a small deviation.
    for (const auto& p : path)
        worst = std::max(worst, std::abs(glm::distance(glm::vec2(p.x, p.z), glm::vec2(centre.x, centre.z)) - mean));
    EXPECT_GT(mean, 5.0f);
    EXPECT_LT(mean, 40.0f);
    EXPECT_LT(worst, 0.15f * mean) << "a steady circle, radius " << mean;
    EXPECT_GT(centre.x, 0.0f) << "steering right circles to the right";
    EXPECT_GT(car.car->speed(), 30.0f);
    // Still upright on its wheels.
    EXPECT_GT(glm::dot(car.rigidBody->rotation() * glm::vec3(0, 1, 0), glm::vec3(0, 1, 0)), 0.95f);
}

TEST(CarController, TuningValuesChangeHowItDrives) {
    // Each case runs the same drive twice, with a tuning value low and high.
    struct Case {
        const char* name;
        // Plain function pointers, so the lambdas stored here cannot capture anything; the world
        // and the vehicle come in as arguments.
        void (*set)(CarController&, bool high);
        float (*measure)(DriveWorld&, vehicle::VehicleParts&);
        // False where a higher value should give a smaller result: more brake torque shortens the
        // stop, and a longer shift delay leaves less speed after 4 s.
        bool highIsMore;
    };
    auto speedAfter4s = [](DriveWorld& w, vehicle::VehicleParts& v) {
        v.car->holdInput(1.0f, 0.0f, 0.0f);
        w.simulate(4.0);
        return v.car->speed();
    };
    // The 8 s run-up is the same for both brake settings, so the distance from z0 reflects the
    // braking alone.
    auto stoppingDistance = [](DriveWorld& w, vehicle::VehicleParts& v) {
        v.car->holdInput(1.0f, 0.0f, 0.0f);
        w.simulate(8.0);
        const float z0 = v.rigidBody->position().z;
        v.car->holdInput(0.0f, 0.0f, 1.0f);
        w.simulate(8.0);
        return v.rigidBody->position().z - z0;
    };
    // Down-force presses the car onto the road as it gains speed, so it shows up in the wheel
    // loads added together after 12 s at full throttle.
    auto loadAtSpeed = [](DriveWorld& w, vehicle::VehicleParts& v) {
        v.car->holdInput(1.0f, 0.0f, 0.0f);
        w.simulate(12.0);
        float load = 0.0f;
        for (const auto& s : v.car->wheelStates()) load += s.load;
        return load;
    };
    auto maxSpeed = [](DriveWorld& w, vehicle::VehicleParts& v) {
        v.car->holdInput(1.0f, 0.0f, 0.0f);
        float top = 0.0f;
        w.simulate(20.0, [&] { top = std::max(top, v.car->speed()); });
        return top;
    };
    // The unary plus turns each measuring lambda into a function pointer.
    const Case cases[] = {
        {"engine torque", [](CarController& c, bool h) { c.setEngineTorque(h ? 3000.0f : 1200.0f); }, +speedAfter4s,
         true},
        {"brake torque", [](CarController& c, bool h) { c.setBrakeTorque(h ? 2500.0f : 600.0f); }, +stoppingDistance,
         false},
        {"down-force", [](CarController& c, bool h) { c.setDownForce(h ? 200.0f : 0.0f); }, +loadAtSpeed, true},
        {"top speed", [](CarController& c, bool h) { c.setMaxspeed(h ? 150.0f : 90.0f); }, +maxSpeed, true},
        {"gear-shift delay", [](CarController& c, bool h) { c.setGearShiftingDelay(h ? 1.0f : 0.1f); }, +speedAfter4s,
         false},
        {"vehicle power", [](CarController& c, bool h) { c.power = h ? 1.6f : 0.8f; }, +speedAfter4s, true},
    };
    for (const Case& c : cases) {
        float values[2];
        for (int high = 0; high < 2; ++high) {
            // A new world for each value, so nothing carries over from the low run to the high
            // one. The setting is applied after spawning and before the first step.
            DriveWorld w;
            w.ground();
            auto v = w.spawn(w.garage.vehicles[0], {0, 0.1f, -1500});
            c.set(*v.car, high == 1);
            values[high] = c.measure(w, v);
        }
        // The 2% margin keeps a tiny difference from passing as an effect: against a low result of
        // 100, the high one must be above 102, or below 98 where less is expected.
        if (c.highIsMore) EXPECT_GT(values[1], values[0] * 1.02f) << c.name;
        else EXPECT_LT(values[1], values[0] * 0.98f) << c.name;
    }
}

TEST(CarController, IgnoresThePlayerWhileItCannotControl) {
    DriveWorld w;
    w.ground();
    auto car = w.spawn(w.garage.vehicles[0], {0, 0.1f, 0});
    car.car->canControl = false;  // StopCar
    // The input is held while control is off and is not given again afterwards. Once canControl is
    // true, the same held throttle must move the car.
    car.car->holdInput(1.0f, 0.0f, 0.0f);
    w.simulate(3.0);
    EXPECT_LT(car.car->speed(), 1.0f);
    car.car->canControl = true;  // StartCar
    w.simulate(3.0);
    EXPECT_GT(car.car->speed(), 20.0f);
}

TEST(CarController, SameInputsGiveTheSamePositions) {
    auto run = [] {
        DriveWorld w;
        w.ground();
        auto car = w.spawn(w.garage.vehicles[3], {0, 0.1f, 0}, 30.0f);
        int step = 0;
        w.simulate(15.0, [&] {
            // Time comes from a step counter that starts at 0 in each run, so both runs get
            // identical inputs. They mix throttle, changing steering and, after 12 s, some brake,
            // to bring in more of the car's behaviour than a straight drive would.
            const float t = static_cast<float>(step++) * 0.02f;
            car.car->holdInput(0.8f, std::sin(t * 0.7f), t > 12.0f ? 0.5f : 0.0f);
        });
        return std::pair{car.rigidBody->position(), car.rigidBody->rotation()};
    };
    const auto a = run(), b = run();
    // Exact equality on purpose: with the same inputs, the smallest difference in the order or
    // state of the simulation would show up after 750 steps.
    EXPECT_EQ(a.first, b.first);
    EXPECT_EQ(a.second, b.second);
    EXPECT_GT(glm::length(a.first), 50.0f) << "it did drive";
}

TEST(CarController, BigWheelsPullAsHardAsSmallOnesWhenTheDriveSuitsTheWheel) {
    // The same vehicle on small and on big wheels (a car against a truck's 0.52 m wheels): with
    // the drive meant for one wheel size they accelerate alike, with the torque on the wheel's own
    // radius the big wheels fall behind.
    auto speedAfter3s = [](float driveRadius, const char* style) {
        DriveWorld w;
        w.ground();
        // Set before spawning, because the factory is handed the kit there. A value of 0 makes the
        // torque act on the wheel's own radius.
        w.kit.chassis.driveRadius = driveRadius;
        // A copy, so the style changes for this vehicle alone while its other figures stay the
        // same in all four runs.
        vehicle::VehicleSpec spec = w.garage.vehicles[0];
        spec.style = style;
        auto v = w.spawn(spec, {0, 0.1f, -1500});
        v.car->holdInput(1.0f, 0.0f, 0.0f);
        w.simulate(3.0);
        return v.car->speed();
    };
    const float car = speedAfter3s(0.38f, "sports"), truck = speedAfter3s(0.38f, "truck");
    EXPECT_NEAR(truck, car, 0.1f * car) << "matched drive";
    // Pull is torque divided by radius, so on its own radius a 0.52 m wheel gets about 0.38 / 0.52
    // = 73% of what it gets with a drive radius of 0.38 m.
    EXPECT_LT(speedAfter3s(0.0f, "truck"), 0.85f * speedAfter3s(0.0f, "sports")) << "torque on the wheel's radius";
}
