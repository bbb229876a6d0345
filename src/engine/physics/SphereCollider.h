#pragma once
// Sphere collider around center(); the radius scales with the largest axis of the object.

#include "engine/physics/Collider.h"

namespace engine::physics {

class SphereCollider : public Cloneable<SphereCollider, Collider> {
public:
    float radius() const { return radius_; }
    void setRadius(float r);  ///< default 0.5

protected:
    std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) const override;
    float volume(const glm::vec3& scale) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine::physics
