#pragma once
// Box collider: full size along the object's axes, around center().

#include "engine/physics/Collider.h"

namespace engine::physics {

class BoxCollider : public Cloneable<BoxCollider, Collider> {
public:
    const glm::vec3& size() const { return size_; }
    void setSize(const glm::vec3& size);  ///< full extents; default 1x1x1

protected:
    std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) const override;
    float volume(const glm::vec3& scale) const override;

private:
    glm::vec3 size_{1.0f};
};

}  // namespace engine::physics
