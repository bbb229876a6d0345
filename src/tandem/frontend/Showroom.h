#pragma once
// The garage's 3D showroom, a root object of the menu scene beside the canvas: a dark hall with
// a lit floor, the turntable the vehicles stand on, every garage vehicle built at showroom size
// (all hidden; the garage page shows one), key and rim lights, and the showroom camera (the menu
// scene's only 3D camera, disabled until the garage page shows).

#include "vehicle/VehicleSpec.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class GameObject;
class World;
namespace render {
class Camera;
}
}  // namespace engine

namespace tandem {

struct ShowroomParts {
    engine::GameObject* root = nullptr;        ///< "UpgradeEnvironment"
    engine::GameObject* baseObject = nullptr;  ///< the turntable; its local y rests at Upgrade::kBaseUpY
    engine::render::Camera* camera = nullptr;  ///< at kNearCamPosition, disabled
    std::vector<engine::GameObject*> cars;     ///< one hidden model per vehicle, in garage order
};

/// Metres of a catalogue vehicle to showroom units: every vehicle at the same scale, so a bus
/// looks bigger than a hatchback (the far camera frames the big ones).
inline constexpr float kShowroomScale = 3.0f;
/// Where the turntable stands (world): far enough in front of the far camera (Upgrade's
/// kFarCamPosition) that a bus fits its view, and just below the middle of it.
inline constexpr glm::vec3 kShowroomOrigin{0.0f, 3.0f, -12.0f};
/// The camera's usual pose (world; the garage records it at its first start and returns to it).
inline constexpr glm::vec3 kNearCamPosition{0.0f, 10.0f, 7.0f};
inline constexpr glm::vec3 kNearCamRotation{14.0f, -180.0f, 0.0f};
/// Degrees per second the vehicle turns on the turntable.
inline constexpr float kTurntableDegreesPerSecond = 9.0f;

/// Builds the showroom with one model per vehicle of `vehicles` (at most 30 are used).
ShowroomParts BuildShowroom(engine::World& world, const std::vector<vehicle::VehicleSpec>& vehicles);

}  // namespace tandem
