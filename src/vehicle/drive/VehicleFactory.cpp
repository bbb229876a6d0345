/*
 * Assembles a vehicle as a root object with one body below it, and finds the parts of such a
 * vehicle again. create computes the layout first, because the collider, centre of mass, wheels,
 * hooks and label all take their places from it. find has no stored record to go by: it relies on
 * the body being the root's first child and on the child names that create gives, so both must
 * change together.
 */
#include "vehicle/drive/VehicleFactory.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "vehicle/drive/AICarController.h"
#include "vehicle/drive/Autopilot.h"
#include "vehicle/drive/CarController.h"

#include "vehicle/model/VehicleModel.h"

namespace vehicle {

VehicleParts VehicleFactory::create(engine::World& world, const VehicleSpec& spec, const KitSettings& kit,
                                    const VehicleOptions& options, engine::Transform* parent) {
    VehicleParts p;
    p.layout = VehicleLayout::compute(spec, kit.chassis);
    const VehicleLayout& l = p.layout;
    world.beginBuild();
    engine::GameObject& root = world.createObject(options.name.empty() ? spec.name : options.name, parent);
    engine::GameObject& body = world.createObject("Body", &root.transform());
    p.root = &root;
    p.body = &body;

    auto& rb = body.addComponent<engine::physics::RigidBody>();
    rb.setMass(spec.mass);
    rb.setSleepEnabled(false);
    rb.setAngularDrag(0.1f);
    rb.setCenterOfMass(l.centerOfMass);
    rb.setInterpolation(engine::physics::Interpolation::Interpolate);
    p.rigidBody = &rb;
    auto& box = body.addComponent<engine::physics::BoxCollider>();
    box.setSize(l.colliderSize);
    box.setCenter(l.colliderCenter);
    box.setFriction(0.3f);  // the body scrapes along walls rather than sticking to them

    auto& car = body.addComponent<CarController>();
    car.chassis = kit.chassis;
    // Scales the car's own copy of the chassis settings; the kit stays as it is for the next
    // vehicle. A kit grip of 1.2 and a spec grip of 0.9 give 1.08.
    car.chassis.grip *= spec.grip;
    car.power = spec.power;
    EngineTuning t = kit.tuning;
    t.topSpeed = spec.topSpeed;
    car.setTuning(t);
    p.car = &car;

    model::ModelParts model;
    if (options.model) model = model::build(world, body.transform(), spec, l);
    // Wheel order is front left, front right, rear left, rear right, as in the mounts and the
    // model's wheels: index below 2 means front, an even index means left.
    for (int i = 0; i < 4; ++i) {
        WheelSetup w;
        w.mount = l.mounts[static_cast<std::size_t>(i)];
        w.radius = i < 2 ? l.frontRadius : l.rearRadius;
        w.steer = i < 2;
        w.drive = i >= 2 || l.allWheelDrive;
        w.handbrake = i >= 2;
        w.leftSide = i % 2 == 0;
        w.visual = model.wheels[static_cast<std::size_t>(i)];
        car.addWheel(w);
    }

    if (options.ai) {
        auto& ai = body.addComponent<AICarController>();
        ai.settings = kit.driver;
        ai.maxSpeed = kit.driver.maxSpeed;
        p.ai = &ai;
    }
    if (options.autopilot) {
        auto& ap = body.addComponent<Autopilot>();
        ap.settings = kit.driver;
        // The kit's grip before spec.grip is applied, unlike the grip the car itself drives with.
        ap.raceReferenceGrip = kit.chassis.grip;
        p.autopilot = &ap;
    }

    auto point = [&](const char* name, const glm::vec3& at) {
        engine::GameObject& o = world.createObject(name, &body.transform());
        o.transform().setLocalPosition(at);
        return &o;
    };
    p.chainHookLeft = point("ChainHookLeft", l.hookLeft);
    p.chainHookRight = point("ChainHookRight", l.hookRight);
    p.nameLabel = point("NameLabel", l.labelAnchor);
    // Runs after the model, hooks and label exist, so the layer reaches them too.
    root.setLayerRecursively(options.layer);
    world.endBuild();
    return p;
}

// A CarController on the first child is what marks a vehicle; without one the result is empty. The
// layout is not recovered and keeps its default values.
VehicleParts VehicleFactory::find(engine::GameObject& root) {
    VehicleParts p;
    if (root.transform().childCount() == 0) return p;
    engine::GameObject& body = root.transform().child(0)->gameObject();
    p.car = body.getComponent<CarController>();
    if (!p.car) return VehicleParts{};
    p.root = &root;
    p.body = &body;
    p.rigidBody = body.getComponent<engine::physics::RigidBody>();
    p.ai = body.getComponent<AICarController>();
    p.autopilot = body.getComponent<Autopilot>();
    auto child = [&](const char* n) {
        engine::Transform* t = body.transform().findChild(n);
        return t ? &t->gameObject() : nullptr;
    };
    p.chainHookLeft = child("ChainHookLeft");
    p.chainHookRight = child("ChainHookRight");
    p.nameLabel = child("NameLabel");
    return p;
}

}  // namespace vehicle
