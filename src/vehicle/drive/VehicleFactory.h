#pragma once
// Builds a drivable vehicle from a catalogue entry: a root object named after the vehicle whose
// first child "Body" is the drivable body (RigidBody, box collider, CarController, and the AI
// driver or autopilot when asked), with the model, the four wheels, the chain hooks on both
// flanks ("ChainHookLeft", "ChainHookRight") and the name-label anchor ("NameLabel") under it.

#include "vehicle/KitSettings.h"
#include "vehicle/VehicleLayout.h"
#include "vehicle/VehicleSpec.h"

#include <string>

namespace engine {
class GameObject;
class Transform;
class World;
}  // namespace engine
namespace engine::physics {
class RigidBody;
}

namespace vehicle {

class CarController;
class AICarController;
class Autopilot;

struct VehicleOptions {
    bool ai = false;         ///< adds an AICarController (held until released)
    bool autopilot = false;  ///< adds an Autopilot (off until engaged)
    bool model = true;       ///< the visual model (needs the render module; skipped without it)
    int layer = 0;           ///< physics and camera layer of the whole vehicle
    std::string name;        ///< root name; the catalogue name when empty
};

struct VehicleParts {
    engine::GameObject* root = nullptr;
    engine::GameObject* body = nullptr;  ///< the drivable body, first child of root
    engine::physics::RigidBody* rigidBody = nullptr;
    CarController* car = nullptr;
    AICarController* ai = nullptr;
    Autopilot* autopilot = nullptr;
    engine::GameObject* chainHookLeft = nullptr;
    engine::GameObject* chainHookRight = nullptr;
    engine::GameObject* nameLabel = nullptr;
    VehicleLayout layout;
};

class VehicleFactory {
public:
    /// Creates the vehicle (active, at the origin heading +z) under parent.
    static VehicleParts create(engine::World& world, const VehicleSpec& spec, const KitSettings& kit,
                               const VehicleOptions& options = {}, engine::Transform* parent = nullptr);
    /// The parts of a vehicle made by create (after instantiate, for instance); empty when the
    /// object is not one.
    static VehicleParts find(engine::GameObject& root);
};

}  // namespace vehicle
