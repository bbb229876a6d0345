#pragma once
// Base of the collider components. A collider belongs to the nearest RigidBody on its object or
// a parent (part of that body's compound shape); without one it is static. Triggers detect
// overlaps without pushing and report onTriggerEnter/Exit instead of collisions.

#include "engine/core/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>

class btCollisionShape;
class btCollisionObject;

namespace engine::physics {

class PhysicsWorld;
class RigidBody;

class Collider : public Component {
public:
    Collider();
    Collider(const Collider& other);
    ~Collider() override;

    bool isTrigger() const { return trigger_; }
    void setTrigger(bool trigger);
    /// Offset of the shape in the object's own space (scaled with the object).
    const glm::vec3& center() const { return center_; }
    void setCenter(const glm::vec3& c);
    float friction() const { return friction_; }
    void setFriction(float f);  ///< default 0.6
    float bounciness() const { return bounciness_; }
    void setBounciness(float b);  ///< restitution 0..1, default 0

    /// The body this collider is part of or rides with; nullptr for static colliders.
    RigidBody* attachedRigidBody() const { return attached_; }
    /// World axis-aligned bounds of the shape (zero box before the collider is in the world).
    void worldBounds(glm::vec3& min, glm::vec3& max) const;

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    /// The shape in the collider's own frame (its centre excluded), for the object's world scale.
    virtual std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) const = 0;
    /// Volume for the default centre of mass.
    virtual float volume(const glm::vec3& scale) const = 0;
    /// Mark the shape for rebuilding after a size change.
    void shapeChanged();

private:
    friend class PhysicsWorld;
    friend class RigidBody;

    bool trigger_ = false;
    glm::vec3 center_{0.0f};
    float friction_ = 0.6f;
    float bounciness_ = 0.0f;

    PhysicsWorld* world_ = nullptr;
    RigidBody* attached_ = nullptr;
    const void* parentSeen_ = nullptr;  // parent transform at resolution, to notice re-parenting
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;  // own object when static or a trigger
    bool inWorld_ = false;
    bool dirty_ = true;
    int layerUsed_ = -1;
    glm::vec3 lastPos_{0.0f};
    glm::quat lastRot_{1, 0, 0, 0};
    std::uint64_t poseSeen_ = 0;  // its transform's pose stamp when lastPos_ was last checked
    std::uint64_t serial_ = 0;
};

}  // namespace engine::physics
