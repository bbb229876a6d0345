#include "vehicle/VehicleLayout.h"

#include <algorithm>

namespace vehicle {

BodyKind VehicleLayout::kindOf(const std::string& s) {
    if (s == "suv" || s == "jeep" || s == "van" || s == "ambulance" || s == "pickup") return BodyKind::Tall;
    if (s == "truck" || s == "towtruck" || s == "dumptruck") return BodyKind::Truck;
    if (s == "bus" || s == "coach") return BodyKind::Bus;
    if (s == "tractor") return BodyKind::Tractor;
    if (s == "monster") return BodyKind::Monster;
    return BodyKind::Car;
}

VehicleLayout VehicleLayout::compute(const VehicleSpec& spec, const ChassisSettings& chassis) {
    VehicleLayout l;
    l.kind = kindOf(spec.style);
    l.size = spec.size;
    const float w = spec.size.x, h = spec.size.y, len = spec.size.z;
    float r = 0.34f, wheelbaseShare = 0.62f;
    switch (l.kind) {
        case BodyKind::Car: r = std::clamp(h * 0.26f, 0.3f, 0.38f); break;
        case BodyKind::Tall:
            r = 0.4f;
            wheelbaseShare = 0.64f;
            break;
        case BodyKind::Truck:
            r = 0.52f;
            wheelbaseShare = 0.68f;
            break;
        case BodyKind::Bus:
            r = 0.52f;
            wheelbaseShare = 0.66f;
            break;
        case BodyKind::Tractor:
            r = 0.45f;
            wheelbaseShare = 0.56f;
            break;
        case BodyKind::Monster:
            r = std::clamp(h * 0.3f, 0.55f, 0.8f);
            wheelbaseShare = 0.6f;
            l.allWheelDrive = true;
            break;
    }
    l.frontRadius = r;
    l.rearRadius = l.kind == BodyKind::Tractor ? std::min(h * 0.33f, 0.85f) : r;
    l.wheelWidth = std::clamp(w * 0.14f, 0.22f, 0.5f);
    if (l.kind == BodyKind::Monster || l.kind == BodyKind::Tractor) l.wheelWidth = std::clamp(w * 0.2f, 0.3f, 0.55f);
    l.track = w - l.wheelWidth;  // tyres flush with the vehicle's full width
    l.frontAxle = len * wheelbaseShare * 0.5f + (l.kind == BodyKind::Bus ? len * 0.05f : 0.0f);
    l.rearAxle = -len * wheelbaseShare * 0.5f;
    l.clearance = l.kind == BodyKind::Monster ? l.frontRadius * 1.2f : std::max(l.frontRadius * 0.55f, 0.18f);

    // The collision box: the body from its clearance to the roof, a little inside the wheels' ends.
    const float boxH = std::max(h - l.clearance, 0.4f);
    l.colliderSize = {w, boxH, len};
    l.colliderCenter = {0.0f, l.clearance + boxH * 0.5f, 0.0f};
    // A low centre of mass keeps the car on its wheels in hard turns.
    l.centerOfMass = {0.0f, std::max(l.colliderCenter.y + chassis.centreOfMassHeight * h, l.frontRadius * 0.8f), 0.0f};

    // Springs rest about a third compressed, so the tyres touch y = 0 at rest.
    const float travel = chassis.suspensionTravel;
    const float restDrop = travel * 0.67f;
    const float x = l.track * 0.5f;
    l.mounts[0] = {-x, l.frontRadius + restDrop, l.frontAxle};
    l.mounts[1] = {x, l.frontRadius + restDrop, l.frontAxle};
    l.mounts[2] = {-x, l.rearRadius + restDrop, l.rearAxle};
    l.mounts[3] = {x, l.rearRadius + restDrop, l.rearAxle};

    // Hooks at door-handle height: high enough that the sagging chain clears the road.
    const float hookY = l.clearance + std::min(boxH * 0.65f, 1.0f);
    l.hookLeft = {-w * 0.5f - 0.05f, hookY, 0.0f};
    l.hookRight = {w * 0.5f + 0.05f, hookY, 0.0f};
    l.labelAnchor = {0.0f, h + 0.7f, 0.0f};
    return l;
}

}  // namespace vehicle
