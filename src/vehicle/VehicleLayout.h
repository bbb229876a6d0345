#pragma once
// Where the parts of a catalogue vehicle go, in its drivable body's space (x right, y up,
// z forward; y = 0 is the road under the wheels at rest): wheels and suspension mounts, the
// body's collision box, the chain hooks on both sides and the name-label anchor. Derived from
// the vehicle's style and size; shared by the physical set-up and the visual model.

#include "vehicle/KitSettings.h"
#include "vehicle/VehicleSpec.h"

#include <glm/glm.hpp>

#include <array>

namespace vehicle {

/// The broad shape family of a style.
enum class BodyKind { Car, Tall, Truck, Bus, Tractor, Monster };

struct VehicleLayout {
    BodyKind kind = BodyKind::Car;
    glm::vec3 size{1.9f, 1.4f, 4.5f};
    float frontRadius = 0.34f;
    float rearRadius = 0.34f;
    float wheelWidth = 0.26f;
    float track = 1.6f;       ///< distance between left and right wheel centres
    float frontAxle = 1.4f;   ///< z of the front wheels
    float rearAxle = -1.4f;   ///< z of the rear wheels
    float clearance = 0.25f;  ///< bottom of the body above the road
    glm::vec3 colliderCenter{0.0f};
    glm::vec3 colliderSize{1.0f};
    glm::vec3 centerOfMass{0.0f};
    /// Suspension tops: front-left, front-right, rear-left, rear-right.
    std::array<glm::vec3, 4> mounts{};
    glm::vec3 hookLeft{0.0f};  ///< chain hook on the left flank
    glm::vec3 hookRight{0.0f};
    glm::vec3 labelAnchor{0.0f};
    bool allWheelDrive = false;

    static VehicleLayout compute(const VehicleSpec& spec, const ChassisSettings& chassis);
    static BodyKind kindOf(const std::string& style);
};

}  // namespace vehicle
