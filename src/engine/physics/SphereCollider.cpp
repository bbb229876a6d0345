/*
 * Turns one radius and the object's scale into a Bullet sphere and its volume, both from the
 * largest scale axis so they agree.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/physics/Convert.h"

namespace engine::physics {

void SphereCollider::setRadius(float r) {
    // A radius of -2 is stored as 2, and 0 as 0.0001.
    radius_ = std::max(1e-4f, std::abs(r));
    shapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(const glm::vec3& scale) const {
    return std::make_unique<btSphereShape>(radius_ * std::max(scale.x, std::max(scale.y, scale.z)));
}

float SphereCollider::volume(const glm::vec3& scale) const {
    const float r = radius_ * std::max(scale.x, std::max(scale.y, scale.z));
    return 4.18879f * r * r * r;
}

}  // namespace engine::physics
