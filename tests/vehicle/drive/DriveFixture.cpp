/*
 * Sets up headless driving scenes: it loads the kit settings and two vehicle catalogues, lays flat
 * ground, places vehicles through the factory and steps the engine. spawnAi and spawnPlayer each
 * switch on one option and pass through spawn, which creates the vehicle first and then positions
 * it. The settings and catalogues are read at spawn time, so a test that alters them must do so
 * beforehand. Nothing moves until simulate runs frames of kStep seconds each.
 */
#include "drive/DriveFixture.h"

#include "vehicle/drive/AICarController.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "vehicle/drive/CarController.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vehicletest {

DriveWorld::DriveWorld() : test(kStep), physics(test.engine.addSubsystem<engine::physics::PhysicsWorld>()) {
    std::string error;
    // EXPECT records a failed load but lets the constructor go on, so a test carries on after it
    // with whatever was loaded.
    EXPECT_TRUE(vehicle::KitSettings::load(TD_SOURCE_ASSET_DIR "/vehicles/kit.json", kit, error)) << error;
    EXPECT_TRUE(vehicle::VehicleCatalogue::load(TD_SOURCE_ASSET_DIR "/vehicles/garage.json", garage, error)) << error;
    EXPECT_TRUE(vehicle::VehicleCatalogue::load(TD_SOURCE_ASSET_DIR "/vehicles/ai.json", ai, error)) << error;
}

engine::GameObject& DriveWorld::ground(float size) {
    // A triangle mesh: ray casts against triangles are exact, while Bullet's ray test against a
    // box of hundreds of metres drifts by decimetres away from the box's centre.
    engine::GameObject& g = world().createObject("ground");
    auto data = std::make_shared<engine::physics::MeshShapeData>();
    const float h = size * 0.5f;
    data->vertices = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
    // Both triangles are wound so that their normals point up. For 0, 2, 1 the edges (2h, 0, 2h)
    // and (2h, 0, 0) have a cross product along +y.
    data->indices = {0, 2, 1, 0, 3, 2};
    auto& mesh = g.addComponent<engine::physics::MeshCollider>();
    mesh.setMesh(data);
    mesh.setFriction(0.8f);
    return g;
}

vehicle::VehicleParts DriveWorld::spawn(const vehicle::VehicleSpec& spec, const glm::vec3& pos, float yawDeg,
                                        vehicle::VehicleOptions options) {
    options.model = false;  // headless: no meshes needed
    vehicle::VehicleParts v = vehicle::VehicleFactory::create(world(), spec, kit, options);
    v.root->transform().setPosition(pos);
    v.root->transform().setEulerAngles({0.0f, yawDeg, 0.0f});
    return v;
}

vehicle::VehicleParts DriveWorld::spawnAi(std::size_t index, const glm::vec3& pos, vehicle::Route route, float maxSpeed,
                                          float yawDeg, vehicle::VehicleOptions options) {
    // This has to be set before spawn, because the lines below use the controller that the factory
    // attaches for it. An index past the end of the catalogue throws from at().
    options.ai = true;
    vehicle::VehicleParts v = spawn(ai.vehicles.at(index), pos, yawDeg, options);
    v.ai->setRoute(std::move(route));
    v.ai->maxSpeed = maxSpeed;
    return v;
}

vehicle::VehicleParts DriveWorld::spawnPlayer(std::size_t index, const glm::vec3& pos, float yawDeg,
                                              vehicle::VehicleOptions options) {
    options.autopilot = true;
    return spawn(garage.vehicles.at(index), pos, yawDeg, options);
}

void DriveWorld::simulate(double seconds) {
    // Adding 0.5 rounds to the nearest step, so a quotient just under a whole number does not lose
    // one: 3.9 s gives 195 steps.
    const int steps = static_cast<int>(seconds / kStep + 0.5);
    for (int i = 0; i < steps; ++i) test.engine.frame();
}

vehicle::Route stadium(float straight, float radius, float spacing) {
    std::vector<glm::vec3> pts;
    auto arc = [&](glm::vec2 centre, float from) {
        // Half a circle is cut into pieces of about the given spacing, but at least 8. Radius 40
        // at spacing 2 gives 62 pieces and 63 points, as both ends are included.
        const int n = std::max(8, static_cast<int>(3.14159f * radius / spacing));
        for (int i = 0; i <= n; ++i) {
            const float a = from - 3.14159265f * static_cast<float>(i) / static_cast<float>(n);
            pts.emplace_back(centre.x + radius * std::cos(a), 0.0f, centre.y + radius * std::sin(a));
        }
    };
    // This stops short of z = straight because the arc that follows adds that point itself.
    for (float z = 0.0f; z < straight; z += spacing) pts.emplace_back(0.0f, 0.0f, z);
    arc({radius, straight}, 3.14159265f);  // top: from (0, straight) round to (2r, straight)
    for (float z = straight; z > 0.0f; z -= spacing) pts.emplace_back(2.0f * radius, 0.0f, z);
    arc({radius, 0.0f}, 0.0f);  // bottom: from (2r, 0) back to (0, 0)
    // The last arc point falls back on the origin, where the route began. A closed route joins its
    // last point to its first, so the repeat is dropped.
    pts.pop_back();
    return vehicle::Route(std::move(pts), true);
}

float speedOf(const vehicle::VehicleParts& v) { return v.car->speed(); }

}  // namespace vehicletest
