// Procedural models of every catalogue vehicle: they fit the catalogue size, stand on their
// wheels, and carry the parts the game looks for.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "vehicle/KitSettings.h"
#include "vehicle/model/VehicleModel.h"
#include "vehicle/VehicleLayout.h"
#include "vehicle/VehicleSpec.h"

#include <gtest/gtest.h>

using namespace vehicle;

namespace {
// Reads both shipped vehicle lists into one and runs each entry through VehicleLayout::compute and
// model::bodyMesh, comparing the mesh bounds and layout points with the size in its spec. That
// test works on plain data and needs no engine. The other test builds real objects in a world and
// checks their renderers, their parents and the order of the wheels. Layout always comes first,
// since both mesh and objects are made from it.
std::vector<VehicleSpec> allVehicles() {
    std::vector<VehicleSpec> out;
    for (const char* file : {TD_SOURCE_ASSET_DIR "/vehicles/garage.json", TD_SOURCE_ASSET_DIR "/vehicles/ai.json"}) {
        VehicleCatalogue c;
        std::string error;
        // A fatal check cannot be used in a function that returns a value. If a file fails to
        // load, the test is marked as failed but the vehicles of the other file are still
        // examined.
        EXPECT_TRUE(VehicleCatalogue::load(file, c, error)) << error;
        out.insert(out.end(), c.vehicles.begin(), c.vehicles.end());
    }
    return out;
}
}  // namespace

TEST(VehicleModel, EveryCatalogueVehicleFitsItsSizeAndStandsOnItsWheels) {
    const ChassisSettings chassis;
    for (const VehicleSpec& spec : allVehicles()) {
        const VehicleLayout l = VehicleLayout::compute(spec, chassis);
        const auto body = model::bodyMesh(spec, l);
        ASSERT_GT(body.triangleCount(), 20u) << spec.name;
        const auto& b = body.bounds();
        EXPECT_LE(b.max.x, spec.size.x * 0.5f + 0.01f) << spec.name;
        EXPECT_GE(b.min.x, -spec.size.x * 0.5f - 0.01f) << spec.name;
        // Length is checked as a span, so the shell need not be centred on z. A car 4 m long may
        // measure from 3.8 m to 4.2 m.
        EXPECT_LE(b.max.z - b.min.z, spec.size.z + 0.2f) << spec.name << " (bumpers and a spare wheel may stand out)";
        EXPECT_GE(b.max.z - b.min.z, spec.size.z * 0.95f) << spec.name;
        EXPECT_NEAR(b.max.y, spec.size.y, 0.3f) << spec.name << " roof (light bars and signs on top)";
        EXPECT_GT(b.min.y, 0.0f) << spec.name << " the shell clears the road";
        // Vertex colours: the body colour is used.
        bool bodyColour = false;
        const auto want = engine::render::toBytes(engine::render::Color(spec.bodyColor, 1.0f));
        // One vertex with exactly these bytes is enough; the other vertices may have different
        // colours.
        for (const auto& v : body.vertices()) bodyColour = bodyColour || v.color == want;
        EXPECT_TRUE(bodyColour) << spec.name;

        // Wheels: inside the length, touching the road when the springs rest about a third in.
        for (int i = 0; i < 4; ++i) {
            const glm::vec3 m = l.mounts[static_cast<std::size_t>(i)];
            // Mounts 0 and 1 are the front pair, 2 and 3 the rear pair, and each pair has its own
            // radius.
            const float r = i < 2 ? l.frontRadius : l.rearRadius;
            EXPECT_LT(std::abs(m.z) + r, spec.size.z * 0.5f + 0.05f) << spec.name;
            // From the mount, go down the part of the spring still extended, then one radius, and
            // the tyre's bottom must be at road height. With 0.3 m of travel and a 0.35 m radius,
            // the mount has to be at 0.201 + 0.35 = 0.551 m.
            EXPECT_NEAR(m.y - chassis.suspensionTravel * 0.67f - r, 0.0f, 1e-4f) << spec.name;
        }
        // Hooks outside the flanks; the label above the roof; the collider under the roof.
        EXPECT_GT(l.hookRight.x, spec.size.x * 0.5f);
        EXPECT_LT(l.hookLeft.x, -spec.size.x * 0.5f);
        EXPECT_GT(l.labelAnchor.y, spec.size.y);
        EXPECT_LT(l.centerOfMass.y, l.colliderCenter.y) << spec.name << " low centre of mass";
    }
}

TEST(VehicleModel, BuildsShellLightsAndFourWheelObjects) {
    engine::Engine e(std::make_unique<engine::VirtualClock>());
    auto& body = e.world().createObject("Body");
    VehicleSpec spec;
    spec.style = "police";
    const auto parts = model::build(e.world(), body.transform(), spec, VehicleLayout::compute(spec, ChassisSettings{}));
    ASSERT_NE(parts.body, nullptr);
    EXPECT_NE(parts.body->getComponent<engine::render::MeshRenderer>(), nullptr);
    EXPECT_NE(parts.lights->getComponent<engine::render::MeshRenderer>(), nullptr);
    EXPECT_FALSE(parts.lights->getComponent<engine::render::MeshRenderer>()->sharedMaterial()->lit) << "lamps glow";
    for (auto* w : parts.wheels) {
        ASSERT_NE(w, nullptr);
        // Being direct children of the body, the wheels have local positions in its frame, which
        // the left and front checks below rely on: left is -x and front is +z.
        EXPECT_EQ(w->transform().parent(), &body.transform());
    }
    EXPECT_LT(parts.wheels[0]->transform().localPosition().x, 0.0f) << "front-left first";
    EXPECT_GT(parts.wheels[0]->transform().localPosition().z, parts.wheels[2]->transform().localPosition().z);
}
