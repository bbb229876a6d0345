#include "tandem/frontend/Showroom.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shapes.h"
#include "engine/tween/Tween.h"
#include "tandem/frontend/Upgrade.h"
#include "vehicle/KitSettings.h"
#include "vehicle/model/VehicleModel.h"
#include "vehicle/VehicleLayout.h"

#include <algorithm>

namespace tandem {

namespace r = engine::render;

namespace {

constexpr int kMaxVehicles = 30;  // the length of the ownership string
constexpr float kTurntableRadius = 10.0f;

engine::GameObject& meshObject(engine::World& world, engine::Transform& parent, const char* name, r::Mesh mesh,
                               r::MaterialPtr material, glm::vec3 at) {
    engine::GameObject& o = world.createObject(name, &parent);
    o.transform().setLocalPosition(at);
    o.addComponent<r::MeshRenderer>(r::share(std::move(mesh)), std::move(material));
    return o;
}

void buildHall(engine::World& world, engine::Transform& root) {
    auto floor = r::makeMaterial(r::hexColor(0x2b3140), "showroom floor");
    floor->specular = 0.35f;
    meshObject(world, root, "Floor", r::shapes::plane({260.0f, 260.0f}, 8), floor, {0.0f, 0.0f, 0.0f});
    // A ring of light on the floor round the turntable, as showroom floors have.
    auto glow = r::makeMaterial(r::hexColor(0x35c8ff), "showroom glow");
    glow->lit = false;
    meshObject(world, root, "FloorRing", r::shapes::cylinder(kTurntableRadius + 0.9f, 0.06f, 48), glow,
               {0.0f, 0.03f, 0.0f});
    auto wall = r::makeMaterial(r::hexColor(0x1d2332), "showroom wall");
    wall->doubleSided = true;
    // Its bottom cap lies under the floor, not in it.
    meshObject(world, root, "Wall", r::shapes::cylinder(110.0f, 90.0f, 40), wall, {0.0f, 44.0f, 0.0f});
    // Light strips along the back wall give the dark hall depth.
    auto strip = r::makeMaterial(r::hexColor(0xd7e6ff), "showroom strip");
    strip->lit = false;
    for (int i = -3; i <= 3; ++i)
        meshObject(world, root, "Strip", r::shapes::box({2.6f, 30.0f, 0.4f}), strip,
                   {static_cast<float>(i) * 18.0f, 30.0f, -80.0f});
}

engine::GameObject& buildTurntable(engine::World& world, engine::Transform& root) {
    // The mount sits so that the turntable's resting local height puts its top on the floor.
    engine::GameObject& mount = world.createObject("TurntableMount", &root.gameObject().transform());
    mount.transform().setLocalPosition({0.0f, -Upgrade::kBaseUpY, 0.0f});
    engine::GameObject& base = world.createObject("baseObject", &mount.transform());
    base.transform().setLocalPosition({0.0f, Upgrade::kBaseUpY, 0.0f});
    auto metal = r::makeMaterial(r::hexColor(0x353a46), "turntable");
    metal->specular = 0.25f;
    meshObject(world, base.transform(), "Plate", r::shapes::cylinder(kTurntableRadius, 0.5f, 48), metal,
               {0.0f, 0.0f, 0.0f});
    auto rim = r::makeMaterial(r::hexColor(0x9fe8ff), "turntable rim");
    rim->lit = false;
    // Slightly wider and lower than the plate: only its edge shows, as a lit band.
    meshObject(world, base.transform(), "Rim", r::shapes::cylinder(kTurntableRadius + 0.2f, 0.3f, 48), rim,
               {0.0f, 0.0f, 0.0f});
    return base;
}

void buildLights(engine::World& world, engine::Transform& root) {
    engine::GameObject& key = world.createObject("KeyLight", &root);
    key.transform().setEulerAngles({50.0f, 150.0f, 0.0f});
    auto& sun = key.addComponent<r::Light>(r::LightType::Directional);
    sun.color = r::hexColor(0xfff1dc);
    sun.intensity = 1.3f;
    struct Lamp {
        const char* name;
        glm::vec3 at;
        std::uint32_t color;
        float intensity;
    };
    // Two coloured lamps round the turntable give the hall its glow; the key light does the rest.
    for (const Lamp& l : {Lamp{"RimLightLeft", {-16.0f, 9.0f, -6.0f}, 0x4fb8ff, 2.2f},
                          Lamp{"RimLightRight", {16.0f, 9.0f, -6.0f}, 0xffa04a, 2.0f}}) {
        engine::GameObject& o = world.createObject(l.name, &root);
        o.transform().setLocalPosition(l.at);
        auto& lamp = o.addComponent<r::Light>(r::LightType::Point);
        lamp.color = r::hexColor(l.color);
        lamp.intensity = l.intensity;
        lamp.range = 34.0f;
    }
}

engine::GameObject& buildCar(engine::World& world, engine::Transform& spinner, const vehicle::VehicleSpec& spec,
                             const vehicle::ChassisSettings& chassis, int index) {
    engine::GameObject& car = world.createObject("Car_" + std::to_string(index), &spinner);
    car.transform().setLocalScale(glm::vec3(kShowroomScale));
    car.transform().setLocalPosition({0.0f, 0.25f, 0.0f});  // on the plate's top
    vehicle::model::build(world, car.transform(), spec, vehicle::VehicleLayout::compute(spec, chassis));
    car.setActive(false);
    return car;
}

}  // namespace

ShowroomParts BuildShowroom(engine::World& world, const std::vector<vehicle::VehicleSpec>& vehicles) {
    ShowroomParts parts;
    engine::GameObject& root = world.createObject("UpgradeEnvironment");
    root.transform().setPosition(kShowroomOrigin);
    parts.root = &root;
    buildHall(world, root.transform());
    engine::GameObject& base = buildTurntable(world, root.transform());
    parts.baseObject = &base;
    buildLights(world, root.transform());

    // The vehicles turn slowly on a child of the turntable, so the turntable's own moves stay
    // plain up and down.
    engine::GameObject& spinner = world.createObject("Spinner", &base.transform());
    spinner.transform().setLocalEulerAngles({0.0f, -35.0f, 0.0f});
    engine::Tween::value(spinner, -35.0f, 325.0f, 360.0f / kTurntableDegreesPerSecond,
                         [t = &spinner.transform()](float yaw) {
                             t->setLocalEulerAngles({0.0f, yaw, 0.0f});
                         })
        .loop(engine::LoopKind::Loop);

    const vehicle::ChassisSettings chassis;
    const int count = std::min(static_cast<int>(vehicles.size()), kMaxVehicles);
    for (int i = 0; i < count; ++i)
        parts.cars.push_back(&buildCar(world, spinner.transform(), vehicles[static_cast<std::size_t>(i)], chassis, i));

    engine::GameObject& camObj = world.createObject("ShowroomCamera", &root.transform());
    camObj.transform().setPosition(kNearCamPosition);
    camObj.transform().setLocalEulerAngles(kNearCamRotation);
    auto& cam = camObj.addComponent<r::Camera>();
    cam.fieldOfView = 50.0f;
    cam.nearClipPlane = 0.5f;
    cam.farClipPlane = 400.0f;
    cam.clearFlags = r::ClearFlags::SolidColor;
    cam.backgroundColor = r::hexColor(0x141925);
    cam.depth = 1.0f;  // over any backdrop camera of the scene: the showroom is the garage's picture
    cam.setEnabled(false);
    parts.camera = &cam;
    return parts;
}

}  // namespace tandem
