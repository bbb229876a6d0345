#pragma once
// Procedural low-poly models of the catalogue vehicles: body, cabin with windows, wheels with
// rims, lights, bumpers and style extras (light bar, taxi sign, cargo box, dump bed...), in the
// vehicle's colours and proportions. Built under the drivable body; the wheels are separate
// objects the CarController turns and spins.

#include "vehicle/VehicleLayout.h"
#include "vehicle/VehicleSpec.h"

#include "engine/render/Mesh.h"

#include <array>

namespace engine {
class GameObject;
class Transform;
class World;
}  // namespace engine

namespace vehicle::model {

struct ModelParts {
    engine::GameObject* body = nullptr;    ///< the shell (body, cabin, trim), one mesh
    engine::GameObject* lights = nullptr;  ///< head and tail lights (emissive)
    /// Wheel objects: front-left, front-right, rear-left, rear-right, each centred on its axle.
    std::array<engine::GameObject*, 4> wheels{};
};

/// The shell of a vehicle as one vertex-coloured mesh (y = 0 at the road).
engine::render::Mesh bodyMesh(const VehicleSpec& spec, const VehicleLayout& layout);
/// Head and tail lights (and light bars) as one mesh, coloured for an emissive material.
engine::render::Mesh lightsMesh(const VehicleSpec& spec, const VehicleLayout& layout);
/// A wheel: tyre, rim and hub around the x axis, centred on the origin.
engine::render::Mesh wheelMesh(float radius, float width, const glm::vec3& rimColor);

/// Builds the model under `parent` (the drivable body).
ModelParts build(engine::World& world, engine::Transform& parent, const VehicleSpec& spec, const VehicleLayout& layout);

/// Gives a chain link its look: a dark metal capsule along z.
void addChainLinkVisual(engine::GameObject& link, float length, float radius);

}  // namespace vehicle::model
