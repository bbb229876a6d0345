// What the player sees and hears of a car: wheels that steer and spin, and an engine note that
// follows the engine speed.
#include "drive/DriveFixture.h"

#include "engine/audio/Audio.h"
#include "engine/audio/NullSoundDevice.h"
#include "engine/core/GameObject.h"
#include "vehicle/drive/CarController.h"

#include <gtest/gtest.h>

using namespace vehicletest;

TEST(CarController, WheelsSteerAndSpinVisibly) {
    DriveWorld w;
    w.ground();
    vehicle::VehicleParts car =
        vehicle::VehicleFactory::create(w.world(), w.garage.vehicles[0], w.kit);  // with its model
    car.root->transform().setPosition({0, 0.1f, 0});
    const auto& wheels = car.car->wheels();
    ASSERT_EQ(wheels.size(), 4u);
    for (const auto& wh : wheels) ASSERT_NE(wh.visual, nullptr);
    car.car->holdInput(0.6f, 1.0f, 0.0f);
    w.simulate(1.0);
    const glm::quat rear0 = wheels[2].visual->transform().localRotation();
    w.simulate(0.1);
    const glm::quat rear1 = wheels[2].visual->transform().localRotation();
    EXPECT_LT(std::abs(glm::dot(rear0, rear1)), 0.9999f) << "the rear wheel turns as the car rolls";
    // The front wheel's axle turns with the steering (spinning leaves the axle where it is):
    // steered right, the axle's outer end swings back.
    const glm::vec3 axle = wheels[0].visual->transform().localRotation() * glm::vec3(1, 0, 0);
    EXPECT_LT(axle.z, -0.2f) << "steered right";
    EXPECT_NEAR(axle.y, 0.0f, 1e-4f);
    // Sitting on the road: a wheel centre about a radius above the ground.
    EXPECT_NEAR(wheels[3].visual->transform().position().y, wheels[3].radius, 0.12f);
}

TEST(CarController, EngineNoteFollowsTheEngineSpeed) {
    auto& device = engine::Audio::install<engine::NullSoundDevice>();
    {
        DriveWorld w;
        w.ground();
        auto car = w.spawn(w.garage.vehicles[0], {0, 0.1f, 0});
        car.car->setEngineClip(std::make_shared<engine::AudioClip>("engine_loop", std::vector<float>(800, 0.0f), 8000));
        w.simulate(0.5);
        ASSERT_EQ(device.activeVoices().size(), 1u);
        const float idle = device.activeVoices()[0].pitch;
        car.car->holdInput(1.0f, 0.0f, 0.0f);
        w.simulate(2.0);
        ASSERT_EQ(device.activeVoices().size(), 1u);
        EXPECT_GT(device.activeVoices()[0].pitch, idle + 0.3f);
        EXPECT_TRUE(device.activeVoices()[0].loop);
        car.root->setActive(false);
        EXPECT_TRUE(device.activeVoices().empty()) << "a switched-off car is silent";
    }
    engine::Audio::setDevice(nullptr);
}
