#include "engine/physics/BoxCollider.h"

#include "engine/physics/Convert.h"

namespace engine::physics {

void BoxCollider::setSize(const glm::vec3& size) {
    size_ = glm::max(glm::abs(size), glm::vec3(1e-4f));
    shapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(const glm::vec3& scale) const {
    const glm::vec3 half = glm::max(size_ * scale * 0.5f, glm::vec3(1e-4f));
    auto shape = std::make_unique<btBoxShape>(toBt(half));
    // A box keeps its exact size; the margin must not exceed the smallest half extent.
    shape->setMargin(std::min(0.04f, std::min(half.x, std::min(half.y, half.z)) * 0.5f));
    return shape;
}

float BoxCollider::volume(const glm::vec3& scale) const {
    const glm::vec3 s = size_ * scale;
    return s.x * s.y * s.z;
}

}  // namespace engine::physics
