/*
 * Stores a pose as local position, rotation and scale, and works out world values by walking the
 * parent links to the root. Setters take a new number from the shared stamps_ counter; the world
 * matrix, its inverse and the world rotation remember the number at which they were kept and are
 * reused while no transform on the way up has a later one. World setters convert through the
 * parent's values and write only local fields. Code that writes those fields directly must call
 * touch(), or stale values are returned.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

namespace engine {

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::findChild(const std::string& name) const {
    for (Transform* c : children_)
        if (c->gameObject().name() == name) return c;
    return nullptr;
}

// Visits a child and then its whole subtree before the next sibling, so a deep match under the
// first child wins over a direct second child.
Transform* Transform::findDeep(const std::string& name) const {
    for (Transform* c : children_) {
        if (c->gameObject().name() == name) return c;
        if (Transform* t = c->findDeep(name)) return t;
    }
    return nullptr;
}

// The walk starts at this transform, so it counts as its own child; setParent relies on that to
// refuse itself as parent.
bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* p = this; p; p = p->parent_)
        if (p == &other) return true;
    return false;
}

void Transform::detachChild(Transform* child) {
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

void Transform::setParent(Transform* parent, bool keepWorld) {
    if (parent == parent_) return;
    if (parent && parent->isChildOf(*this)) return;  // would create a cycle
    // Read before relinking, because these getters follow parent_.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();
    const bool wasActive = owner_.activeInHierarchy();
    if (parent_) parent_->detachChild(this);
    parent_ = parent;
    touch();
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        setPosition(worldPos);
        setRotation(worldRot);
        const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        // Dividing by the size and multiplying by the sign keeps mirroring: world 6 under parent
        // -2 gives -3. A zero parent axis gives 0, not infinity.
        localScale_ = worldScale / glm::max(glm::abs(ps), glm::vec3(1e-6f)) * glm::sign(ps);
        touch();
    }
    owner_.onParentChanged(wasActive);
}

std::uint64_t Transform::poseStamp() const {
    std::uint64_t latest = 0;
    for (const Transform* p = this; p; p = p->parent_) latest = std::max(latest, p->changed_);
    return latest;
}

bool Transform::unchangedSince(std::uint64_t at) const {
    if (at == 0) return false;
    for (const Transform* p = this; p; p = p->parent_)
        if (p->changed_ > at) return false;
    return true;
}

glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

glm::mat4 Transform::localToWorld() const {
    if (unchangedSince(worldAt_)) return world_;
    // Multiplied from this end up, as always: a parent's own kept matrix would round differently.
    glm::mat4 m = localMatrix();
    for (const Transform* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
    world_ = m;
    // Stamped after the work, so the number is above every change included in it: kept at 6, a
    // parent change at 7 makes the next call recompute.
    worldAt_ = ++stamps_;
    return m;
}

glm::mat4 Transform::worldToLocal() const {
    if (unchangedSince(inverseAt_)) return inverse_;
    inverse_ = glm::inverse(localToWorld());
    inverseAt_ = ++stamps_;
    return inverse_;
}

glm::vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    // Its own rotation and scale don't move the origin, so only the parent's matrix is needed.
    return glm::vec3(parent_->localToWorld() * glm::vec4(localPosition_, 1.0f));
}

void Transform::setPosition(const glm::vec3& p) {
    localPosition_ = parent_ ? glm::vec3(parent_->worldToLocal() * glm::vec4(p, 1.0f)) : p;
    touch();
}

glm::quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    if (unchangedSince(rotationAt_)) return rotation_;
    glm::quat q = localRotation_;
    for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    rotation_ = q;
    rotationAt_ = ++stamps_;
    return q;
}

void Transform::setRotation(const glm::quat& q) {
    // World is parent times local, so the parent's inverse goes on the left; normalizing stops
    // rounding from building up.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    touch();
}

glm::vec3 Transform::lossyScale() const {
    glm::vec3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

// Folds into [0, 360): 370 gives 10 and -10 gives 350.
static float wrapDegrees(float a) {
    float r = std::fmod(a, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f - 1e-4f) r = 0.0f;  // -0.00001 must not report as 360
    return r;
}

glm::quat Transform::fromEuler(const glm::vec3& d) {
    const glm::vec3 r = glm::radians(d);
    // The product is Y * X * Z, so a vector is turned by z first.
    return glm::normalize(glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z)));
}

glm::vec3 Transform::toEuler(const glm::quat& q) {
    float y = 0, x = 0, z = 0;
    glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(q)), y, x, z);
    return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

glm::vec3 Transform::localEulerAngles() const { return toEuler(localRotation_); }
void Transform::setLocalEulerAngles(const glm::vec3& d) {
    localRotation_ = fromEuler(d);
    touch();
}
glm::vec3 Transform::eulerAngles() const { return toEuler(rotation()); }
void Transform::setEulerAngles(const glm::vec3& d) { setRotation(fromEuler(d)); }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::transformPoint(const glm::vec3& l) const { return glm::vec3(localToWorld() * glm::vec4(l, 1.0f)); }
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& w) const {
    return glm::vec3(worldToLocal() * glm::vec4(w, 1.0f));
}
glm::vec3 Transform::transformDirection(const glm::vec3& l) const { return rotation() * l; }

void Transform::rotate(const glm::vec3& degrees) {
    // Multiplying on the right turns about the local axes; on the left it would turn about the
    // parent's.
    localRotation_ = glm::normalize(localRotation_ * fromEuler(degrees));
    touch();
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 f = target - position();
    // A target at this position gives no direction, so the rotation stays.
    if (glm::length(f) < 1e-6f) return;
    f = glm::normalize(f);
    glm::vec3 r = glm::cross(worldUp, f);
    // Looking along worldUp leaves no sideways direction, so x stands in: straight up with the
    // default worldUp gives right (1, 0, 0) and up (0, 0, -1).
    if (glm::length(r) < 1e-6f) r = glm::vec3(1, 0, 0);
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    setRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

}  // namespace engine
