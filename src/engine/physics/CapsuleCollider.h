#pragma once
// Capsule collider: `height` is the full length including both caps, along axis `direction`.

#include "engine/physics/Collider.h"

namespace engine::physics {

class CapsuleCollider : public Cloneable<CapsuleCollider, Collider> {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };

    float radius() const { return radius_; }
    void setRadius(float r);  ///< default 0.5
    float height() const { return height_; }
    void setHeight(float h);  ///< default 2 (never less than 2 × radius)
    Axis direction() const { return direction_; }
    void setDirection(Axis axis);  ///< default Y

protected:
    std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) const override;
    float volume(const glm::vec3& scale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    Axis direction_ = Axis::Y;
};

}  // namespace engine::physics
