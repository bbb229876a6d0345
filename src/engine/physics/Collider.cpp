/*
 * Common part of the colliders: it stores the surface settings and ties the component's life to
 * the physics world. Enabling adds it, disabling or destroying removes it, and a changed setting
 * marks it dirty and, once it has a world, that world's structure too.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Convert.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

namespace engine::physics {

Collider::Collider() = default;

// Copies settings only; the copy starts without world, body or shape and gets its own when
// enabled.
Collider::Collider(const Collider& other)
    : Component(other),
      trigger_(other.trigger_),
      center_(other.center_),
      friction_(other.friction_),
      bounciness_(other.bounciness_) {}

Collider::~Collider() {
    if (world_) world_->removeCollider(*this);
}

void Collider::awake() { setTicking(false); }

void Collider::onEnable() {
    if (PhysicsWorld* w = PhysicsWorld::get()) w->addCollider(*this);
}

void Collider::onDisable() {
    if (world_) world_->removeCollider(*this);
}

void Collider::setTrigger(bool trigger) {
    // Setting the same value again must not cause a rebuild.
    if (trigger_ == trigger) return;
    trigger_ = trigger;
    shapeChanged();
}

void Collider::setCenter(const glm::vec3& c) {
    center_ = c;
    shapeChanged();
}

void Collider::setFriction(float f) {
    friction_ = std::max(0.0f, f);
    shapeChanged();
}

void Collider::setBounciness(float b) {
    // Restitution above 1 would add energy at each bounce.
    bounciness_ = std::clamp(b, 0.0f, 1.0f);
    shapeChanged();
}

void Collider::shapeChanged() {
    dirty_ = true;
    if (world_) world_->markStructureDirty();
}

void Collider::worldBounds(glm::vec3& min, glm::vec3& max) const {
    min = max = glm::vec3(0.0f);
    if (!shape_) return;
    btTransform t;
    // A collider with its own object in the world uses the pose Bullet holds, which may differ
    // from the transform until the two are synchronised.
    if (object_ && inWorld_) {
        t = object_->getWorldTransform();
    } else {
        // Part of a compound: the shape's pose is the collider's own pose in the world.
        const Transform& tr = gameObject().transform();
        // The centre is scaled, then rotated, then moved: centre (1, 0, 0) at scale 2 lies 2 units
        // along the object's turned X axis.
        t = toBt(tr.position() + tr.rotation() * (center_ * tr.lossyScale()), tr.rotation());
    }
    btVector3 lo, hi;
    shape_->getAabb(t, lo, hi);
    min = toGlm(lo);
    max = toGlm(hi);
}

}  // namespace engine::physics
