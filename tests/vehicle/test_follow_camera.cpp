// The follow camera settles behind and above its target and keeps looking at it.
#include "engine/core/TestWorld.h"
#include "vehicle/FollowCamera.h"

#include <gtest/gtest.h>

TEST(FollowCamera, SettlesBehindTheTargetAndFollowsItsTurns) {
    enginetest::TestEngine te;
    auto& car = te.world().createObject("car");
    auto& camObj = te.world().createObject("camera");
    auto& cam = camObj.addComponent<vehicle::FollowCamera>();
    cam.settings.distance = 8.0f;
    cam.settings.height = 3.0f;
    cam.setTarget(&car);
    te.frames(2);
    EXPECT_NEAR(glm::distance(camObj.transform().position(), glm::vec3(0, 3, -8)), 0.0f, 0.05f);
    // Looking towards the car: its forward points at the target's side.
    EXPECT_GT(glm::dot(camObj.transform().forward(), glm::vec3(0, 0, 1)), 0.9f);

    // The car turns to face +x and drives on; the camera swings round behind it.
    car.transform().setEulerAngles({0, 90, 0});
    for (int i = 0; i < 240; ++i) {
        car.transform().translate({10.0f / 60.0f, 0, 0});
        te.frames(1);
    }
    const glm::vec3 rel = camObj.transform().position() - car.transform().position();
    EXPECT_LT(rel.x, -6.0f) << "behind a car heading +x";
    EXPECT_NEAR(rel.y, 3.0f, 0.2f);

    cam.setTarget(nullptr);
    const glm::vec3 stay = camObj.transform().position();
    car.transform().translate({100, 0, 0});
    te.frames(5);
    EXPECT_EQ(camObj.transform().position(), stay);
}
