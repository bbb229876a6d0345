/*
 * Builds a Bullet capsule and its volume from a radius, a full height and an axis. Both go through
 * scaled(), so shape and volume agree on the world size, and each setter calls shapeChanged to
 * have the shape rebuilt.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/physics/Convert.h"

namespace engine::physics {

namespace {
// Radius and full height in world units: the axis scales the height, the other two the radius.
void scaled(float radius, float height, int axis, const glm::vec3& scale, float& r, float& h) {
    const float a = scale[axis];
    // Takes the larger cross scale, as a capsule stays round. Radius 0.5 and height 2 along Y with
    // scale (2, 1, 1) give r = 1 and h = 2: a sphere.
    const float o = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    r = std::max(1e-4f, radius * o);
    h = std::max(2.0f * r, height * a);
}
}  // namespace

void CapsuleCollider::setRadius(float r) {
    radius_ = std::max(1e-4f, std::abs(r));
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    // Kept even if shorter than the caps; scaled() raises it to 2r on use.
    height_ = std::abs(h);
    shapeChanged();
}

void CapsuleCollider::setDirection(Axis axis) {
    direction_ = axis;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(const glm::vec3& scale) const {
    float r = 0, h = 0;
    scaled(radius_, height_, static_cast<int>(direction_), scale, r, h);
    const float cylinder = h - 2.0f * r;  // Bullet's height is the straight part only
    switch (direction_) {
        case Axis::X: return std::make_unique<btCapsuleShapeX>(r, cylinder);
        case Axis::Z: return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        case Axis::Y: break;
    }
    return std::make_unique<btCapsuleShape>(r, cylinder);
}

float CapsuleCollider::volume(const glm::vec3& scale) const {
    float r = 0, h = 0;
    scaled(radius_, height_, static_cast<int>(direction_), scale, r, h);
    // Cylinder plus the two caps, which form one sphere: 4.18879 is 4/3 π.
    return 3.14159265f * r * r * (h - 2.0f * r) + 4.18879f * r * r * r;
}

}  // namespace engine::physics
